/*
 * Runs the main window: it loads the store, turns messages into commands on the entries and keeps
 * the list control and the three fields in step with them. A message goes through the table to a
 * handler, which typically pulls the fields into the members with UpdateData(true), checks them,
 * changes the entries and pushes the members back with UpdateData(false). Rows and pairs are
 * separate: a row is an address in the list, while password and user name are stored by address,
 * so rows of the same address share one pair. Each change to the list is first noted in m_changes.
 */
#include "ui/lockvane_dlg.h"

#include <system_error>
#include <utility>

#include "platform/app.h"
#include "platform/platform.h"
#include "resource.h"
#include "collate/collate.h"
#include "generate/password_generator.h"
#include "ui/about_dlg.h"
#include "ui/templates.h"
#include "ui/texts.h"

namespace lv {

// A struct of its own, and a friend of the dialog, so that the table can name private handlers.
// Import and export are not in it, as they arrive through OnSysCommand; the new password arrives
// both ways, from the menu and as a shortcut.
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
        {msg::kSaveSession, 0, 0, &D::OnSaveSession},
        // Ours: the clipboard's clearing, and the key that makes a new password.
        {msg::kTimer, 0, 0, &D::OnTimer},
        {msg::kCommand, IDM_GENERATE_PASSWORD, notify::kShortcut, &D::OnGeneratePassword},
    };
};

// AddOwnMenuItems and OnSysCommand both loop over this table, so an entry here is enough to make
// an item appear and run.
const CLockvaneDlg::OwnMenuItem CLockvaneDlg::kOwnMenuItems[] = {
    {kImportMenuText, IDM_IMPORT, &CLockvaneDlg::OnImport},
    {kExportMenuText, IDM_EXPORT, &CLockvaneDlg::OnExport},
    {kGenerateMenuText, IDM_GENERATE_PASSWORD, &CLockvaneDlg::OnGeneratePassword},
};

// The added 1 rounds an odd gap up: a client width of 101 and an icon of 32 give 70 / 2 = 35,
// where 69 / 2 would give 34. An even gap is unaffected: 100 and 32 give 69 / 2 = 34.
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
    // Members went out to the fields, so the password field may have changed between the hint and
    // a real password, and its mask must follow.
    if (!dx.SaveAndValidate()) {
        UpdatePasswordMask();
    }
}

// The order matters: the fields get their hints before the load, so a load that throws leaves them
// filled; the repair is known only after the load; and the copies are merged into the loaded list.
// The control is told of the rows last, once they are complete.
bool CLockvaneDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The own items are inserted relative to IDM_ABOUTBOX, so they are added only where that item
    // was.
    if (std::string about = kAboutMenuText; !about.empty()) {
        AppendSystemMenu(about, IDM_ABOUTBOX);
        AddOwnMenuItems();
    }
    AddShortcut(kGenerateKey, IDM_GENERATE_PASSWORD);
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
    // Row 0 is selected without ShowRow, so the fields go on showing the hints.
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
        // A state that is not in the table shows no box.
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

// Before About's separator, behind one of their own: the menu still ends with About.
void CLockvaneDlg::AddOwnMenuItems() {
    InsertSystemMenu("", 0, IDM_ABOUTBOX);
    // Inserting each item before the same command keeps the order of the table.
    for (const OwnMenuItem& item : kOwnMenuItems) {
        InsertSystemMenu(item.text, item.command, IDM_ABOUTBOX);
    }
}

