#include "platform/dialog.h"

#include <new>

#include "platform/app.h"
#include "platform/platform.h"

namespace lv {
namespace {

constexpr std::size_t kAlwaysWrittenLength = 255;  // longer values are written unchecked

}  // namespace

void DDX_Control(CDataExchange& dx, int id, CListBox& list) { list.Bind(dx.Dialog(), id); }

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
    DialogHost* host = dx.Dialog().Host();
    if (dx.SaveAndValidate()) {
        value = host->GetItemText(id);
    } else if (value.size() > kAlwaysWrittenLength || host->GetItemText(id) != value) {
        host->SetItemText(id, value);  // an equal field keeps its caret and selection
    }
}

CDialog::CDialog(const DialogTemplate& tmpl, CDialog* parent)
    : m_template(tmpl), m_parent(parent) {}

CDialog::~CDialog() = default;

std::intptr_t CDialog::DoModal() {
    DialogHost* owner = nullptr;
    if (m_parent != nullptr) {
        owner = m_parent->Host();
    } else if (CDialog* main = AfxGetMainWnd(); main != nullptr && main != this) {
        owner = main->Host();
    }
    m_host = GetPlatform().CreateHost(*this, owner);
    const std::intptr_t result = m_host ? m_host->RunModal() : -1;
    m_host.reset();
    return result;
}

void CDialog::EndDialog(std::intptr_t result) {
    if (m_host) {
        m_host->End(result);
    }
}

bool CDialog::UpdateData(bool saveAndValidate) {
    ProgramChange quiet(*this);
    CDataExchange dx(*this, saveAndValidate);
    // The one catch outside the guard: a failed exchange stops at the failing field and
    // returns false, and the handler that asked goes on with the values it then holds.
    try {
        DoDataExchange(dx);
    } catch (const std::bad_alloc&) {
        AfxOutOfMemoryBox();
        return false;
    }
    return true;
}

int CDialog::MessageBox(std::string_view text, std::string_view caption, unsigned type) {
    return m_host->MessageBox(text, caption, type);
}

bool CDialog::AppendSystemMenu(std::string_view text, unsigned command) {
    return m_host->AppendSystemMenu(text, command);
}

bool CDialog::InsertSystemMenu(std::string_view text, unsigned command, unsigned before) {
    return m_host->InsertSystemMenu(text, command, before);
}

void CDialog::AddShortcut(char letter, int command) { m_host->AddShortcut(letter, command); }

void CDialog::StartTimer(unsigned timer, unsigned milliseconds) {
    m_host->StartTimer(timer, milliseconds);
}

void CDialog::StopTimer(unsigned timer) { m_host->StopTimer(timer); }

ChosenFile CDialog::AskOpenFile(const FileDialogOptions& options) {
    return m_host->AskOpenFile(options);
}

ChosenFile CDialog::AskSaveFile(const FileDialogOptions& options) {
    return m_host->AskSaveFile(options);
}

void CDialog::SetIcon(IconHandle icon, bool big) { m_host->SetIcon(icon, big); }

bool CDialog::IsIconic() const { return m_host->IsIconic(); }

void CDialog::PaintIconic(IconHandle icon,
                          const std::function<Point(Size client, Size icon)>& place) {
    m_host->PaintIconic(icon, place);
}

bool CDialog::IsDlgButtonChecked(int id) const { return m_host->IsChecked(id); }

std::string CDialog::GetDlgItemText(int id) const { return m_host->GetItemText(id); }

void CDialog::SetMasked(int id, bool masked) { m_host->SetMasked(id, masked); }

bool CDialog::HandleInit() {
    bool focusDefault = true;
    RunGuarded([&] { focusDefault = OnInitDialog(); });
    return focusDefault;
}

bool CDialog::HandleMessage(const Message& m, std::intptr_t& result) {
    if (m_programChanges > 0 && m.message == msg::kCommand) {
        return true;  // a notice of the program's own change
    }
    m_wantDefault = false;
    bool handled = true;
    const bool finished = RunGuarded([&] { handled = OnWndMsg(m, result) || DefaultHandling(m); });
    return !finished || (handled && !m_wantDefault);
}

bool CDialog::OnInitDialog() {
    if (!UpdateData(false)) {
        EndDialog(-1);  // the window ends before its loop begins
        return false;
    }
    return true;
}

void CDialog::DoDataExchange(CDataExchange&) {}

bool CDialog::OnWndMsg(const Message&, std::intptr_t&) { return false; }

void CDialog::OnOK() { EndDialog(kIdOk); }

void CDialog::OnCancel() { EndDialog(kIdCancel); }

bool CDialog::DefaultHandling(const Message& m) {
    if (m.message == msg::kCommand && m.code == notify::kClicked) {
        if (m.id == kIdOk) {
            OnOK();
            return true;
        }
        if (m.id == kIdCancel) {
            OnCancel();
            return true;
        }
    }
    if (m.message == msg::kHelp) {
        if (m.help != nullptr && m.help->modifierDown) {
            return false;
        }
        // The Help command goes to the main window, which has no entry for it, and so
        // reaches the application.
        if (CWinApp* app = AfxGetApp()) {
            app->SetHelpContext(kHelpContextBase + static_cast<unsigned>(m_template.id));
            app->OnCmdMsg(kIdHelp);
        }
        return true;
    }
    return false;
}

}  // namespace lv
