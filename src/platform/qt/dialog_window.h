#pragma once
// A dialog's native window: built from its template (dialog_builder.h), it routes the dialog
// keys, F1 and the window menu that stands in for the system menu to the core.

#include <QDialog>
#include <QIcon>
#include <functional>
#include <map>

#include "platform/dialog_template.h"

class QMenu;

namespace lv::qt {

class RowModel;

// Where the window's input goes, as the core's messages.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void Command(int id, int code) = 0;
    virtual void SysCommand(unsigned command) = 0;
    virtual void Help(int controlId, bool modifierDown) = 0;
};

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    DialogWindow(const DialogTemplate& dialog, QWidget* owner, WindowEvents& events,
                 const std::function<QIcon(int iconId)>& icons);

    QWidget* Control(int id) const;
    RowModel* Rows(int id) const;
    void AppendMenuItem(const QString& text, unsigned command);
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

    WindowEvents& m_events;
    std::map<int, QWidget*> m_controls;
    std::map<int, RowModel*> m_rows;
    QMenu* m_menu = nullptr;
};

}  // namespace lv::qt
