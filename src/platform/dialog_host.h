#pragma once
// A backend's native window for one dialog. The dialog base calls it; it calls back
// CDialog::HandleInit and CDialog::HandleMessage.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_dialog.h"
#include "platform/win_types.h"

namespace lv {

// The rows that a list shows, for backends that read them instead of keeping a copy.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int Count() const = 0;
    virtual std::string_view Text(int index) const = 0;
};

struct Size {
    int cx = 0;
    int cy = 0;
};
struct Point {
    int x = 0;
    int y = 0;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;

    // Creates the window from the dialog's template, runs its start-up, shows it and
    // handles input until End. Returns the end result, or -1 when no window could be made.
    virtual std::intptr_t RunModal() = 0;
    virtual void End(std::intptr_t result) = 0;

    virtual std::string GetItemText(int id) const = 0;
    virtual void SetItemText(int id, std::string_view text) = 0;
    virtual bool IsChecked(int id) const = 0;
    // Shows an edit field's text as dots, or in the clear.
    virtual void SetMasked(int id, bool masked) = 0;

    // List operations at the index that the caller gives.
    virtual void ListInsert(int id, int index, std::string_view text) = 0;
    virtual void ListDelete(int id, int index) = 0;
    // Replaces every row at once, from rows (a load).
    virtual void ListReset(int id, const RowSource& rows) = 0;
    // The rows that a list shows, for a backend that reads them itself; may be ignored.
    virtual void ListSetSource(int /*id*/, const RowSource* /*rows*/) {}
    virtual int ListGetCurSel(int id) const = 0;
    // Highlights a row and scrolls it into view; raises no selection notice.
    virtual void ListSetCurSel(int id, int index) = 0;
    virtual int ListGetCount(int id) const = 0;
    virtual std::string ListGetText(int id, int index) const = 0;

    // Appends a separator and a text item to the system menu; false when there is none.
    virtual bool AppendSystemMenu(std::string_view text, unsigned command) = 0;
    // Inserts a text item (a separator where text is empty) just before the separator in
    // front of the item before, so that the menu still ends with those two; false when there
    // is no system menu or no such item.
    virtual bool InsertSystemMenu(std::string_view text, unsigned command, unsigned before) = 0;
    // Ctrl and the letter, pressed anywhere in the window, raise msg::kCommand with id command
    // and code notify::kShortcut.
    virtual void AddShortcut(char letter, int command) = 0;
    // A timer that raises msg::kTimer with id timer once, milliseconds from now; starting it
    // again moves that on, and stopping a timer that is not running does nothing.
    virtual void StartTimer(unsigned timer, unsigned milliseconds) = 0;
    virtual void StopTimer(unsigned timer) = 0;
    // The system's file dialogs, owned by this window: the chosen path, or none on Cancel.
    // The save dialog never asks itself about a file that exists: the caller does.
    virtual ChosenFile AskOpenFile(const FileDialogOptions& options) = 0;
    virtual ChosenFile AskSaveFile(const FileDialogOptions& options) = 0;
    virtual void SetIcon(IconHandle icon, bool big) = 0;
    // An owner box: the given caption and type, owned by this window.
    virtual int MessageBox(std::string_view text, std::string_view caption, unsigned type) = 0;

    virtual bool IsIconic() const = 0;
    // Paints the minimised window: erases the icon's background, asks place where the
    // icon goes, and draws it there.
    virtual void PaintIconic(IconHandle icon,
                             const std::function<Point(Size client, Size icon)>& place) = 0;

    // While a save at the session's end runs, the system's shutdown screen names this reason
    // instead of ending the program; a backend whose system has no such screen ignores it.
    virtual void BlockShutdown(std::string_view /*reason*/) {}
    virtual void UnblockShutdown() {}
};

}  // namespace lv
