#pragma once
// Builds a dialog's widgets from its template: the window's flags, font and size, and each
// control in template order at its place, with its text, styles and notices.

#include <QDialog>
#include <QIcon>
#include <QListView>
#include <functional>
#include <map>

#include "platform/dialog_template.h"

namespace lv::qt {

class RowModel;

// Each control widget carries its id in this property.
inline constexpr char kControlIdProperty[] = "lvControlId";

// A list that keeps exactly one selected row while it has rows: a click below the last row
// or a Ctrl+click or Ctrl+Space on the selected row leaves it selected.
class RowListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

struct BuiltControls {
    std::map<int, QWidget*> controls;  // by id; the static texts have none
    std::map<int, RowModel*> rows;     // each list's rows, by the list's id
};

// Where a control's notices go: its id and the notification.
using NoticeSink = std::function<void(int id, int code)>;

Qt::WindowFlags WindowFlagsOf(const DialogTemplate& dialog, const QWidget* owner);
// Sizes window for the template and fills it with the template's controls.
BuiltControls BuildControls(QDialog& window, const DialogTemplate& dialog,
                            const std::function<QIcon(int iconId)>& icons,
                            const NoticeSink& notice);

}  // namespace lv::qt
