#pragma once
// The Qt window of one dialog: builds it, runs it modally, and carries the core's calls to
// its widgets and the widgets' input back to the core as messages.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/dialog.h"
#include "platform/dialog_host.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/dialog_window.h"

namespace lv::qt {

class QtPlatform;

class QtDialogHost : public DialogHost, private WindowEvents {
public:
    QtDialogHost(QtPlatform& platform, CDialog& dialog, QtDialogHost* owner);
    ~QtDialogHost() override;

    // The window while the dialog runs; null before and after.
    DialogWindow* Window() const { return m_window.get(); }
    // The session ends: the dialog hears of it as a Windows dialog does, query first.
    void EndSession();
    // The session manager asks for the session's state to be saved; the session goes on.
    void SaveSession();

    std::intptr_t RunModal() override;
    void End(std::intptr_t result) override;
    std::string GetItemText(int id) const override;
    void SetItemText(int id, std::string_view text) override;
    bool IsChecked(int id) const override;
    void SetMasked(int id, bool masked) override;
    void ListInsert(int id, int index, std::string_view text) override;
    void ListDelete(int id, int index) override;
    void ListReset(int id, const RowSource& rows) override;
    void ListSetSource(int id, const RowSource* rows) override;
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

private:
    // WindowEvents
    void Command(int id, int code) override;
    void SysCommand(unsigned command) override;
    void Help(int controlId, bool modifierDown) override;
    void Timer(unsigned timer) override;

    RowListView* List(int id) const;

    // What the program last wrote into a control, and what the control showed for it: while
    // it still shows that, a read gives back the very bytes, whatever the codec made of them.
    struct Written {
        std::string bytes;
        QString shown;
    };

    QtPlatform& m_platform;
    CDialog& m_dialog;
    QtDialogHost* m_owner;
    std::unique_ptr<DialogWindow> m_window;
    std::unordered_map<int, Written> m_written;
    std::intptr_t m_result = -1;
    bool m_ended = false;
};

}  // namespace lv::qt
