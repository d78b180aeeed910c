#include "platform/qt/dialog_window.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <limits>

#include "platform/qt/dialog_units.h"
#include "platform/qt/local_text.h"
#include "platform/qt/row_model.h"
#include "platform/win_types.h"

namespace lv::qt {
namespace {

constexpr int kStaticId = -1;
constexpr char kIdProperty[] = "lvControlId";
constexpr int kIconPixels = 32;

// A static text shows "&&" as one "&" and hides a lone "&" that marks a mnemonic.
QString WithoutPrefix(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

Qt::WindowFlags FlagsOf(const DialogTemplate& dialog, const QWidget* owner) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialog.style & style::kSysMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    // An owned dialog stays with its owner; the others get a taskbar entry of their own.
    const bool ownEntry = owner == nullptr || (dialog.exStyle & style::kExAppWindow) != 0;
    return flags | (ownEntry ? Qt::Window : Qt::Dialog);
}

bool IsEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

QItemSelectionModel::SelectionFlags RowListView::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    if (!index.isValid() && event != nullptr && event->type() == QEvent::MouseButtonPress) {
        return QItemSelectionModel::NoUpdate;
    }
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    // Ctrl+click and Ctrl+Space would clear the selected row; the native list keeps it.
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
        return QItemSelectionModel::ClearAndSelect;
    }
    return command;
}

DialogWindow::DialogWindow(const DialogTemplate& dialog, QWidget* owner, WindowEvents& events,
                           const std::function<QIcon(int)>& icons)
    : QDialog(owner, FlagsOf(dialog, owner)), m_events(events) {
    setObjectName(QStringLiteral("dialog_%1").arg(dialog.id));
    setWindowTitle(ToQt(dialog.caption));
    setFont(DialogFont(dialog.font));
    const BaseUnits base = MeasureBaseUnits(font());
    setFixedSize(ToPixels(base, 0, 0, dialog.cx, dialog.cy).size());
    installEventFilter(this);

    int index = 0;
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = Build(control, icons);
        widget->setObjectName(control.id == kStaticId
                                  ? QStringLiteral("static_%1").arg(index)
                                  : QStringLiteral("control_%1").arg(control.id));
        widget->setProperty(kIdProperty, control.id);
        QRect place = ToPixels(base, control.x, control.y, control.cx, control.cy);
        if (control.kind == ControlKind::Icon) {
            place.setSize({kIconPixels, kIconPixels});  // an icon static takes the icon's size
        }
        widget->setGeometry(place);
        widget->setVisible((control.style & style::kVisible) != 0);
        widget->installEventFilter(this);
        if (control.id != kStaticId) {
            m_controls.emplace(control.id, widget);
        }
        ++index;
    }

    if (dialog.style & style::kSysMenu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("windowMenu"));
        QAction* close = m_menu->addAction(QStringLiteral("&Close\tAlt+F4"));
        close->setObjectName(QStringLiteral("sysCommand_%1").arg(kScClose));
        connect(close, &QAction::triggered, this, [this] { m_events.SysCommand(kScClose); });
    }
}

QWidget* DialogWindow::Build(const ControlTemplate& control,
                             const std::function<QIcon(int)>& icons) {
    const QString text = ToQt(control.text);
    const bool tabStop = (control.style & style::kTabStop) != 0;
    const Qt::FocusPolicy focus = tabStop ? Qt::StrongFocus : Qt::ClickFocus;
    const int id = control.id;
    switch (control.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setText((control.style & style::kSsNoPrefix) ? text : WithoutPrefix(text));
            label->setWordWrap(true);
            const std::uint32_t align = control.style & 0x3;
            label->setAlignment(Qt::AlignTop | (align == style::kSsCenter ? Qt::AlignHCenter
                                                : align == 2              ? Qt::AlignRight
                                                                          : Qt::AlignLeft));
            return label;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(this);
            label->setPixmap(icons(control.iconId).pixmap(kIconPixels, kIconPixels));
            return label;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(this);
            edit->setFrame((control.style & style::kBorder) != 0);
            edit->setMaxLength(std::numeric_limits<int>::max());  // no limit of the program's
            edit->setFocusPolicy(focus);
            connect(edit, &QLineEdit::textChanged, this,
                    [this, id] { m_events.Command(id, notify::kEditChange); });
            return edit;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, this);  // Qt reads "&" and "&&" alike
            button->setAutoDefault(true);                // a focused button takes Enter
            button->setDefault((control.style & 0xF) == style::kBsDefPushButton);
            button->setFocusPolicy(focus);
            connect(button, &QPushButton::clicked, this,
                    [this, id] { m_events.Command(id, notify::kClicked); });
            return button;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(text, this);
            box->setFocusPolicy(focus);
            connect(box, &QCheckBox::clicked, this,
                    [this, id] { m_events.Command(id, notify::kClicked); });
            return box;
        }
        case ControlKind::ListBox: {
            auto* view = new RowListView(this);
            auto* rows = new RowModel(view);
            view->setModel(rows);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setUniformItemSizes(true);  // sizes every row by the first: no pass over all
            view->setTextElideMode(Qt::ElideNone);
            view->setWordWrap(false);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setVerticalScrollBarPolicy(
                (control.style & style::kVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            if (!(control.style & style::kBorder)) {
                view->setFrameShape(QFrame::NoFrame);
            }
            view->setFocusPolicy(focus);
            // As the native list: a press that moves the selection and every release on a
            // row raise the notice, so clicking the highlighted row loads it too.
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, id] { Notify(id, notify::kSelChange); });
            connect(view, &QAbstractItemView::clicked, this,
                    [this, id] { Notify(id, notify::kSelChange); });
            m_rows.emplace(id, rows);
            return view;
        }
    }
    return new QWidget(this);
}

QWidget* DialogWindow::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

RowModel* DialogWindow::Rows(int id) const {
    const auto it = m_rows.find(id);
    return it == m_rows.end() ? nullptr : it->second;
}

void DialogWindow::AppendMenuItem(const QString& text, unsigned command) {
    m_menu->addSeparator();
    QAction* item = m_menu->addAction(text);
    item->setObjectName(QStringLiteral("sysCommand_%1").arg(command));
    connect(item, &QAction::triggered, this, [this, command] { m_events.SysCommand(command); });
}

void DialogWindow::ShowWindowMenu(const QPoint& globalPos) {
    if (m_menu != nullptr) {
        m_menu->popup(globalPos);
    }
}

void DialogWindow::FocusFirstTabStop() {
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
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

void DialogWindow::reject() { m_events.Command(kIdCancel, notify::kClicked); }

void DialogWindow::accept() { m_events.Command(kIdOk, notify::kClicked); }

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    // Reached when the focused control leaves Enter alone: a focused push button takes it.
    if (IsEnter(event)) {
        m_events.Command(kIdOk, notify::kClicked);
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    ShowWindowMenu(event->globalPos());
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_F1) {
        m_events.Help(IdOf(focusWidget()), mods != Qt::NoModifier);
        return true;
    }
    if ((key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) ||
        (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
        (key->key() == Qt::Key_Space && mods == Qt::AltModifier)) {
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

// The core drops the notices that its own changes raise.
void DialogWindow::Notify(int id, int code) { m_events.Command(id, code); }

int DialogWindow::IdOf(const QWidget* widget) const {
    for (; widget != nullptr && widget != this; widget = widget->parentWidget()) {
        const QVariant id = widget->property(kIdProperty);
        if (id.isValid()) {
            return id.toInt();
        }
    }
    return 0;
}

}  // namespace lv::qt
