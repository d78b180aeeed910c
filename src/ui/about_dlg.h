#pragma once
// The About box, reached from the main window's system menu.

#include <cstdint>
#include <span>

#include "platform/dialog.h"

namespace lv {

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    static std::span<const MessageMapEntry<CAboutDlg>> MessageMap();

protected:
    bool OnWndMsg(const Message& m, std::intptr_t& result) override;

private:
    friend struct AboutDlgMap;
    void OnMakerPage();
};

}  // namespace lv
