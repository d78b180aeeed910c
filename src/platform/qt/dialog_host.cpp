/*
 * Runs one dialog's Qt window modally and translates both ways between the core's CDialog and the
 * widgets. RunModal builds the window, lets the dialog initialise it, then blocks until End closes
 * it. In between, core calls look up a control or row model by id through m_window, and the
 * private event methods turn the window's input into messages for m_dialog. m_window exists just
 * for the length of RunModal; outside it, calls on controls do nothing or give an empty, false,
 * zero or -1 answer. m_written keeps the bytes put into controls, so that unchanged text reads
 * back exactly.
 */
#include "platform/qt/dialog_host.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "platform/qt/file_dialog.h"
#include "platform/qt/local_text.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/row_model.h"

namespace lv::qt {
namespace {

// Covers the widget kinds that carry a text here; another widget, such as a list, gives an empty
// string.
QString TextOf(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    return {};
}

void SetTextOf(QWidget* widget, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    }
}

}  // namespace

QtDialogHost::QtDialogHost(QtPlatform& platform, CDialog& dialog, QtDialogHost* owner)
    : m_platform(platform), m_dialog(dialog), m_owner(owner) {}

QtDialogHost::~QtDialogHost() = default;

std::intptr_t QtDialogHost::RunModal() {
    // An owner that is not running has no window, and the new window then gets no parent.
    QWidget* owner = m_owner != nullptr ? m_owner->Window() : nullptr;
    // WindowEvents is a private base, so the conversion has to happen here, inside the class;
    // make_unique could not convert a QtDialogHost itself.
    WindowEvents& events = *this;
    m_window = std::make_unique<DialogWindow>(m_dialog.Template(), owner, events,
                                              [this](int id) { return m_platform.Icon(id); });
    // Reset before HandleInit, because the dialog may call End from there, and a flag set by an
    // earlier run would be taken for this one's.
    m_ended = false;
    m_result = -1;
    const bool focusFirst = m_dialog.HandleInit();
    // An End during HandleInit has called done on a window not yet shown. exec must then be
    // skipped: it would show the window and wait for another End.
    if (!m_ended) {
        if (focusFirst) {
            m_window->FocusFirstTabStop();
        }
        m_window->exec();  // returns once End has been called, and not before
    }
    m_window.reset();
    // A later run has new controls, whose texts must not be matched against these.
    m_written.clear();
    return m_result;
}

// The result travels in m_result; the code given to done is not used. done leaves exec without
// passing through reject, which DialogWindow overrides to send the cancel command and would only
// ask the core again.
void QtDialogHost::End(std::intptr_t result) {
    m_result = result;
    m_ended = true;
    if (m_window) {
        m_window->done(QDialog::Rejected);
    }
}

// Gives the stored bytes while the control shows what it showed right after SetItemText, else
// converts the present text. After a write of "abc" that the user edits to "abd", the read
// converts "abd"; edited back to "abc", it returns the stored bytes again.
std::string QtDialogHost::GetItemText(int id) const {
    const QWidget* control = m_window ? m_window->Control(id) : nullptr;
    if (control == nullptr) {
        return {};
    }
    const QString text = TextOf(control);
    const auto it = m_written.find(id);
    if (it != m_written.end() && it->second.shown == text) {
        return it->second.bytes;
    }
    return FromQt(text);
}

void QtDialogHost::SetItemText(int id, std::string_view text) {
    QWidget* control = m_window ? m_window->Control(id) : nullptr;
    if (control == nullptr) {
        return;
    }
    SetTextOf(control, ToQt(text));
    // The text is read back from the widget because the widget may alter it, as a line edit with a
    // maximum length cuts it; the uncut string would then never match in GetItemText.
    m_written[id] = {std::string(text), TextOf(control)};
}

bool QtDialogHost::IsChecked(int id) const {
    const auto* button =
        qobject_cast<const QAbstractButton*>(m_window ? m_window->Control(id) : nullptr);
    return button != nullptr && button->isChecked();
}

// Changes the display alone: GetItemText still reads the real text.
void QtDialogHost::SetMasked(int id, bool masked) {
    if (auto* edit = qobject_cast<QLineEdit*>(m_window ? m_window->Control(id) : nullptr)) {
        edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    }
}

// Null without a window, for an unknown id and for a control that is no list, so callers must
// check.
RowListView* QtDialogHost::List(int id) const {
    return qobject_cast<RowListView*>(m_window ? m_window->Control(id) : nullptr);
}

void QtDialogHost::ListInsert(int id, int index, std::string_view text) {
    if (RowModel* rows = m_window ? m_window->Rows(id) : nullptr) {
        rows->Insert(index, text);
    }
}

void QtDialogHost::ListDelete(int id, int index) {
    if (RowModel* rows = m_window ? m_window->Rows(id) : nullptr) {
        rows->Remove(index);
    }
}

void QtDialogHost::ListReset(int id, const RowSource& source) {
    if (RowModel* rows = m_window ? m_window->Rows(id) : nullptr) {
        rows->Reset(source);
    }
}

