/*
 * Shows a dialog's controls and turns button notices, shortcuts, timers, dialog keys and menu
 * choices into calls on m_events, leaving it to their receiver to end the window. The constructor
 * builds the controls, keeps them by id for Control and Rows, and makes the window an event filter
 * on itself and its child widgets. That filter sees F1, the menu keys and Alt+F4 before the
 * focused control does, while Enter reaches keyPressEvent only after the control has declined it.
 * Menu actions are found again by object names made from their command numbers.
 */
#include "platform/qt/dialog_window.h"

#include <QContextMenuEvent>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "platform/framework_texts.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/local_text.h"
#include "platform/win_types.h"

namespace lv::qt {
namespace {

// The Enter key of the number pad arrives with KeypadModifier, which is masked out; with Ctrl,
// Shift or Alt held it does not count.
bool IsEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

DialogWindow::DialogWindow(const DialogTemplate& dialog, QWidget* owner, WindowEvents& events,
                           const std::function<QIcon(int)>& icons)
    : QDialog(owner, WindowFlagsOf(dialog, owner)), m_events(events) {
    setObjectName(QStringLiteral("dialog_%1").arg(dialog.id));
    setWindowTitle(ToQt(dialog.caption));
    installEventFilter(this);
    BuiltControls built = BuildControls(*this, dialog, icons,
                                        [this](int id, int code) { m_events.Command(id, code); });
    m_controls = std::move(built.controls);
    m_rows = std::move(built.rows);
    // A key press goes to the focused child first, so a filter on the window alone would miss keys
    // that the child consumes. This must follow BuildControls, which creates the children.
    for (const auto& child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->installEventFilter(this);
        }
    }

    if (dialog.style & style::kSysMenu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("windowMenu"));
        m_menu->addAction(MenuItem(QString::fromLatin1(kSystemMenuCloseText), kScClose));
    }
}

QWidget* DialogWindow::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

RowModel* DialogWindow::Rows(int id) const {
    const auto it = m_rows.find(id);
    return it == m_rows.end() ? nullptr : it->second;
}

// Needs a menu, so the caller must have checked that the template has kSysMenu.
void DialogWindow::AppendMenuItem(const QString& text, unsigned command) {
    m_menu->addSeparator();
    m_menu->addAction(MenuItem(text, command));
}

bool DialogWindow::InsertMenuItem(const QString& text, unsigned command, unsigned before) {
    const QList<QAction*> items = m_menu != nullptr ? m_menu->actions() : QList<QAction*>();
    const QString name = QStringLiteral("sysCommand_%1").arg(before);
    const auto at = std::find_if(items.begin(), items.end(),
                                 [&](const QAction* item) { return item->objectName() == name; });
    // Without a menu the list is empty and begin equals end. The first item has nothing in front
    // of it to insert before, so it is refused too.
    if (at == items.begin() || at == items.end()) {
        return false;
    }
    // For an item added by AppendMenuItem, the one in front is its separator. With Close,
    // separator, A in the menu, inserting B before A gives Close, B, separator, A.
    m_menu->insertAction(*(at - 1), MenuItem(text, command));
    return true;
}

// An item of the window menu, a separator where text is empty.
QAction* DialogWindow::MenuItem(const QString& text, unsigned command) {
    auto* item = new QAction(text, m_menu);
    if (text.isEmpty()) {
        item->setSeparator(true);
        // The different name prefix keeps InsertMenuItem from finding a separator by its command
        // number.
        item->setObjectName(QStringLiteral("sysSeparator_%1").arg(command));
        return item;
    }
    item->setObjectName(QStringLiteral("sysCommand_%1").arg(command));
    connect(item, &QAction::triggered, this, [this, command] { m_events.SysCommand(command); });
    return item;
}

void DialogWindow::AddShortcut(char letter, int command) {
    // Qt's key codes for letters are those of the capitals: 'a' becomes 'A', 0x41, which is
    // Qt::Key_A.
    const QChar key = QChar::fromLatin1(letter).toUpper();
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(key.unicode())), this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setObjectName(QStringLiteral("shortcut_%1").arg(key));
    connect(shortcut, &QShortcut::activated, this,
            [this, command] { m_events.Command(command, notify::kShortcut); });
}

void DialogWindow::StartTimer(unsigned timer, unsigned milliseconds) {
    // A reference into the map, so the new timer is stored through it. An id used before keeps its
    // timer and its single connection; starting it again while it runs begins the wait anew.
    QTimer*& slot = m_timers[timer];
    if (slot == nullptr) {
        slot = new QTimer(this);
        slot->setSingleShot(true);
        slot->setObjectName(QStringLiteral("timer_%1").arg(timer));
        connect(slot, &QTimer::timeout, this, [this, timer] { m_events.Timer(timer); });
    }
    slot->start(static_cast<int>(milliseconds));
}

void DialogWindow::StopTimer(unsigned timer) {
    if (const auto it = m_timers.find(timer); it != m_timers.end()) {
        // The timer stays in the map for the next StartTimer.
        it->second->stop();
    }
}

void DialogWindow::ShowWindowMenu(const QPoint& globalPos) {
    if (m_menu != nullptr) {
        m_menu->popup(globalPos);
    }
}

// Takes the first suitable child in creation order, which is the template's order.
void DialogWindow::FocusFirstTabStop() {
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // isHidden and not isVisible: this runs before exec shows the window, when no child is
        // visible yet.
        if (widget != nullptr && widget->focusPolicy() == Qt::StrongFocus && widget->isEnabled() &&
            !widget->isHidden()) {
            widget->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                edit->selectAll();  // as a dialog does: typing replaces what the field shows
            }
            return;
        }
    }
}

// Does not call QDialog::reject, so the window stays open until the core calls End, and a dialog
// can refuse to close.
void DialogWindow::reject() { m_events.Command(kIdCancel, notify::kClicked); }

void DialogWindow::accept() { m_events.Command(kIdOk, notify::kClicked); }

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    // Reached when the focused control leaves Enter alone: a focused push button takes it.
    if (IsEnter(event)) {
        m_events.Command(kIdOk, notify::kClicked);
        return;
    }
    // Esc is handled in there and comes back through reject.
    QDialog::keyPressEvent(event);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    ShowWindowMenu(event->globalPos());
}

// Returning true consumes the key, so that neither the control nor QDialog acts on it as well.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Leaves out the keypad and other modifiers, which would spoil the exact comparisons below.
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_F1) {
        m_events.Help(IdOf(focusWidget()), mods != Qt::NoModifier);
        return true;
    }
    if ((key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) ||
        (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
        (key->key() == Qt::Key_Space && mods == Qt::AltModifier)) {
        // The menu opens at the lower left corner of the focused control, or of the window when
        // nothing has the focus.
        QWidget* focused = focusWidget() != nullptr ? focusWidget() : this;
        ShowWindowMenu(focused->mapToGlobal(QPoint(0, focused->height())));
        return true;
    }
    // Where no window manager takes Alt+F4, the window does.
    if (key->key() == Qt::Key_F4 && mods == Qt::AltModifier) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Climbs from the widget to the first ancestor with an id, since the focus may lie in an inner
// widget of a control. The window itself is not asked; 0 means no control was found.
int DialogWindow::IdOf(const QWidget* widget) const {
    for (; widget != nullptr && widget != this; widget = widget->parentWidget()) {
        const QVariant id = widget->property(kControlIdProperty);
        if (id.isValid()) {
            return id.toInt();
        }
    }
    return 0;
}

}  // namespace lv::qt
