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

void Win32Platform::Start(const CommandLine& commandLine) {
    // The first word names the program, looked up beside our executable first; no shell.
    std::string text = commandLine.Text();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION started{};
    if (::CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &started)) {
        UniqueHandle process(started.hProcess);  // never waited for
        UniqueHandle thread(started.hThread);
    }
}

bool Win32Platform::ShowHelp(DialogHost* owner, const std::string& helpFile, unsigned context) {
    WaitCursor wait;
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
