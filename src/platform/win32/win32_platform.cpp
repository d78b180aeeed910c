#include "platform/win32/win32_platform.h"

#include "platform/win32/dialog_host.h"
#include "platform/win32/handles.h"

namespace lv::win32 {

void Win32Platform::InitCommonControls() { ::InitCommonControls(); }

std::unique_ptr<DialogHost> Win32Platform::CreateHost(CDialog& dialog, DialogHost* owner) {
    return std::make_unique<Win32DialogHost>(dialog, m_instance, HwndOf(owner));
}

int Win32Platform::AppMessageBox(DialogHost* owner, const char* caption, const char* text,
                                 unsigned type) {
    return ::MessageBoxA(HwndOf(owner), text, caption, type);
}

namespace {

// A folder that GetSystemDirectoryA or GetWindowsDirectoryA names; empty when it fails.
std::string SystemFolder(UINT(WINAPI* get)(LPSTR, UINT)) {
    std::string folder(MAX_PATH, '\0');
    UINT n = get(folder.data(), static_cast<UINT>(folder.size()));
    if (n >= folder.size()) {
        folder.resize(n);
        n = get(folder.data(), n);
    }
    folder.resize(n < folder.size() ? n : 0);
    return folder;
}

// The program's full path: beside our executable, then in the system's folders, and never in
// the current directory, where a planted explorer.exe would run in the real one's place.
// Each folder is tried on its own: a ';' in one would split SearchPathA's list.
std::string FindProgram(const std::string& name, const std::string& exePath) {
    const std::string file = name.find('.') == std::string::npos ? name + ".exe" : name;
    const std::string folders[] = {exePath.substr(0, exePath.find_last_of('\\')),
                                   SystemFolder(::GetSystemDirectoryA),
                                   SystemFolder(::GetWindowsDirectoryA)};
    for (const std::string& folder : folders) {
        if (folder.empty()) {
            continue;
        }
        const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + file;
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return path;
        }
    }
    return {};
}

// Keeps the current directory out of program searches while it lives: the help viewer's start
// inside WinHelpA searches it before the system's folders, where a planted one would run.
class NoCurrentDirectorySearch {
public:
    NoCurrentDirectorySearch() {
        char before[2] = {};
        m_wasSet = ::GetEnvironmentVariableA(kName, before, sizeof before) != 0;
        ::SetEnvironmentVariableA(kName, "1");
    }
    ~NoCurrentDirectorySearch() {
        if (!m_wasSet) {
            ::SetEnvironmentVariableA(kName, nullptr);
        }
    }
    NoCurrentDirectorySearch(const NoCurrentDirectorySearch&) = delete;
    NoCurrentDirectorySearch& operator=(const NoCurrentDirectorySearch&) = delete;

private:
    static constexpr char kName[] = "NoDefaultCurrentDirectoryInExePath";
    bool m_wasSet = false;
};

}  // namespace

void Win32Platform::Start(const CommandLine& commandLine) {
    // The program by its full path, so that nothing searches; no shell. It runs in the Windows
    // directory, so that an address naming a file is not looked up beside sitelist.txt.
    const std::string program = FindProgram(commandLine.program, ExecutablePath());
    const std::string windows = SystemFolder(::GetWindowsDirectoryA);
    if (program.empty() || windows.empty()) {
        return;
    }
    std::string text = commandLine.Text();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION started{};
    if (::CreateProcessA(program.c_str(), text.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         windows.c_str(), &startup, &started)) {
        UniqueHandle process(started.hProcess);  // never waited for
        UniqueHandle thread(started.hThread);
    }
}

bool Win32Platform::ShowHelp(DialogHost* owner, const std::string& helpFile, unsigned context) {
    WaitCursor wait;
    NoCurrentDirectorySearch search;
    return ::WinHelpA(HwndOf(owner), helpFile.c_str(), HELP_CONTEXT, context) != FALSE;
}

IconHandle Win32Platform::LoadIcon(int resourceId) {
    // A shared icon: the system keeps it, so nobody destroys it.
    return reinterpret_cast<IconHandle>(::LoadIconA(m_instance, MAKEINTRESOURCEA(resourceId)));
}

std::string Win32Platform::ExecutablePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace lv::win32
