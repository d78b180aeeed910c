#include "ui/lockvane_dlg.h"

#include <utility>

#include "platform/app.h"
#include "platform/platform.h"
#include "resource.h"
#include "collate/collate.h"
#include "store/merge/conflict_copies.h"
#include "store/file/file_error.h"
#include "ui/about_dlg.h"
#include "ui/templates.h"
#include "ui/texts.h"

namespace lv {
namespace {

// Saves held back in a row before the exit gives up: another program that writes the file
// before every save's check would otherwise keep the exit going round for ever.
constexpr int kHeldBackSaves = 3;

}  // namespace

struct LockvaneDlgMap {
    using D = CLockvaneDlg;
    static constexpr MessageMapEntry<D> kEntries[] = {
        {msg::kSysCommand, 0, 0, &D::OnSysCommand},
        {msg::kPaint, 0, 0, &D::OnPaint},
        {msg::kQueryDragIcon, 0, 0, &D::OnQueryDragIcon},
        // Add is the default button, IDOK: Enter in a field runs it too.
        {msg::kCommand, kIdOk, notify::kClicked, &D::OnAdd},
        {msg::kCommand, IDC_OPEN_URL, notify::kClicked, &D::OnOpenUrlAndCopyPassword},
        {msg::kCommand, kIdCancel, notify::kClicked, &D::OnExit},
        {msg::kCommand, IDC_URL_LIST, notify::kSelChange, &D::OnSelChangeUrlList},
        {msg::kCommand, IDC_EDIT_ENTRY, notify::kClicked, &D::OnEditEntry},
        {msg::kCommand, IDC_DELETE_ENTRY, notify::kClicked, &D::OnDeleteEntry},
        {msg::kHelp, 0, 0, &D::OnHelpInfo},
        {msg::kCommand, IDC_COPY_USER_NAME, notify::kClicked, &D::OnCopyUserName},
        {msg::kCommand, IDC_FIND_URL, notify::kClicked, &D::OnFindUrl},
        // Ours: the password's mask.
        {msg::kCommand, IDC_SHOW_PASSWORD, notify::kClicked, &D::OnShowPassword},
        {msg::kCommand, IDC_PASSWORD, notify::kEditChange, &D::OnPasswordChange},
        // Ours: a logout, a shutdown or a restart for updates.
        {msg::kQueryEndSession, 0, 0, &D::OnQueryEndSession},
        {msg::kEndSession, 0, 0, &D::OnEndSession},
    };
};

Point IconPosition(Size client, Size icon) {
    return {(client.cx - icon.cx + 1) / 2, (client.cy - icon.cy + 1) / 2};
}

CLockvaneDlg::CLockvaneDlg(CDialog* parent)
    : CDialog(kLockvaneDialogTemplate, parent), m_hIcon(GetPlatform().LoadIcon(IDR_MAINFRAME)) {}

CLockvaneDlg::~CLockvaneDlg() = default;

std::span<const MessageMapEntry<CLockvaneDlg>> CLockvaneDlg::MessageMap() {
    return LockvaneDlgMap::kEntries;
}

bool CLockvaneDlg::OnWndMsg(const Message& m, std::intptr_t& result) {
    return DispatchMessage(*this, MessageMap(), m, result);
}

void CLockvaneDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_URL_LIST, m_urlList);
    DDX_Text(dx, IDC_URL, m_url);
    DDX_Text(dx, IDC_PASSWORD, m_password);
    DDX_Text(dx, IDC_USER_NAME, m_userName);
    if (!dx.SaveAndValidate()) {
        UpdatePasswordMask();
    }
}

bool CLockvaneDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (std::string about = kAboutMenuText; !about.empty()) {
        AppendSystemMenu(about, IDM_ABOUTBOX);
    }
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);
    m_url = kUrlHint;
    m_userName = kUserNameHint;
    m_password = kPasswordHint;
    UpdateData(false);
    m_urlList.SetRowSource(&m_rows);
    LoadStore(m_entries, m_file);
    TellStartRepair();
    try {
        MergeConflictCopies();
    } catch (...) {
        m_urlList.ResetContent(m_rows);  // the rows that a merge cut short had added
        throw;
    }
    m_urlList.ResetContent(m_rows);
    m_current = 0;
    m_urlList.SetCurSel(0);
    return true;
}

void CLockvaneDlg::TellStartRepair() {
    static constexpr std::pair<StartRepair, const char*> kTexts[] = {
        {StartRepair::putBack, kPutBackAtStart},
        {StartRepair::leftoverPutInPlace, kLeftoverPutInPlace},
        {StartRepair::leftoverKept, kLeftoverKept},
    };
    for (const auto& [repair, text] : kTexts) {
        if (repair == m_file.Repair()) {
            MessageBox(AfxFormatString2(text, StoreFile::Path(), m_file.KeptLeftover()),
                       kAttention);
        }
    }
}

