#pragma once
// The application: brings up the main window, runs it modally, and ends with it.

#include "platform/app.h"

namespace lv {

class CLockvaneApp : public CWinApp {
public:
    bool InitInstance() override;
    bool OnCmdMsg(int id) override;
};

}  // namespace lv
