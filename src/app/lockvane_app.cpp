#include "app/lockvane_app.h"

#include "platform/platform.h"
#include "ui/lockvane_dlg.h"

namespace lv {
namespace {

struct AppCommand {
    int id;
    void (CWinApp::*handler)();
};

// The application's message map: the framework's Help command goes to its standard help.
constexpr AppCommand kAppMessageMap[] = {
    {kIdHelp, &CWinApp::OnHelp},
};

}  // namespace

bool CLockvaneApp::InitInstance() {
    GetPlatform().InitCommonControls();
    CWinApp::InitInstance();
    CLockvaneDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;  // the window is gone, and so is the object with this scope
    return false;
}

bool CLockvaneApp::OnCmdMsg(int id) {
    for (const auto& entry : kAppMessageMap) {
        if (entry.id == id) {
            (this->*entry.handler)();
            return true;
        }
    }
    return CWinApp::OnCmdMsg(id);
}

}  // namespace lv
