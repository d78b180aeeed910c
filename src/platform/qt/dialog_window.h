#pragma once
// A dialog's native window: built from its template (dialog_builder.h), it routes the dialog
// keys, F1 and the window menu that stands in for the system menu to the core.

#include <QDialog>
#include <QIcon>
#include <functional>
#include <map>

#include "platform/dialog_template.h"

class QAction;
class QMenu;
class QTimer;

namespace lv::qt {

class RowModel;

// Where the window's input goes, as the core's messages.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void Command(int id, int code) = 0;
    virtual void SysCommand(unsigned command) = 0;
    virtual void Help(int controlId, bool modifierDown) = 0;
    virtual void Timer(unsigned timer) = 0;
};

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    DialogWindow(const DialogTemplate& dialog, QWidget* owner, WindowEvents& events,
                 const std::function<QIcon(int iconId)>& icons);

    QWidget* Control(int id) const;
    RowModel* Rows(int id) const;
    void AppendMenuItem(const QString& text, unsigned command);
    // Before the separator in front of the item before; false when there is no such item.
    bool InsertMenuItem(const QString& text, unsigned command, unsigned before);
    // Ctrl and the letter, anywhere in the window, as the command with code notify::kShortcut.
    void AddShortcut(char letter, int command);
    // A one-shot timer of the window's own for each id.
    void StartTimer(unsigned timer, unsigned milliseconds);
    void StopTimer(unsigned timer);
    void ShowWindowMenu(const QPoint& globalPos);
    void FocusFirstTabStop();

protected:
    // Esc, the close box and Alt+F4 all end up here: they ask the core, which ends the window.
    void reject() override;
    void accept() override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IdOf(const QWidget* widget) const;
    QAction* MenuItem(const QString& text, unsigned command);

    WindowEvents& m_events;
    std::map<int, QWidget*> m_controls;
    std::map<int, RowModel*> m_rows;
    QMenu* m_menu = nullptr;
    std::map<unsigned, QTimer*> m_timers;  // children of the window
};

}  // namespace lv::qt