void QtDialogHost::ListSetSource(int id, const RowSource* source) {
    if (RowModel* rows = m_window ? m_window->Rows(id) : nullptr) {
        rows->SetSource(source);
    }
}

int QtDialogHost::ListGetCurSel(int id) const {
    const RowListView* view = List(id);
    if (view == nullptr) {
        return -1;
    }
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void QtDialogHost::ListSetCurSel(int id, int index) {
    RowListView* view = List(id);
    if (view == nullptr) {
        return;
    }
    const QModelIndex row = view->model()->index(index, 0);
    // An index out of range, such as -1, has no model index and clears the selection.
    if (!row.isValid()) {
        view->selectionModel()->clearSelection();
        return;
    }
    view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(row, QAbstractItemView::EnsureVisible);
}

int QtDialogHost::ListGetCount(int id) const {
    const RowModel* rows = m_window ? m_window->Rows(id) : nullptr;
    return rows != nullptr ? rows->Count() : 0;
}

std::string QtDialogHost::ListGetText(int id, int index) const {
    const RowModel* rows = m_window ? m_window->Rows(id) : nullptr;
    return rows != nullptr ? rows->Text(index) : std::string();
}

// AppendMenuItem uses the window's menu without a check, and the menu exists just when the
// template has kSysMenu, so the style is tested first.
bool QtDialogHost::AppendSystemMenu(std::string_view text, unsigned command) {
    if (!m_window || !(m_dialog.Template().style & style::kSysMenu)) {
        return false;
    }
    m_window->AppendMenuItem(ToQt(text), command);
    return true;
}

bool QtDialogHost::InsertSystemMenu(std::string_view text, unsigned command, unsigned before) {
    return m_window && m_window->InsertMenuItem(ToQt(text), command, before);
}

void QtDialogHost::AddShortcut(char letter, int command) {
    if (m_window) {
        m_window->AddShortcut(letter, command);
    }
}

void QtDialogHost::StartTimer(unsigned timer, unsigned milliseconds) {
    if (m_window) {
        m_window->StartTimer(timer, milliseconds);
    }
}

void QtDialogHost::StopTimer(unsigned timer) {
    if (m_window) {
        m_window->StopTimer(timer);
    }
}

ChosenFile QtDialogHost::AskOpenFile(const FileDialogOptions& options) {
    return AskOpenFileName(m_window.get(), options);
}

ChosenFile QtDialogHost::AskSaveFile(const FileDialogOptions& options) {
    return AskSaveFileName(m_window.get(), options);
}

void QtDialogHost::SetIcon(IconHandle icon, bool) {
    if (m_window) {
        m_window->setWindowIcon(m_platform.IconOf(icon));  // one icon carries every size
    }
}

// ShowMessageBox takes the caption before the text, the reverse of the order here.
int QtDialogHost::MessageBox(std::string_view text, std::string_view caption, unsigned type) {
    return ShowMessageBox(m_window.get(), caption, text, type);
}

bool QtDialogHost::IsIconic() const { return m_window && m_window->isMinimized(); }

// A minimised window is not drawn on X11 or Wayland: the taskbar shows its icon instead.
void QtDialogHost::PaintIconic(IconHandle, const std::function<Point(Size, Size)>&) {}

void QtDialogHost::EndSession() {
    std::intptr_t result = 0;
    // The answer to the query is not looked at: the end message follows in either case.
    m_dialog.HandleMessage({msg::kQueryEndSession}, result);
    m_dialog.HandleMessage({msg::kEndSession, 1, 0}, result);
}

void QtDialogHost::SaveSession() {
    std::intptr_t result = 0;
    m_dialog.HandleMessage({msg::kSaveSession}, result);
}

// The dialog may call End while it handles this. That only hides the window; RunModal destroys it
// later, so the widget that sent the notice outlives the call.
void QtDialogHost::Command(int id, int code) {
    std::intptr_t result = 0;
    m_dialog.HandleMessage({msg::kCommand, id, code}, result);
}

// The dialog gets the command first, and the default applies only if it leaves it unhandled. The
// mask makes a close command count even with bits set outside it.
void QtDialogHost::SysCommand(unsigned command) {
    std::intptr_t result = 0;
    const bool handled =
        m_dialog.HandleMessage({msg::kSysCommand, static_cast<int>(command), 0}, result);
    if (!handled && (command & kScCommandMask) == kScClose && m_window) {
        m_window->close();  // the default: a close request, which becomes the cancel command
    }
}

void QtDialogHost::Timer(unsigned timer) {
    std::intptr_t result = 0;
    m_dialog.HandleMessage({msg::kTimer, static_cast<int>(timer), 0}, result);
}

void QtDialogHost::Help(int controlId, bool modifierDown) {
    const HelpInfo info{controlId, modifierDown};
    Message m{msg::kHelp, 0, 0};
    // The message points at a local, so a handler may read it during the call but must not keep
    // the pointer.
    m.help = &info;
    std::intptr_t result = 0;
    m_dialog.HandleMessage(m, result);
}

}  // namespace lv::qt