void CLockvaneDlg::OnSelChangeUrlList() {
    const int selected = m_urlList.GetCurSel();
    if (selected < 0) {
        return;  // nothing selected: nothing to show
    }
    m_current = selected;
    ShowRow(m_current);
}

void CLockvaneDlg::OnSysCommand(unsigned id, std::intptr_t) {
    if ((id & kScCommandMask) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        Default();
    }
}

void CLockvaneDlg::OnPaint() {
    if (IsIconic()) {
        PaintIconic(m_hIcon, IconPosition);
    } else {
        Default();
    }
}

std::intptr_t CLockvaneDlg::OnQueryDragIcon() { return m_hIcon; }

bool CLockvaneDlg::OnHelpInfo(const HelpInfo*) {
    MessageBox(kAboutText, kHelpCaption, mb::kOk);
    return false;
}

int CLockvaneDlg::InsertRow(const std::string& url) {
    const int index = m_entries.InsertRow(url);
    try {
        m_urlList.InsertString(index, url);
    } catch (...) {
        m_entries.DeleteRow(index);  // the two lists stay in step
        throw;
    }
    return index;
}

void CLockvaneDlg::DeleteRow(int index) {
    if (index >= 0 && index < m_entries.GetRowCount()) {
        m_entries.DeleteRow(index);
        m_urlList.DeleteString(index);
    }
}

void CLockvaneDlg::SelectRow(int index) {
    m_current = index;
    m_urlList.SetCurSel(index);
}

void CLockvaneDlg::ForgetPairIfUnused(const std::string& url) {
    if (!m_entries.HoldsRow(url)) {
        m_entries.passwords.RemoveKey(url);
        m_entries.userNames.RemoveKey(url);
    }
}

bool CLockvaneDlg::RefuseUnstorable() {
    const std::pair<const char*, const std::string*> fields[] = {{kUrlFieldName, &m_url},
                                                                 {kUserNameFieldName, &m_userName},
                                                                 {kPasswordFieldName, &m_password}};
    for (const auto& [name, value] : fields) {
        if (!CanStoreText(*value)) {
            MessageBox(AfxFormatString1(kUnstorableText, name), kAttention);
            return true;
        }
    }
    return false;
}

void CLockvaneDlg::OnAdd() {
    UpdateData(true);
    if (m_url == kUrlHint) {
        MessageBox(kAddHintRefused, kAttention);
        return;
    }
    if (m_url.empty()) {
        MessageBox(kAddEmptyRefused, kAttention);
        return;
    }
    if (RefuseUnstorable()) {
        return;
    }
    m_changes.Touch(m_entries, m_url);
    const int index = InsertRow(m_url);
    const bool typedPassword = !m_password.empty() && m_password != kPasswordHint;
    m_entries.passwords[m_url] = typedPassword ? m_password : kNoPassword;
    const bool typedUserName = !m_userName.empty() && m_userName != kUserNameHint;
    m_entries.userNames[m_url] = typedUserName ? m_userName : kNoUserName;
    SelectRow(index);
    UpdateData(false);
}

void CLockvaneDlg::OnEditEntry() {
    const std::string previous = m_url;
    UpdateData(true);
    if (m_url.empty() || m_url == kUrlHint) {
        MessageBox(kEditRefused, kAttention);
        return;
    }
    if (RefuseUnstorable()) {
        return;
    }
    // The new row and its pair first: if memory runs out there, the list is as it was.
    const bool hadRow = m_current >= 0 && m_current < m_entries.GetRowCount();
    m_changes.Touch(m_entries, m_url);
    if (hadRow) {
        m_changes.Touch(m_entries, m_entries.RowText(m_current));
    }
    int index = InsertRow(m_url);
    m_entries.passwords[m_url] = m_password;
    m_entries.userNames[m_url] = m_userName;
    if (hadRow) {
        const int old = index <= m_current ? m_current + 1 : m_current;
        DeleteRow(old);
        index -= old < index ? 1 : 0;
    }
    ForgetPairIfUnused(previous);
    SelectRow(index);
    UpdateData(false);
}

void CLockvaneDlg::OnDeleteEntry() {
    UpdateData(true);
    if (m_url.empty() || m_url == kUrlHint) {
        MessageBox(kDeleteRefused, kAttention);
        return;
    }
    const int row = m_entries.FindRow(m_url);
    if (row == kNoRow) {
        MessageBox(kDeleteRefused, kAttention);
        return;
    }
    m_changes.Touch(m_entries, m_url);
    m_current = row;
    DeleteRow(row);
    ForgetPairIfUnused(m_url);
    if (m_current == m_entries.GetRowCount()) {
        --m_current;
    }
    if (m_current < 0) {
        m_current = 0;
    }
    m_urlList.SetCurSel(m_current);
    m_entries.GetRowText(m_current, m_url);
    m_password = m_entries.passwords[m_url];
    m_userName = m_entries.userNames[m_url];
    UpdateData(false);
}

