#pragma once
// The modal dialog base: built on a template, with data exchange and a message map.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dialog_host.h"
#include "platform/dialog_template.h"
#include "platform/list_box.h"
#include "platform/message_map.h"

namespace lv {

class CDialog;

// The context of one data exchange, fields to values (save) or values to fields.
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate)
        : m_dialog(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog& Dialog() const { return m_dialog; }
    bool SaveAndValidate() const { return m_bSaveAndValidate; }

private:
    CDialog& m_dialog;
    bool m_bSaveAndValidate;
};

// Binds a list proxy to its control; no data moves.
void DDX_Control(CDataExchange& dx, int id, CListBox& list);
// Moves a field's whole text to value, or value to the field unless the field holds it.
void DDX_Text(CDataExchange& dx, int id, std::string& value);

class CDialog {
public:
    // Marks the program's own changes to its controls (each data exchange, each list
    // operation): the notices that they raise, a field's change or a list's selection, never
    // reach the handlers, on any backend. The one way that the program's writes stay quiet.
    class ProgramChange {
    public:
        explicit ProgramChange(CDialog& dialog) : m_dialog(dialog) { ++m_dialog.m_programChanges; }
        ~ProgramChange() { --m_dialog.m_programChanges; }
        ProgramChange(const ProgramChange&) = delete;
        ProgramChange& operator=(const ProgramChange&) = delete;

    private:
        CDialog& m_dialog;
    };

    // While one lives, the system's shutdown waits for the window, saying why.
    class ShutdownWait {
    public:
        ShutdownWait(CDialog& dialog, std::string_view reason) : m_dialog(dialog) {
            m_dialog.m_host->BlockShutdown(reason);
        }
        ~ShutdownWait() { m_dialog.m_host->UnblockShutdown(); }
        ShutdownWait(const ShutdownWait&) = delete;
        ShutdownWait& operator=(const ShutdownWait&) = delete;

    private:
        CDialog& m_dialog;
    };

    CDialog(const DialogTemplate& tmpl, CDialog* parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    std::intptr_t DoModal();
    void EndDialog(std::intptr_t result);
    bool UpdateData(bool saveAndValidate = true);
    // An owner box: the given caption, and no icon unless type asks for one.
    int MessageBox(std::string_view text, std::string_view caption, unsigned type = mb::kOk);

    // The window's parts, as the handlers speak of them.
    // Appends a separator and a text item to the system menu; false when there is none.
    bool AppendSystemMenu(std::string_view text, unsigned command);
    // Inserts a text item (a separator where text is empty) before the separator in front of
    // the item before; false when there is no system menu or no such item.
    bool InsertSystemMenu(std::string_view text, unsigned command, unsigned before);
    // Ctrl and the letter raise msg::kCommand with id command and code notify::kShortcut.
    void AddShortcut(char letter, int command);
    // msg::kTimer with id timer, once, milliseconds from now.
    void StartTimer(unsigned timer, unsigned milliseconds);
    void StopTimer(unsigned timer);
    // The system's file dialogs; an empty path where the user cancelled.
    ChosenFile AskOpenFile(const FileDialogOptions& options);
    ChosenFile AskSaveFile(const FileDialogOptions& options);
    void SetIcon(IconHandle icon, bool big);
    bool IsIconic() const;
    // Paints the minimised window's icon where place puts it.
    void PaintIconic(IconHandle icon, const std::function<Point(Size client, Size icon)>& place);
    bool IsDlgButtonChecked(int id) const;
    std::string GetDlgItemText(int id) const;
    // Shows an edit field's text as dots, or in the clear.
    void SetMasked(int id, bool masked);

    const DialogTemplate& Template() const { return m_template; }
    DialogHost* Host() const { return m_host.get(); }

    // Called by the backend once the window exists: the start-up, inside the guard.
    bool HandleInit();
    // Called by the backend for each message; false when default handling should follow.
    bool HandleMessage(const Message& m, std::intptr_t& result);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange& dx);
    // The message map of the derived class; false when no entry matches.
    virtual bool OnWndMsg(const Message& m, std::intptr_t& result);
    virtual void OnOK();
    virtual void OnCancel();
    // Inside a handler: let the window's default handling have this message as well.
    void Default() { m_wantDefault = true; }

private:
    bool DefaultHandling(const Message& m);

    const DialogTemplate& m_template;
    CDialog* m_parent;
    std::unique_ptr<DialogHost> m_host;
    int m_programChanges = 0;
    bool m_wantDefault = false;
};

}  // namespace lv
