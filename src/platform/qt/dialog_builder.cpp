#include "platform/qt/dialog_builder.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "platform/qt/dialog_units.h"
#include "platform/qt/local_text.h"
#include "platform/qt/row_model.h"
#include "platform/win_types.h"

namespace lv::qt {
namespace {

constexpr int kStaticId = -1;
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

QWidget* Build(QDialog& window, const ControlTemplate& control,
               const std::function<QIcon(int)>& icons, const NoticeSink& notice,
               BuiltControls& built) {
    const QString text = ToQt(control.text);
    const bool tabStop = (control.style & style::kTabStop) != 0;
    const Qt::FocusPolicy focus = tabStop ? Qt::StrongFocus : Qt::ClickFocus;
    const int id = control.id;
    switch (control.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(&window);
            label->setTextFormat(Qt::PlainText);
            label->setText((control.style & style::kSsNoPrefix) ? text : WithoutPrefix(text));
            label->setWordWrap(true);
            const std::uint32_t align = control.style & style::kSsTypeMask;
            label->setAlignment(Qt::AlignTop | (align == style::kSsCenter  ? Qt::AlignHCenter
                                                : align == style::kSsRight ? Qt::AlignRight
                                                                           : Qt::AlignLeft));
            return label;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(&window);
            label->setPixmap(icons(control.iconId).pixmap(kIconPixels, kIconPixels));
            return label;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(&window);
            edit->setFrame((control.style & style::kBorder) != 0);
            edit->setMaxLength(std::numeric_limits<int>::max());  // no limit of the program's
            edit->setFocusPolicy(focus);
            QObject::connect(edit, &QLineEdit::textChanged, &window,
                             [notice, id] { notice(id, notify::kEditChange); });
            return edit;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, &window);  // Qt reads "&" and "&&" alike
            button->setAutoDefault(true);                   // a focused button takes Enter
            button->setDefault((control.style & style::kBsTypeMask) == style::kBsDefPushButton);
            button->setFocusPolicy(focus);
            QObject::connect(button, &QPushButton::clicked, &window,
                             [notice, id] { notice(id, notify::kClicked); });
            return button;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(text, &window);
            box->setFocusPolicy(focus);
            QObject::connect(box, &QCheckBox::clicked, &window,
                             [notice, id] { notice(id, notify::kClicked); });
            return box;
        }
        case ControlKind::ListBox: {
            auto* view = new RowListView(&window);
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
            QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged,
                             &window, [notice, id] { notice(id, notify::kSelChange); });
            QObject::connect(view, &QAbstractItemView::clicked, &window,
                             [notice, id] { notice(id, notify::kSelChange); });
            built.rows.emplace(id, rows);
            return view;
        }
    }
    return new QWidget(&window);
}

}  // namespace

Qt::WindowFlags WindowFlagsOf(const DialogTemplate& dialog, const QWidget* owner) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialog.style & style::kSysMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    // An owned dialog stays with its owner; the others get a taskbar entry of their own.
    const bool ownEntry = owner == nullptr || (dialog.exStyle & style::kExAppWindow) != 0;
    return flags | (ownEntry ? Qt::Window : Qt::Dialog);
}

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

BuiltControls BuildControls(QDialog& window, const DialogTemplate& dialog,
                            const std::function<QIcon(int)>& icons, const NoticeSink& notice) {
    window.setFont(DialogFont(dialog.font));
    const BaseUnits base = MeasureBaseUnits(window.font());
    window.setFixedSize(ToPixels(base, 0, 0, dialog.cx, dialog.cy).size());
    BuiltControls built;

    int index = 0;
    QLabel* label = nullptr;  // the static text just before the control, if it was one
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = Build(window, control, icons, notice, built);
        if (const std::string_view name = dialog.NameOf(control.id); !name.empty()) {
            widget->setAccessibleName(ToQt(name));
            if (label != nullptr) {
                label->setBuddy(widget);  // the screen reader's label-for and labelled-by
            }
        }
        label = control.kind == ControlKind::Static ? static_cast<QLabel*>(widget) : nullptr;
        widget->setObjectName(control.id == kStaticId
                                  ? QStringLiteral("static_%1").arg(index)
                                  : QStringLiteral("control_%1").arg(control.id));
        widget->setProperty(kControlIdProperty, control.id);
        QRect place = ToPixels(base, control.x, control.y, control.cx, control.cy);
        if (control.kind == ControlKind::Icon) {
            place.setSize({kIconPixels, kIconPixels});  // an icon static takes the icon's size
        }
        widget->setGeometry(place);
        widget->setVisible((control.style & style::kVisible) != 0);
        if (control.id != kStaticId) {
            built.controls.emplace(control.id, widget);
        }
        ++index;
    }

    return built;
}

}  // namespace lv::qt