void CLockvaneDlg::OnFindUrl() {
    UpdateData(true);
    const LowerCaser lower;
    const std::string fragment = lower(m_url);
    std::string row;
    auto holds = [&](std::string_view text) {
        lower.Into(text, row);
        return FindFragment(row, fragment) != std::string::npos;
    };
    const int count = m_entries.GetRowCount();
    int found = m_entries.FirstRowWhere(m_current + 1, count, holds);
    if (found == kNoRow) {
        found = m_entries.FirstRowWhere(0, count, holds);
    }
    if (found != kNoRow) {
        SelectRow(found);
    }
}

void CLockvaneDlg::OnCopyUserName() { CopyTextToClipboard(m_userName); }

void CLockvaneDlg::OnOpenUrlAndCopyPassword() {
    UpdateData(true);
    const std::size_t blank = FindFragment(m_url, " ");
    GetPlatform().Start({kExplorer, m_url.substr(0, blank)});
    CopyTextToClipboard(m_password);
}

void CLockvaneDlg::CopyTextToClipboard(const std::string& text) {
    Clipboard& clipboard = GetPlatform().GetClipboard();
    CDialog* main = AfxGetMainWnd();
    if (!clipboard.Open(main ? main->Host() : nullptr)) {
        AfxMessageBox(kClipboardOpenFailed);
        return;
    }
    if (!clipboard.Empty()) {
        clipboard.Close();  // other programs may use it again while the box is up
        AfxMessageBox(kClipboardEmptyFailed);
        return;
    }
    if (!clipboard.Place(text, true)) {
        clipboard.Close();
        AfxOutOfMemoryBox();
        return;
    }
    if (!clipboard.Close()) {
        AfxMessageBox(kClipboardCloseFailed);
    }
}

std::vector<CLockvaneDlg::Question> CLockvaneDlg::QuestionsBeforeSaving(bool again) const {
    const std::string path = StoreFile::Path();
    std::vector<Question> questions;
    const auto add = [&](std::string text, bool overwritesChange) {
        questions.push_back({std::move(text) + kSaveAnywayAnswers, overwritesChange});
    };
    if (!again) {
        if (m_file.HasUnreadContent()) {
            add(AfxFormatString1(kAskDropUnread, path), false);
        }
        if (m_file.HasCutText()) {
            add(AfxFormatString1(kAskCutText, path), false);
        }
        if (const std::string& address = m_file.AddressWithTwoAccounts(); !address.empty()) {
            add(AfxFormatString2(kAskTwoAccounts, path, address), false);
        }
        if (m_file.HasOtherNames()) {
            const char* text = m_file.SavesInPlace() ? kAskPartNamesInPlace : kAskPartNames;
            add(AfxFormatString1(text, path), false);
        }
    }
    if (m_file.ChangedOnDisk()) {
        add(AfxFormatString1(kAskOverwriteChanged, path), true);
    }
    return questions;
}

CLockvaneDlg::Answer CLockvaneDlg::AskBeforeSaving(bool again) {
    for (const Question& q : QuestionsBeforeSaving(again)) {
        switch (MessageBox(q.text, kAttention, mb::kYesNoCancel)) {
            case kIdYes:
                if (q.overwritesChange) {
                    m_file.AcceptDiskState();
                }
                break;
            case kIdNo:
                return Answer::closeUnsaved;
            default:
                return Answer::keepOpen;
        }
    }
    return Answer::save;
}

CLockvaneDlg::SaveOutcome CLockvaneDlg::Save() {
    const bool failedBefore = m_saveFailed;
    m_saveFailed = true;  // until the save gets through
    try {
        SaveStore(m_entries, m_file);
    } catch (const FileError& e) {
        if (!failedBefore) {
            throw;  // the guard reports it, and the window stays open
        }
        // Failed twice: a save that cannot succeed must not trap the user in the window.
        AfxMessageBox(e.what(), mb::kIconStop);
        return MessageBox(kAskCloseUnsaved, kAttention, mb::kYesNo) == kIdYes
                   ? SaveOutcome::closeUnsaved
                   : SaveOutcome::keepOpen;
    }
    m_saveFailed = false;
    if (m_file.SaveHeldBack()) {
        return SaveOutcome::heldBack;
    }
    if (!m_file.SavedNotSynced()) {  // else the copies may still hold the only record on disk
        RemoveMergedCopies();
    }
    return SaveOutcome::saved;
}

