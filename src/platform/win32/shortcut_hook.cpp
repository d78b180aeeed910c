#include "platform/win32/shortcut_hook.h"

#include <algorithm>
#include <vector>

namespace lv::win32 {
namespace {

// The shortcut tables of the thread's dialogs: a thread hook carries no pointer of its own.
thread_local std::vector<const ShortcutHook*> t_hooks;

bool CtrlAlone() { return ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0; }

WPARAM VirtualKeyOf(char letter) {
    // A letter's virtual key is its capital.
    return static_cast<WPARAM>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
}

}  // namespace

ShortcutHook::ShortcutHook(HWND dialog)
    : m_dialog(dialog),
      m_hook(::SetWindowsHookExA(WH_MSGFILTER, FilterProc, nullptr, ::GetCurrentThreadId())) {
    t_hooks.push_back(this);
}

ShortcutHook::~ShortcutHook() {
    t_hooks.erase(std::remove(t_hooks.begin(), t_hooks.end(), this), t_hooks.end());
}

void ShortcutHook::Add(char letter, int command) { m_commands[VirtualKeyOf(letter)] = command; }

LRESULT CALLBACK ShortcutHook::FilterProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        for (const ShortcutHook* hook : t_hooks) {
            if (hook->Take(message)) {
                return TRUE;
            }
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool ShortcutHook::Take(const MSG& message) const {
    if (message.message != WM_KEYDOWN ||
        (message.hwnd != m_dialog && !::IsChild(m_dialog, message.hwnd))) {
        return false;
    }
    const auto found = m_commands.find(message.wParam);
    if (found == m_commands.end() || !CtrlAlone()) {
        return false;
    }
    // Posted: the command runs from the dialog's loop, not inside the hook.
    ::PostMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(found->second, 1), 0);
    return true;
}

}  // namespace lv::win32
