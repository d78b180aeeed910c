#include "ui/about_dlg.h"

#include "platform/platform.h"
#include "resource.h"
#include "ui/templates.h"
#include "ui/texts.h"

namespace lv {

struct AboutDlgMap {
    static constexpr MessageMapEntry<CAboutDlg> kEntries[] = {
        {msg::kCommand, IDC_MAKER_PAGE, notify::kClicked, &CAboutDlg::OnMakerPage},
    };
};

CAboutDlg::CAboutDlg() : CDialog(kAboutDialogTemplate) {}

std::span<const MessageMapEntry<CAboutDlg>> CAboutDlg::MessageMap() {
    return AboutDlgMap::kEntries;
}

bool CAboutDlg::OnWndMsg(const Message& m, std::intptr_t& result) {
    return DispatchMessage(*this, MessageMap(), m, result);
}

void CAboutDlg::OnMakerPage() { GetPlatform().Start({kExplorer, kMakerPage}); }

}  // namespace lv
