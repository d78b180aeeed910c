/*
 * Runs the whole program inside a test: Session prepares a temporary folder with a store file and
 * a recording opener script, and Run starts the program there and drives it from timers. The
 * program's modal loops block the caller, so OnModal polls for a matching window and acts from
 * inside its loop; BoxAnswer builds on that for message boxes. The free functions find windows and
 * controls by object name and send them keys and clicks. A watchdog closes windows when a run
 * takes too long.
 */
#include "session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QPointer>
#include <QTest>

#include "app/lockvane_app.h"
#include "app/qt_tables.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "resource.h"

namespace lv::qttest {
namespace {

constexpr int kRunLimitMs = 30000;  // a run that takes longer is stuck on something unexpected

// Closes the topmost modal window without asking the program; true when there was one.
bool ForceCloseTop() {
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr) {
        return false;
    }
    if (auto* dialog = qobject_cast<QDialog*>(top)) {
        // Ends the dialog's loop with result 0, without the questions that a normal close might
        // raise.
        dialog->done(0);
    } else {
        top->hide();
    }
    return true;
}

// A missing file reads as empty, so a log that no script has written yet simply means no starts.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Writes each record as three lines ending in CR LF: address, user name, password. Two records
// therefore give six lines, with nothing between them.
QByteArray StoreBytes(const std::vector<Record>& records) {
    QByteArray bytes;
    for (const Record& r : records) {
        bytes += r.url + "\r\n" + r.userName + "\r\n" + r.password + "\r\n";
    }
    return bytes;
}

ScopedEnv::~ScopedEnv() {
    // Restored backwards: if a name was set twice, the first entry holds the original value and
    // has to be applied last.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->had) {
            qputenv(it->name.constData(), it->value);
        } else {
            qunsetenv(it->name.constData());
        }
    }
}

void ScopedEnv::Save(const char* name) {
    // Whether the variable existed is kept apart from its value, since an unset one and an empty
    // one both read as empty.
    m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
}

void ScopedEnv::Set(const char* name, const QByteArray& value) {
    Save(name);
    qputenv(name, value);
}

void ScopedEnv::Unset(const char* name) {
    Save(name);
    qunsetenv(name);
}

Session::Session(const QByteArray& file, Opener opener) {
    m_previousDir = QDir::currentPath();
    m_previousPath = qgetenv("PATH");
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    m_log = m_dir.filePath(QStringLiteral("xdg-open.log"));
    m_dirLog = m_dir.filePath(QStringLiteral("start-dirs.log"));
    const QString recorder = bin + (opener == Opener::Desktop ? "/browser" : "/xdg-open");
    if (opener != Opener::Missing) {
        QFile script(recorder);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >> '" + m_log.toLocal8Bit() +
                     "'\npwd -P >> '" + m_dirLog.toLocal8Bit() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (opener == Opener::Recording) {
        qputenv("PATH", bin.toLocal8Bit() + ":" + m_previousPath);
    } else if (opener == Opener::Missing) {
        qputenv("PATH", bin.toLocal8Bit());  // no opener anywhere
    } else {
        // xdg-open's generic way, which ends in BROWSER: no desktop to hand the address to.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DISPLAY",
                                 "WAYLAND_DISPLAY"}) {
            m_env.Unset(name);
        }
        m_env.Set("BROWSER", recorder.toLocal8Bit());
    }
    // A null array means no store file at all, while an empty but non-null one creates an empty
    // file.
    if (!file.isNull()) {
        QFile store(m_dir.filePath(QStringLiteral("sitelist.txt")));
        store.open(QIODevice::WriteOnly);
        store.write(file);
    }
    QDir::setCurrent(m_dir.path());
}

Session::~Session() {
    QDir::setCurrent(m_previousDir);
    qputenv("PATH", m_previousPath);
}

