#pragma once
// One run of the program for a test: a fresh current directory with a prepared
// sitelist.txt, a recording xdg-open first in PATH, the real Qt window driven from inside
// its modal loop, and helpers that find the window's widgets and answer its modal boxes.

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListView;

namespace lv::qttest {

// Sets and unsets environment variables while it lives, and then restores them.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void Set(const char* name, const QByteArray& value);
    void Unset(const char* name);

private:
    void Save(const char* name);
    struct Saved {
        QByteArray name;
        bool had;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

struct Record {
    QByteArray url, userName, password;
};
// The bytes of a store file holding these records, in this order.
QByteArray StoreBytes(const std::vector<Record>& records);

class Session {
public:
    // Recording: a recording xdg-open first in PATH. Missing: none anywhere. Desktop: the
    // desktop's own xdg-open with no desktop or display named, and a recording browser
    // (BROWSER), which is what Starts() then lists.
    enum class Opener { Recording, Missing, Desktop };
    // file: sitelist.txt's bytes; a null QByteArray leaves the directory without one.
    explicit Session(const QByteArray& file, Opener opener = Opener::Recording);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the program; body runs once its main window is on screen. Returns when the
    // program has ended, by the body's doing or, after a failed check, the fixture's.
    void Run(const std::function<void()>& body);

    QByteArray StoreFile() const;
    bool StoreExists() const;
    QString Dir() const { return m_dir.path(); }
    // The argument lists of every start of xdg-open (of the browser, with Desktop) so far.
    QList<QStringList> Starts() const;
    // The working directory of each of them, symbolic links resolved.
    QStringList StartDirs() const;
    // The program ended without the fixture closing its window.
    bool EndedByProgram() const { return !m_forced; }

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    QByteArray m_previousPath;
    QString m_log;
    QString m_dirLog;
    ScopedEnv m_env;
    bool m_forced = false;
};

// Runs action from inside the modal loop of the first window for which match holds, once
// it is the active modal window. Stops watching when destroyed.
class OnModal {
public:
    OnModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action);
    ~OnModal();
    OnModal(const OnModal&) = delete;
    OnModal& operator=(const OnModal&) = delete;
    bool Ran() const { return m_ran; }

private:
    QTimer m_timer;
    bool m_ran = false;
};

// Answers the next message box with one button, or with Esc for NoButton, and notes what it
// showed.
class BoxAnswer {
public:
    // The answers that are no button: Esc (NoButton) and Enter.
    static constexpr QMessageBox::StandardButton kEnter = QMessageBox::StandardButton(-1);
    explicit BoxAnswer(QMessageBox::StandardButton answer = QMessageBox::Ok);
    bool Seen() const { return m_watch.Ran(); }
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    // The button that Enter presses, whether it had the focus as the box opened, and Esc's.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool defaultHasFocus = false;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;

private:
    OnModal m_watch;
};

// The open dialog of a template (102 the main window, 100 the About box), or null.
QWidget* Dialog(int templateId);
QWidget* Main();
QWidget* Control(int id, QWidget* dialog = Main());
template <class T>
T* Ctl(int id, QWidget* dialog = Main()) {
    return qobject_cast<T*>(Control(id, dialog));
}
int IdOf(const QWidget* widget);
int FocusId();

// The user's hands.
void Type(int id, const QString& text);  // replaces a field's text, as a user would
void Click(int id, QWidget* dialog = Main());
void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton, bool twice = false,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Tabs from wherever the focus is until control id has it.
void TabTo(int id);

QStringList Rows();
int SelectedRow();
QString Text(int id);

}  // namespace lv::qttest