void CLockvaneDlg::ShowRow(int index) {
    if (index < 0 || index >= m_entries.GetRowCount()) {
        return;
    }
    m_entries.GetRowText(index, m_url);
    m_password = m_entries.passwords[m_url];
    m_userName = m_entries.userNames[m_url];
    UpdateData(false);
}

void CLockvaneDlg::OnExit() {
    if (m_sessionEnded) {
        return;  // a close that reaches the window after the session's end
    }
    if (m_file.LoadFailed()) {
        // The window's list started empty: its changes go into the file as it reads now.
        const MergeOutcome merged =
            m_changes.Empty() ? MergeOutcome::unread : MergeWithFile(kMergedUnreadFile);
        switch (merged) {
            case MergeOutcome::unread:
                MessageBox(AfxFormatString1(kLoadFailedAtExit, StoreFile::Path()), kAttention);
                CDialog::OnCancel();
                return;
            case MergeOutcome::closeUnsaved:
                CDialog::OnCancel();
                return;
            case MergeOutcome::keepOpen:
                return;
            case MergeOutcome::save:
                break;
        }
    }
    if (WouldRewriteSame(m_entries, m_file)) {
        RemoveMergedCopies();  // the file holds this very list, their entries with it
        CDialog::OnCancel();   // writing it again changes nothing
        return;
    }
    if (m_changes.Empty() && m_file.ChangedOnDisk()) {
        CDialog::OnCancel();  // another copy saved, and this window changed nothing to keep
        return;
    }
    if (m_file.OnReadOnlyVolume()) {  // every save would fail: say so before it does
        const int answer = MessageBox(AfxFormatString1(kAskReadOnlyVolume, StoreFile::Path()),
                                      kAttention, mb::kYesNo);
        if (answer == kIdYes && !m_sessionEnded) {
            CDialog::OnCancel();
        }
        return;
    }
    int heldBack = 0;
    for (bool again = false;; again = true) {
        // Another copy saved: its list takes this window's changes, as often as it saves again.
        while (m_file.ChangedOnDisk()) {
            if (m_changes.Empty()) {
                CDialog::OnCancel();  // nothing of this window's is lost
                return;
            }
            const MergeOutcome merged = MergeWithFile(kMergedChangedFile);
            if (merged == MergeOutcome::unread) {
                break;  // no list to merge into: the questions ask whether to overwrite
            }
            if (merged == MergeOutcome::closeUnsaved) {
                CDialog::OnCancel();
                return;
            }
            if (merged == MergeOutcome::keepOpen) {
                return;
            }
            again = false;  // the questions are about the file just read
        }
        const Answer answer = AskBeforeSaving(again);
        if (m_sessionEnded) {
            return;  // the session ended while a question was up: its answer is too late
        }
        switch (answer) {
            case Answer::save:
                break;
            case Answer::closeUnsaved:
                CDialog::OnCancel();
                return;
            case Answer::keepOpen:
                return;
        }
        switch (Save()) {
            case SaveOutcome::heldBack:
                if (++heldBack < kHeldBackSaves) {
                    continue;  // another copy saved after the questions: merge or ask once more
                }
                if (MessageBox(AfxFormatString1(kAskKeepsChanging, StoreFile::Path()), kAttention,
                               mb::kYesNo) == kIdYes &&
                    !m_sessionEnded) {
                    CDialog::OnCancel();
                }
                return;
            case SaveOutcome::keepOpen:
                return;
            case SaveOutcome::saved:
                if (m_file.SavedNotSynced()) {  // a failure that must not pass for success
                    MessageBox(AfxFormatString1(kSavedNotSynced, StoreFile::Path()), kAttention);
                }
                CDialog::OnCancel();
                return;
            case SaveOutcome::closeUnsaved:
                CDialog::OnCancel();
                return;
        }
    }
}

bool CLockvaneDlg::SaveNeedsQuestion() const {
    return m_file.LoadFailed() || m_file.OnReadOnlyVolume() ||
           !QuestionsBeforeSaving(false).empty();
}

void CLockvaneDlg::OnShowPassword() {
    m_showPassword = IsDlgButtonChecked(IDC_SHOW_PASSWORD);
    UpdatePasswordMask();
}

void CLockvaneDlg::OnPasswordChange() { UpdatePasswordMask(); }

void CLockvaneDlg::UpdatePasswordMask() {
    // The hint is no secret: it shows in the clear.
    SetMasked(IDC_PASSWORD, !m_showPassword && GetDlgItemText(IDC_PASSWORD) != kPasswordHint);
}

}  // namespace lv