void Session::Run(const std::function<void()>& body) {
    // The executable's name gives the boxes' caption and the help file's path.
    lv::qt::QtPlatform platform(
        lv::kQtIcons, lv::kQtOpeners,
        QDir(m_dir.path()).filePath(QStringLiteral("sitelist")).toStdString());
    lv::SetPlatform(&platform);

    QElapsedTimer clock;
    clock.start();
    bool stuck = false;
    QTimer watchdog;
    watchdog.setInterval(100);
    // Checks every 100 ms. Once the limit has passed it reports the failure a single time, then
    // closes the top window on each tick, so that a stack of boxes unwinds one by one until the
    // program ends.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (clock.elapsed() < kRunLimitMs) {
            return;
        }
        if (!stuck) {
            stuck = true;
            QTest::qFail("the program did not end: an unexpected window stayed open", __FILE__,
                         __LINE__);
        }
        // ForceCloseTop has to stand first: with m_forced in front, the short circuit would stop
        // closing windows after the first one.
        m_forced = ForceCloseTop() || m_forced;
    });
    watchdog.start();

    // The body starts once the main window runs its loop: boxes of the start-up come first.
    OnModal start([](QWidget* w) { return w == Main(); },
                  [&](QWidget* main) {
                      if (QTest::qWaitForWindowExposed(main)) {
                          body();
                      } else {
                          QTest::qFail("the main window did not show", __FILE__, __LINE__);
                      }
                      // A body that returned early or forgot to close the program would leave the
                      // main loop running, so the remaining windows are closed and the run is
                      // marked as forced.
                      if (Main() != nullptr) {
                          m_forced = true;
                          while (ForceCloseTop()) {
                          }
                      }
                  });

    lv::CLockvaneApp app;
    // Blocks until the program ends; the watchdog and the body both run from timers inside its
    // loops. The platform is a local object, so it is withdrawn before it goes out of scope.
    lv::AfxWinMain();
    lv::SetPlatform(nullptr);
}

QByteArray Session::StoreFile() const {
    return ReadFile(m_dir.filePath(QStringLiteral("sitelist.txt")));
}

bool Session::StoreExists() const { return QFile::exists(m_dir.filePath("sitelist.txt")); }

QList<QStringList> Session::Starts() const {
    QList<QStringList> starts;
    // The closing NUL leaves one empty field at the end, which the i + 1 bound skips. For "2",
    // "a", "b", "" the loop reads the count 2, takes a and b, and stops at index 3. An empty log
    // gives a single empty field and so no starts.
    const QList<QByteArray> fields = ReadFile(m_log).split('\0');
    for (qsizetype i = 0; i + 1 < fields.size();) {
        const int count = fields[i++].toInt();
        QStringList arguments;
        for (int k = 0; k < count && i < fields.size(); ++k) {
            arguments << QString::fromLocal8Bit(fields[i++]);
        }
        starts << arguments;
    }
    return starts;
}

QStringList Session::StartDirs() const {
    return QString::fromLocal8Bit(ReadFile(m_dirLog)).split(u'\n', Qt::SkipEmptyParts);
}

OnModal::OnModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this, match, action] {
        QWidget* window = QApplication::activeModalWidget();
        if (m_ran || window == nullptr || !match(window)) {
            return;
        }
        // Set before the action runs, because the action may spin the event loop itself and must
        // not be entered a second time.
        m_ran = true;
        m_timer.stop();
        // The action often closes the window, which may destroy it; the guard then turns null
        // instead of dangling.
        QPointer<QWidget> guard(window);
        action(window);
        if (guard && guard->isVisible() && QTest::currentTestFailed()) {
            ForceCloseTop();  // a failed check: let the test go on
        }
    });
    m_timer.start();
}

OnModal::~OnModal() { m_timer.stop(); }

