#include "platform/win32/dialog_host.h"

#include <algorithm>

#include "platform/win32/accessible_names.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/handles.h"
#include "platform/win32/shortcut_hook.h"
#include "platform/win32/wide.h"

namespace lv::win32 {
namespace {

constexpr char kMaskChar = '*';

bool ModifierDown() {
    return ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 ||
           ::GetKeyState(VK_MENU) < 0;
}

}  // namespace

HWND HwndOf(DialogHost* host) {
    return host != nullptr ? static_cast<Win32DialogHost*>(host)->Hwnd() : nullptr;
}

const Win32DialogHost::Route Win32DialogHost::kRoutes[] = {
    {WM_COMMAND, &Win32DialogHost::OnCommand},
    {WM_SYSCOMMAND, &Win32DialogHost::OnSysCommand},
    {WM_PAINT, &Win32DialogHost::OnPaint},
    {WM_QUERYDRAGICON, &Win32DialogHost::OnQueryDragIcon},
    {WM_HELP, &Win32DialogHost::OnHelp},
    {WM_QUERYENDSESSION, &Win32DialogHost::OnQueryEndSession},
    {WM_ENDSESSION, &Win32DialogHost::OnEndSession},
    {WM_TIMER, &Win32DialogHost::OnTimer},
    {WM_DESTROY, &Win32DialogHost::OnDestroy},
};

Win32DialogHost::Win32DialogHost(CDialog& dialog, HINSTANCE instance, HWND owner)
    : m_dialog(dialog), m_instance(instance), m_owner(owner) {}

Win32DialogHost::~Win32DialogHost() = default;

INT_PTR CALLBACK Win32DialogHost::DialogProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Win32DialogHost*>(lParam);
        ::SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        self->m_hwnd = hwnd;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<Win32DialogHost*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
    if (self == nullptr) {
        return FALSE;  // the messages before WM_INITDIALOG
    }
    for (const Route& route : kRoutes) {
        if (route.message == message) {
            return (self->*route.handler)(wParam, lParam);
        }
    }
    return FALSE;
}

std::intptr_t Win32DialogHost::RunModal() {
    return ::DialogBoxParamA(m_instance, MAKEINTRESOURCEA(m_dialog.Template().id), m_owner,
                             DialogProc, reinterpret_cast<LPARAM>(this));
}

void Win32DialogHost::End(std::intptr_t result) {
    m_names.reset();  // taken back while the controls still stand
    ::EndDialog(m_hwnd, result);
}

INT_PTR Win32DialogHost::OnInitDialog() {
    m_names = std::make_unique<AccessibleNames>(m_hwnd, m_dialog.Template());
    const bool focusFirst = m_dialog.HandleInit();
    Centre();
    return focusFirst ? TRUE : FALSE;
}

INT_PTR Win32DialogHost::OnCommand(WPARAM wParam, LPARAM lParam) {
    return Forward({msg::kCommand, LOWORD(wParam), HIWORD(wParam), lParam});
}

INT_PTR Win32DialogHost::OnSysCommand(WPARAM wParam, LPARAM lParam) {
    return Forward({msg::kSysCommand, static_cast<int>(wParam), 0, lParam});
}

INT_PTR Win32DialogHost::OnPaint(WPARAM, LPARAM) { return Forward({msg::kPaint}); }

INT_PTR Win32DialogHost::OnQueryDragIcon(WPARAM, LPARAM) {
    // One of the messages whose answer is the procedure's own return value.
    std::intptr_t icon = 0;
    return m_dialog.HandleMessage({msg::kQueryDragIcon}, icon) ? icon : FALSE;
}

INT_PTR Win32DialogHost::OnHelp(WPARAM, LPARAM lParam) {
    const auto* native = reinterpret_cast<const HELPINFO*>(lParam);
    const HelpInfo info{native != nullptr ? native->iCtrlId : 0, ModifierDown()};
    return Forward({msg::kHelp, 0, 0, lParam, &info});
}

INT_PTR Win32DialogHost::OnQueryEndSession(WPARAM, LPARAM lParam) {
    return Forward({msg::kQueryEndSession, 0, 0, lParam});
}

