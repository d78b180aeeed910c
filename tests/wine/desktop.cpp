#include "desktop.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/win32/handles.h"
#include "resource.h"

// After windows.h, which handles.h brings.
#include <tlhelp32.h>

namespace lv::e2e {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string(name) + " is not set: run tests/wine/run.sh");
    }
    return value;
}

// One argument as the Windows command-line rules read it back.
std::string Quote(const std::string& arg) {
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

std::string ShellQuote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

void CloseFind(HANDLE search) { FindClose(search); }
using UniqueFind = win32::Unique<HANDLE, CloseFind>;

std::string UniqueName() {
    static std::atomic<unsigned> counter{0};
    return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

// Wine keeps the X window of each of its windows as a property of the window.
std::uintptr_t XWindowOf(HWND window) {
    return reinterpret_cast<std::uintptr_t>(GetPropA(window, "__wine_x11_whole_window"));
}

std::string Send(HWND window) {
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    const LRESULT got =
        SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return text;
}

}  // namespace

std::string SitelistExe() { return Env("LV_E2E_SITELIST"); }
std::string HelpersDir() { return Env("LV_E2E_HELPERS"); }
std::string WorkDir() { return Env("LV_E2E_WORK"); }
std::string ResultsDir() { return Env("LV_E2E_RESULTS"); }

std::string WinPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

std::string ReadFile(const std::string& unixPath) {
    std::ifstream in(WinPath(unixPath), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::string& unixPath, const std::string& content) {
    std::ofstream out(WinPath(unixPath), std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<std::string> Lines(const std::string& unixPath) {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(unixPath));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void CopyTo(const std::string& from, const std::string& to) {
    if (!CopyFileA(WinPath(from).c_str(), WinPath(to).c_str(), FALSE)) {
        throw std::runtime_error("cannot copy " + from + " to " + to + ": error " +
                                 std::to_string(GetLastError()));
    }
}

std::vector<std::string> Entries(const std::string& unixDir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const HANDLE first = FindFirstFileA((WinPath(unixDir) + "\\*").c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) {
        return names;
    }
    UniqueFind search(first);
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileA(search.Get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

int RunUnix(const std::vector<std::string>& argv) {
    // Wine starts a Unix program without a process to wait for: the shell leaves its status
    // in a file when the program is done.
    std::string command;
    for (const auto& arg : argv) {
        command += command.empty() ? "" : " ";
        command += ShellQuote(arg);
    }
    const std::string done = WorkDir() + "/done-" + UniqueName();
    const std::string script =
        command + "; echo $? > '" + done + ".tmp'; mv '" + done + ".tmp' '" + done + "'";
    std::string line = Quote("/bin/sh") + " " + Quote("-c") + " " + Quote(script);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        throw std::runtime_error("cannot run " + command);
    }
    win32::UniqueHandle process(started.hProcess);
    win32::UniqueHandle thread(started.hThread);
    const std::string doneFile = WinPath(done);
    if (!WaitUntil([&] { return GetFileAttributesA(doneFile.c_str()) != INVALID_FILE_ATTRIBUTES; },
                   30000)) {
        throw std::runtime_error("no end of " + command);
    }
    const int status = std::atoi(ReadFile(done).c_str());
    DeleteFileA(doneFile.c_str());
    return status;
}

std::string UnixOutput(const std::string& shellCommand) {
    const std::string file = WorkDir() + "/out-" + UniqueName() + ".txt";
    RunUnix({"/bin/sh", "-c", shellCommand + " > " + ShellQuote(file)});
    std::string output = ReadFile(file);
    DeleteFileA(WinPath(file).c_str());
    return output;
}

std::string XProperty(HWND window, const std::string& property) {
    return UnixOutput("/usr/bin/xprop -id " +
                      std::to_string(XWindowOf(GetAncestor(window, GA_ROOT))) + " " + property);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (GetTickCount64() > end) {
            return false;
        }
        Sleep(20);
    }
}

void Activate(HWND window) {
    // Keys go where the X server's focus is: wait until the window manager has given it to
    // this window and Wine has taken the window to the foreground.
    HWND top = GetAncestor(window, GA_ROOT);
    const std::string id = std::to_string(XWindowOf(top));
    auto active = [&] {
        return GetForegroundWindow() == top &&
               UnixOutput("/usr/bin/xdotool getwindowfocus 2>/dev/null") == id + "\n";
    };
    if (active()) {
        return;
    }
    RunUnix({"/usr/bin/xdotool", "windowactivate", id});
    WaitUntil(active, 5000);
}

void Click(HWND window) {
    Activate(window);
    RECT r{};
    GetWindowRect(window, &r);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void ClickAt(int x, int y) {
    RunUnix({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void Key(HWND window, const std::string& keys) {
    Activate(window);
    RunUnix({"/usr/bin/xdotool", "key", keys});
}

void Type(HWND window, const std::string& text) {
    Activate(window);
    RunUnix({"/usr/bin/xdotool", "type", "--delay", "5", "--", text});
}

void TypeInto(HWND field, const std::string& text) {
    Click(field);
    WaitUntil([&] { return FocusOf(field) == field; }, 5000);
    RunUnix({"/usr/bin/xdotool", "key", "End", "shift+Home", "BackSpace"});
    if (!text.empty()) {
        RunUnix({"/usr/bin/xdotool", "type", "--delay", "5", "--", text});
    }
    WaitUntil([&] { return TextOf(field) == text; }, 5000);
}

std::string TextOf(HWND window) { return Send(window); }

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::vector<std::string> Rows(HWND list) {
    // Asked in UTF-16: Wine hands an ANSI LB_GETTEXT from another process back unconverted.
    std::vector<std::string> rows;
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring wide(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
        const LRESULT got = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                         reinterpret_cast<LPARAM>(wide.data()));
        wide.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        std::string row(wide.size() * 2 + 1, '\0');
        row.resize(static_cast<std::size_t>(
            WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), row.data(),
                                static_cast<int>(row.size()), nullptr, nullptr)));
        rows.push_back(row);
    }
    return rows;
}

int CurSel(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }

void ClickRow(HWND list, int index) {
    const auto height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const auto top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    POINT at{20, (index - top) * height + height / 2};
    ClientToScreen(list, &at);
    Activate(list);
    ClickAt(at.x, at.y);
}

bool Masked(HWND edit) { return SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0) != 0; }

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

Box OwnedBox(HWND owner, const std::string& caption, int timeoutMs) {
    struct Search {
        HWND owner;
        const std::string& caption;
        HWND found;
    } search{owner, caption, nullptr};
    WaitUntil(
        [&] {
            search.found = nullptr;
            EnumWindows(
                [](HWND window, LPARAM param) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(param);
                    if (GetWindow(window, GW_OWNER) == s->owner && IsWindowVisible(window) &&
                        ClassOf(window) == "#32770" &&
                        (s->caption.empty() || TextOf(window) == s->caption)) {
                        s->found = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs);
    Box box;
    box.hwnd = search.found;
    if (box.hwnd == nullptr) {
        return box;
    }
    box.caption = TextOf(box.hwnd);
    box.text = TextOf(GetDlgItem(box.hwnd, 0xFFFF));
    for (HWND child = GetWindow(box.hwnd, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const auto style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        if (ClassOf(child) == "Static" && (style & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0) != 0) {
            box.icon = true;
        }
    }
    return box;
}

std::vector<std::string> ChildTexts(HWND dialog) {
    std::vector<std::string> texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        texts.push_back(TextOf(child));
    }
    return texts;
}

bool WaitMenu() {
    return WaitUntil([] {
        bool shown = false;
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                if (IsWindowVisible(window) && ClassOf(window) == "#32768") {
                    *reinterpret_cast<bool*>(param) = true;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&shown));
        return shown;
    });
}

void ClickCloseBox(HWND window) {
    // Openbox draws the close box at the right end of the title bar, which Wine counts in.
    Activate(window);
    RECT r{};
    GetWindowRect(window, &r);
    ClickAt(r.right - 12, r.top + 10);
}

void Dismiss(const Box& box) {
    Key(box.hwnd, "Return");
    WaitUntil([&] { return !IsWindow(box.hwnd); }, 5000);
}

namespace {

// The clipboard, opened by this process for as long as it lives.
class OpenedClipboard {
public:
    OpenedClipboard() {
        WaitUntil([&] { return m_session.Open(nullptr); }, 5000);
    }

private:
    win32::ClipboardSession m_session;
};

}  // namespace

std::string ClipboardText() {
    OpenedClipboard open;
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data == nullptr) {
        return "<none>";
    }
    win32::LockedGlobal lock(data);
    return lock.Data() ? std::string(lock.Data()) : "<none>";
}

std::vector<std::string> ClipboardFormatNames() {
    OpenedClipboard open;
    std::vector<std::string> names;
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        char name[256] = {};
        if (GetClipboardFormatNameA(format, name, sizeof name) > 0) {
            names.emplace_back(name);
        } else {
            names.push_back(std::to_string(format));
        }
    }
    return names;
}

std::string XClipboardText() {
    return UnixOutput("/usr/bin/xclip -o -selection clipboard 2>/dev/null");
}

void Screenshot(HWND window, const std::string& name) {
    RECT r{};
    GetWindowRect(window, &r);
    // Wine's window rectangle holds the title bar; the frame adds a pixel or two.
    const long left = std::max(0L, r.left - 2), top = std::max(0L, r.top - 2);
    const std::string crop = std::to_string(r.right + 2 - left) + "x" +
                             std::to_string(r.bottom + 2 - top) + "+" + std::to_string(left) + "+" +
                             std::to_string(top);
    RunUnix({"/usr/bin/import", "-window", "root", "-crop", crop, "+repage",
             ResultsDir() + "/" + name + ".png"});
}

Sitelist::Sitelist(const std::string& name)
    : m_dir(WorkDir() + "/" + name + "-" + UniqueName()), m_current(m_dir) {
    CreateDirectoryA(WinPath(m_dir).c_str(), nullptr);
    CopyTo(SitelistExe(), m_dir + "/sitelist.exe");
    CopyTo(HelpersDir() + "/explorer.exe", m_dir + "/explorer.exe");
}

namespace {

// The processes that parent started, by id and program name.
std::vector<std::pair<DWORD, std::string>> ChildrenOf(DWORD parent) {
    std::vector<std::pair<DWORD, std::string>> children;
    win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.Get() == INVALID_HANDLE_VALUE) {
        snapshot.Release();
        return children;
    }
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more;
         more = Process32Next(snapshot.Get(), &entry)) {
        if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent) {
            children.emplace_back(entry.th32ProcessID, entry.szExeFile);
        }
    }
    return children;
}

}  // namespace

Sitelist::~Sitelist() {
    // A system program that a test made it start goes too: its window would take the focus.
    for (const auto& [pid, name] : ChildrenOf(m_process.dwProcessId)) {
        win32::UniqueHandle child(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
        if (child) {
            TerminateProcess(child.Get(), 1);
        }
    }
    if (Running()) {
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, 5000);
    }
    win32::UniqueHandle process(m_process.hProcess);
    win32::UniqueHandle thread(m_process.hThread);
}

void Sitelist::AddHelpViewer(bool working) {
    CopyTo(HelpersDir() + (working ? "/winhlp32.exe" : "/explorer.exe"), m_dir + "/winhlp32.exe");
}

void Sitelist::RemoveRecorder() { DeleteFileA(WinPath(m_dir + "/explorer.exe").c_str()); }

std::vector<std::string> Sitelist::Started() const { return Lines(m_dir + "/started.txt"); }

std::vector<std::string> Sitelist::StartedIn() const { return Lines(m_dir + "/current.txt"); }

std::vector<std::string> Sitelist::Children() const {
    std::vector<std::string> names;
    for (const auto& child : ChildrenOf(m_process.dwProcessId)) {
        names.push_back(child.second);
    }
    return names;
}

bool Sitelist::WaitStarted(std::size_t count) const {
    return WaitUntil([&] { return Started().size() >= count; });
}

bool Sitelist::Start() {
    const std::string exe = WinPath(m_dir + "/sitelist.exe");
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        WinPath(m_current).c_str(), &startup, &m_process)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", command.c_str(), GetLastError());
        return false;
    }
    struct Search {
        DWORD pid;
        HWND found;
    } search{m_process.dwProcessId, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(
                [](HWND window, LPARAM param) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(param);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(window, &pid);
                    if (pid == s->pid && IsWindowVisible(window) &&
                        TextOf(window) == LV_TITLE_VERSION) {
                        s->found = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        20000);
    m_main = search.found;
    return m_main != nullptr;
}

bool Sitelist::WaitExit(int timeoutMs) {
    return WaitForSingleObject(m_process.hProcess, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

DWORD Sitelist::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

bool Sitelist::Running() const {
    return m_process.hProcess != nullptr &&
           WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

}  // namespace lv::e2e
