#pragma once
// Ctrl+letter shortcuts of one modal dialog. The dialog box's own loop translates no
// accelerators, so a message filter hook of the thread sees its keys first.

#include <map>

#include "platform/win32/handles.h"
#include "common/windows_api.h"

namespace lv::win32 {

inline void Unhook(HHOOK hook) { ::UnhookWindowsHookEx(hook); }
using UniqueHook = Unique<HHOOK, Unhook>;

// While it lives, Ctrl and a letter pressed in the dialog or any of its controls become the
// dialog's WM_COMMAND with the letter's command and code 1, as an accelerator's; the key
// itself goes no further.
class ShortcutHook {
public:
    explicit ShortcutHook(HWND dialog);
    ~ShortcutHook();
    ShortcutHook(const ShortcutHook&) = delete;
    ShortcutHook& operator=(const ShortcutHook&) = delete;

    void Add(char letter, int command);

private:
    static LRESULT CALLBACK FilterProc(int code, WPARAM wParam, LPARAM lParam);
    // True when the message is one of this dialog's shortcuts, which it then posts.
    bool Take(const MSG& message) const;

    HWND m_dialog;
    std::map<WPARAM, int> m_commands;  // by virtual key
    UniqueHook m_hook;
};

}  // namespace lv::win32