// Copies what the box shows before answering it, since the answer may destroy it. NoButton stands
// for Escape and kEnter for Return; any other value clicks that button. If the box has no such
// button, nothing is pressed and it stays open.
BoxAnswer::BoxAnswer(QMessageBox::StandardButton answer)
    : m_watch([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
              [this, answer](QWidget* w) {
                  auto* box = qobject_cast<QMessageBox*>(w);
                  caption = box->windowTitle();
                  text = box->text();
                  icon = box->icon();
                  buttons = box->standardButtons();
                  parent = box->parentWidget();
                  defaultButton = box->standardButton(box->defaultButton());
                  defaultHasFocus =
                      box->defaultButton() != nullptr && box->focusWidget() == box->defaultButton();
                  escapeButton = box->standardButton(box->escapeButton());
                  if (answer == QMessageBox::NoButton) {
                      QTest::keyClick(box, Qt::Key_Escape);
                  } else if (answer == kEnter) {
                      QTest::keyClick(box, Qt::Key_Return);
                  } else if (QAbstractButton* button = box->button(answer)) {
                      button->click();
                  }
              }) {}

// Hidden windows are passed over, so a closed dialog that still exists does not count as open.
QWidget* Dialog(int templateId) {
    const QString name = QStringLiteral("dialog_%1").arg(templateId);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

QWidget* Main() { return Dialog(IDD_LOCKVANE_DIALOG); }

QWidget* Control(int id, QWidget* dialog) {
    if (dialog == nullptr) {
        return nullptr;
    }
    return dialog->findChild<QWidget*>(QStringLiteral("control_%1").arg(id),
                                       Qt::FindDirectChildrenOnly);
}

// Climbs from the widget to its parents, because the focus may sit in an inner part of a control.
// From "control_1001" it cuts the first eight characters and returns 1001; without any such name
// the result is 0.
int IdOf(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (name.startsWith(QStringLiteral("control_"))) {
            return name.mid(8).toInt();
        }
    }
    return 0;
}

int FocusId() {
    QWidget* window = QApplication::activeModalWidget();
    return window != nullptr ? IdOf(window->focusWidget()) : 0;
}

// Clicks into the field and clears it before typing, so an empty text leaves the field empty.
void Type(int id, const QString& text) {
    auto* edit = Ctl<QLineEdit>(id);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
        } else {  // a key of another keyboard layout: what counts is the text it gives
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void Click(int id, QWidget* dialog) {
    QWidget* control = Control(id, dialog);
    if (control == nullptr) {
        QTest::qFail(qPrintable(QString("no control %1 to click").arg(id)), __FILE__, __LINE__);
        return;
    }
    QTest::mouseClick(control, Qt::LeftButton);
}

void ClickRow(int row, Qt::MouseButton button, bool twice, Qt::KeyboardModifiers modifiers) {
    auto* list = Ctl<QListView>(IDC_URL_LIST);
    // The row's rectangle is in the viewport's coordinates, and the viewport is also what receives
    // the mouse events of an item view.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    if (twice) {
        QTest::mouseDClick(list->viewport(), button, modifiers, at);
    } else {
        QTest::mouseClick(list->viewport(), button, modifiers, at);
    }
}

// Keys go to the window on top, as the window manager makes it the active one.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr) {
        QTest::qFail("no window takes keys", __FILE__, __LINE__);
        return;
    }
    QWidget* target = window->focusWidget();
    QTest::keyClick(target != nullptr ? target : window, key, modifiers);
}

// Gives up silently after 30 presses, so a caller that depends on the focus has to check it.
void TabTo(int id) {
    for (int i = 0; i < 30 && FocusId() != id; ++i) {
        Key(Qt::Key_Tab);
    }
}

QStringList Rows() {
    QStringList rows;
    const QAbstractItemModel* model = Ctl<QListView>(IDC_URL_LIST)->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        rows << model->index(i, 0).data().toString();
    }
    return rows;
}

int SelectedRow() {
    // Without a selection the result is -1; with several rows selected it is the first one in the
    // model's list, which need not be the topmost.
    const QModelIndexList selected =
        Ctl<QListView>(IDC_URL_LIST)->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QString Text(int id) { return Ctl<QLineEdit>(id)->text(); }

}  // namespace lv::qttest