void CLockvaneDlg::OnSysCommand(unsigned id, std::intptr_t) {
    // The window system uses the low bits of a system command's id for itself. The masked id is
    // compared with whole command numbers, so an own command must have no bits outside the mask.
    const unsigned command = id & kScCommandMask;
    if (command == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    for (const OwnMenuItem& item : kOwnMenuItems) {
        if (item.command == command) {
            (this->*item.handler)();
            return;
        }
    }
    Default();
}

void CLockvaneDlg::OnGeneratePassword() {
    UpdateData(true);  // the other fields keep what the user typed
    try {
        // The member is assigned only after the generator has returned, so a failure leaves the
        // typed password in place. A new password reaches the entries only through Add or Edit.
        m_password = GeneratePassword();
    } catch (const std::system_error&) {
        MessageBox(kGenerateFailed, kAttention);  // never a weaker password in its place
        return;
    }
    UpdateData(false);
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

// An index outside the rows is ignored, so the entries and the control both lose the row or
// neither does.
void CLockvaneDlg::DeleteRow(int index) {
    if (index >= 0 && index < m_entries.GetRowCount()) {
        m_entries.DeleteRow(index);
        m_urlList.DeleteString(index);
    }
}

// Moves the selection without filling the fields; callers do that themselves where they want it.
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

// Checks the members, not the controls, so UpdateData(true) must have run before. Only the first
// field that fails is named; true means that the caller must stop before it changes anything.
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

// An address already in the list gets a further row, and the pair typed now replaces the one that
// its rows share.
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
    // The record gets the list as it was before the row goes in; Edit and Delete keep the same
    // order.
    m_changes.Touch(m_entries, m_url);
    const int index = InsertRow(m_url);
    // An empty field and an untouched hint both count as nothing typed, so the hint's text is
    // never stored as a password.
    const bool typedPassword = !m_password.empty() && m_password != kPasswordHint;
    m_entries.passwords[m_url] = typedPassword ? m_password : kNoPassword;
    const bool typedUserName = !m_userName.empty() && m_userName != kUserNameHint;
    m_entries.userNames[m_url] = typedUserName ? m_userName : kNoUserName;
    SelectRow(index);
    UpdateData(false);
}

void CLockvaneDlg::OnEditEntry() {
    // The address that the member held before UpdateData replaces it with the typed one; its pair
    // may have to be forgotten at the end.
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
    // An edit changes two addresses, the one typed and the one that the row had, so both are
    // noted.
    m_changes.Touch(m_entries, m_url);
    if (hadRow) {
        m_changes.Touch(m_entries, m_entries.RowText(m_current));
    }
    int index = InsertRow(m_url);
    m_entries.passwords[m_url] = m_password;
    m_entries.userNames[m_url] = m_userName;
    if (hadRow) {
        // The new row pushes the old one down if it lands at or above it: current 1 and a new row
        // at 1 make the old row 2. Deleting a row above the new one moves that up in turn: current
        // 0 and a new row at 3 leave the new row at 2.
        const int old = index <= m_current ? m_current + 1 : m_current;
        DeleteRow(old);
        index -= old < index ? 1 : 0;
    }
    // If the address was not changed, the new row still holds it and the pair just written stays.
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
    // The address in the URL field decides which row goes, not the selection. Where several rows
    // hold it, one goes and the pair stays for the others.
    const int row = m_entries.FindRow(m_url);
    if (row == kNoRow) {
        MessageBox(kDeleteRefused, kAttention);
        return;
    }
    m_changes.Touch(m_entries, m_url);
    m_current = row;
    DeleteRow(row);
    ForgetPairIfUnused(m_url);
    // The selection stays at the same index, now the next row. After the last of three rows went,
    // 2 == 2 steps back to 1; after the only row went, 0 steps to -1 and is set to 0 below.
    if (m_current == m_entries.GetRowCount()) {
        --m_current;
    }
    if (m_current < 0) {
        m_current = 0;
    }
    m_urlList.SetCurSel(m_current);
    // Not ShowRow: where no row is left, the URL field keeps the address just deleted.
    m_entries.GetRowText(m_current, m_url);
    m_password = m_entries.passwords[m_url];
    m_userName = m_entries.userNames[m_url];
    UpdateData(false);
}

// Looks for the typed text anywhere in a row, with both sides in lower case. The fields are not
// refilled afterwards, so the URL field keeps the search text and the next Find goes on from the
// row found.
void CLockvaneDlg::OnFindUrl() {
    UpdateData(true);
    const LowerCaser lower;
    const std::string fragment = lower(m_url);
    // One buffer for all rows, refilled by the lambda, saves a new string for each row.
    std::string row;
    auto holds = [&](std::string_view text) {
        lower.Into(text, row);
        return FindFragment(row, fragment) != std::string::npos;
    };
    const int count = m_entries.GetRowCount();
    int found = m_entries.FirstRowWhere(m_current + 1, count, holds);
    if (found == kNoRow) {
        // Wraps round to the top and covers the current row too, so that a sole match which is
        // already selected is found again.
        found = m_entries.FirstRowWhere(0, count, holds);
    }
    if (found != kNoRow) {
        SelectRow(found);
    }
}

void CLockvaneDlg::OnCopyUserName() { CopyTextToClipboard(m_userName); }

void CLockvaneDlg::OnOpenUrlAndCopyPassword() {
    UpdateData(true);
    // Only the part before the first blank is opened, which drops the mark from a conflict row's
    // text. Without a blank the result is npos and substr takes the whole address.
    const std::size_t blank = FindFragment(m_url, " ");
    GetPlatform().Start({kExplorer, m_url.substr(0, blank)});
    CopyTextToClipboard(m_password);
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

void CLockvaneDlg::OnShowPassword() {
    m_showPassword = IsDlgButtonChecked(IDC_SHOW_PASSWORD);
    UpdatePasswordMask();
}

// Needed while typing: the first key that alters the hint makes it a password, which must then be
// masked.
void CLockvaneDlg::OnPasswordChange() { UpdatePasswordMask(); }

void CLockvaneDlg::UpdatePasswordMask() {
    // The hint is no secret: it shows in the clear.
    SetMasked(IDC_PASSWORD, !m_showPassword && GetDlgItemText(IDC_PASSWORD) != kPasswordHint);
}

}  // namespace lv