INT_PTR Win32DialogHost::OnEndSession(WPARAM wParam, LPARAM lParam) {
    const INT_PTR handled = Forward({msg::kEndSession, wParam != FALSE ? 1 : 0, 0, lParam});
    // The window that took the end ends every box over it too: nobody will answer them. Not
    // the About box, which would end the main window before the main window has saved.
    if (wParam != FALSE && handled != FALSE) {
        ::PostQuitMessage(0);
    }
    return handled;
}

INT_PTR Win32DialogHost::OnTimer(WPARAM wParam, LPARAM) {
    ::KillTimer(m_hwnd, wParam);  // first: the framework's timers fire once
    return Forward({msg::kTimer, static_cast<int>(wParam), 0});
}

INT_PTR Win32DialogHost::OnDestroy(WPARAM, LPARAM) {
    m_shortcuts.reset();
    return FALSE;
}

INT_PTR Win32DialogHost::Forward(const Message& m) {
    std::intptr_t result = 0;
    if (!m_dialog.HandleMessage(m, result)) {
        return FALSE;
    }
    ::SetWindowLongPtrA(m_hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

void Win32DialogHost::Centre() {
    RECT window{};
    ::GetWindowRect(m_hwnd, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoA(::MonitorFromWindow(m_owner ? m_owner : m_hwnd, MONITOR_DEFAULTTOPRIMARY),
                      &monitor);
    const RECT work = monitor.rcWork;
    RECT area = work;
    if (m_owner != nullptr && ::IsWindowVisible(m_owner) && !::IsIconic(m_owner)) {
        ::GetWindowRect(m_owner, &area);
    }
    const int cx = window.right - window.left;
    const int cy = window.bottom - window.top;
    int x = area.left + (area.right - area.left - cx) / 2;
    int y = area.top + (area.bottom - area.top - cy) / 2;
    // Keep it on the screen, its caption first.
    x = std::max<int>(work.left, std::min<int>(x, work.right - cx));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - cy));
    ::SetWindowPos(m_hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Win32DialogHost::Send(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageA(m_hwnd, id, message, wParam, lParam);
}

std::string Win32DialogHost::GetItemText(int id) const {
    const int length = ::GetWindowTextLengthA(::GetDlgItem(m_hwnd, id));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const UINT got = ::GetDlgItemTextA(m_hwnd, id, text.data(), length + 1);
    text.resize(got);
    return text;
}

void Win32DialogHost::SetItemText(int id, std::string_view text) {
    ::SetDlgItemTextA(m_hwnd, id, std::string(text).c_str());
}

bool Win32DialogHost::IsChecked(int id) const {
    return ::IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED;
}

void Win32DialogHost::SetMasked(int id, bool masked) {
    const WPARAM mask = masked ? static_cast<unsigned char>(kMaskChar) : 0;
    if (static_cast<WPARAM>(Send(id, EM_GETPASSWORDCHAR)) != mask) {
        Send(id, EM_SETPASSWORDCHAR, mask);
        ::InvalidateRect(::GetDlgItem(m_hwnd, id), nullptr, TRUE);
    }
}

void Win32DialogHost::ListInsert(int id, int index, std::string_view text) {
    // At our index, not the list's: LB_INSERTSTRING does not sort.
    Send(id, LB_INSERTSTRING, static_cast<WPARAM>(index),
         reinterpret_cast<LPARAM>(std::string(text).c_str()));
}

void Win32DialogHost::ListDelete(int id, int index) {
    Send(id, LB_DELETESTRING, static_cast<WPARAM>(index));
}

void Win32DialogHost::ListReset(int id, const RowSource& rows) {
    const HWND list = ::GetDlgItem(m_hwnd, id);
    const int count = rows.Count();
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        bytes += rows.Text(i).size() + 1;
    }
    // One allocation and one repaint for the whole load, however long the file. Speed: guarded
    // by bench/wine_startup.sh; the Windows product's own path.
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    ::SendMessageA(list, LB_INITSTORAGE, static_cast<WPARAM>(count), static_cast<LPARAM>(bytes));
    std::string text;  // the list takes a NUL-terminated copy
    for (int i = 0; i < count; ++i) {
        text.assign(rows.Text(i));
        ::SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(text.c_str()));
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

int Win32DialogHost::ListGetCurSel(int id) const {
    return static_cast<int>(Send(id, LB_GETCURSEL));
}

void Win32DialogHost::ListSetCurSel(int id, int index) {
    Send(id, LB_SETCURSEL, static_cast<WPARAM>(index));
}

int Win32DialogHost::ListGetCount(int id) const { return static_cast<int>(Send(id, LB_GETCOUNT)); }

std::string Win32DialogHost::ListGetText(int id, int index) const {
    const LRESULT length = Send(id, LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (length == LB_ERR) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got =
        Send(id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
    return text;
}

bool Win32DialogHost::AppendSystemMenu(std::string_view text, unsigned command) {
    const HMENU menu = ::GetSystemMenu(m_hwnd, FALSE);
    if (menu == nullptr) {
        return false;
    }
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, command, std::string(text).c_str());
    return true;
}

bool Win32DialogHost::InsertSystemMenu(std::string_view text, unsigned command, unsigned before) {
    const HMENU menu = ::GetSystemMenu(m_hwnd, FALSE);
    const int count = menu != nullptr ? ::GetMenuItemCount(menu) : 0;
    int at = 0;
    while (at < count && ::GetMenuItemID(menu, at) != before) {
        ++at;
    }
    if (at == 0 || at == count) {
        return false;
    }
    // At the separator's place, which moves down behind the new item.
    const UINT kind = text.empty() ? MF_SEPARATOR : MF_STRING;
    return ::InsertMenuA(menu, static_cast<UINT>(at - 1), MF_BYPOSITION | kind, command,
                         text.empty() ? nullptr : std::string(text).c_str()) != FALSE;
}

void Win32DialogHost::AddShortcut(char letter, int command) {
    if (!m_shortcuts) {
        m_shortcuts = std::make_unique<ShortcutHook>(m_hwnd);
    }
    m_shortcuts->Add(letter, command);
}

void Win32DialogHost::StartTimer(unsigned timer, unsigned milliseconds) {
    ::SetTimer(m_hwnd, timer, milliseconds, nullptr);
}

void Win32DialogHost::StopTimer(unsigned timer) { ::KillTimer(m_hwnd, timer); }

ChosenFile Win32DialogHost::AskOpenFile(const FileDialogOptions& options) {
    return AskOpenFileName(m_hwnd, options);
}

ChosenFile Win32DialogHost::AskSaveFile(const FileDialogOptions& options) {
    return AskSaveFileName(m_hwnd, options);
}

void Win32DialogHost::SetIcon(IconHandle icon, bool big) {
    if (big) {
        ::SendMessageA(m_hwnd, WM_SETICON, ICON_BIG, static_cast<LPARAM>(icon));
        return;
    }
    // The resource's own picture at the small size, not the big icon shrunk: at 192 DPI that
    // is 64 pixels stretched from the 48 pixel picture, blurred down to 32 where a 32 exists.
    UniqueIcon small(static_cast<HICON>(
        ::CopyImage(reinterpret_cast<HICON>(icon), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                    ::GetSystemMetrics(SM_CYSMICON), LR_COPYFROMRESOURCE)));
    const LPARAM shown = small ? reinterpret_cast<LPARAM>(small.Get()) : static_cast<LPARAM>(icon);
    ::SendMessageA(m_hwnd, WM_SETICON, ICON_SMALL, shown);
    m_smallIcon = std::move(small);  // only now that the window no longer shows the one before
}

int Win32DialogHost::MessageBox(std::string_view text, std::string_view caption, unsigned type) {
    return ::MessageBoxA(m_hwnd, std::string(text).c_str(), std::string(caption).c_str(), type);
}

bool Win32DialogHost::IsIconic() const { return ::IsIconic(m_hwnd) != FALSE; }

void Win32DialogHost::PaintIconic(IconHandle icon,
                                  const std::function<Point(Size client, Size icon)>& place) {
    PaintScope paint(m_hwnd);
    ::SendMessageA(m_hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.Dc()), 0);
    const Size iconSize{::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)};
    RECT client{};
    ::GetClientRect(m_hwnd, &client);
    const Point at = place({client.right - client.left, client.bottom - client.top}, iconSize);
    ::DrawIcon(paint.Dc(), at.x, at.y, reinterpret_cast<HICON>(icon));
}

void Win32DialogHost::BlockShutdown(std::string_view reason) {
    ::ShutdownBlockReasonCreate(m_hwnd, Wide(reason).c_str());
}

void Win32DialogHost::UnblockShutdown() { ::ShutdownBlockReasonDestroy(m_hwnd); }

}  // namespace lv::win32
