#pragma once
// A dialog as a Win32 modal dialog box, made from the resource of the template's id. The
// dialog procedure only translates: each message goes to the dialog's message map.

#include <memory>

#include "platform/dialog.h"
#include "platform/dialog_host.h"
#include "platform/win32/handles.h"
#include "common/windows_api.h"

namespace lv::win32 {

class AccessibleNames;
class ShortcutHook;

class Win32DialogHost final : public DialogHost {
public:
    Win32DialogHost(CDialog& dialog, HINSTANCE instance, HWND owner);
    ~Win32DialogHost() override;
    Win32DialogHost(const Win32DialogHost&) = delete;
    Win32DialogHost& operator=(const Win32DialogHost&) = delete;

    HWND Hwnd() const { return m_hwnd; }

    std::intptr_t RunModal() override;
    void End(std::intptr_t result) override;

    std::string GetItemText(int id) const override;
    void SetItemText(int id, std::string_view text) override;
    bool IsChecked(int id) const override;
    void SetMasked(int id, bool masked) override;

    void ListInsert(int id, int index, std::string_view text) override;
    void ListDelete(int id, int index) override;
    void ListReset(int id, const RowSource& rows) override;
    int ListGetCurSel(int id) const override;
    void ListSetCurSel(int id, int index) override;
    int ListGetCount(int id) const override;
    std::string ListGetText(int id, int index) const override;

    bool AppendSystemMenu(std::string_view text, unsigned command) override;
    bool InsertSystemMenu(std::string_view text, unsigned command, unsigned before) override;
    void AddShortcut(char letter, int command) override;
    void StartTimer(unsigned timer, unsigned milliseconds) override;
    void StopTimer(unsigned timer) override;
    ChosenFile AskOpenFile(const FileDialogOptions& options) override;
    ChosenFile AskSaveFile(const FileDialogOptions& options) override;
    void SetIcon(IconHandle icon, bool big) override;
    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override;

    bool IsIconic() const override;
    void PaintIconic(IconHandle icon,
                     const std::function<Point(Size client, Size icon)>& place) override;
    void BlockShutdown(std::string_view reason) override;
    void UnblockShutdown() override;

private:
    using Handler = INT_PTR (Win32DialogHost::*)(WPARAM, LPARAM);
    struct Route {
        UINT message;
        Handler handler;
    };
    static const Route kRoutes[];

    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    INT_PTR OnInitDialog();
    INT_PTR OnCommand(WPARAM wParam, LPARAM lParam);
    INT_PTR OnSysCommand(WPARAM wParam, LPARAM lParam);
    INT_PTR OnPaint(WPARAM wParam, LPARAM lParam);
    INT_PTR OnQueryDragIcon(WPARAM wParam, LPARAM lParam);
    INT_PTR OnHelp(WPARAM wParam, LPARAM lParam);
    INT_PTR OnQueryEndSession(WPARAM wParam, LPARAM lParam);
    INT_PTR OnEndSession(WPARAM wParam, LPARAM lParam);
    INT_PTR OnTimer(WPARAM wParam, LPARAM lParam);
    INT_PTR OnDestroy(WPARAM wParam, LPARAM lParam);

    // Hands a message to the dialog: TRUE when its map took it, FALSE for the default handling.
    INT_PTR Forward(const Message& m);
    // Over the owner, or in the middle of the screen, as the framework places a dialog at 0, 0.
    void Centre();
    LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    CDialog& m_dialog;
    HINSTANCE m_instance;
    HWND m_owner;
    HWND m_hwnd = nullptr;
    UniqueIcon m_smallIcon;  // the caption's, which the window holds until it is gone
    std::unique_ptr<AccessibleNames> m_names;   // while the window is up
    std::unique_ptr<ShortcutHook> m_shortcuts;  // from the first shortcut until the window goes
};

// The window of a host of this backend, or none.
HWND HwndOf(DialogHost* host);

}  // namespace lv::win32
