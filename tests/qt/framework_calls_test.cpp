// The framework's calls that the window makes of the Qt backend (the window menu's insert,
// Ctrl+letter shortcuts, one-shot timers, the file dialogs, whether the clipboard still holds
// what was placed), through a small dialog of the test's own.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "session.h"
#include "suites.h"

namespace {

using namespace lv;

// The framework's calls are made from inside a small modal dialog, either by its init callback
// while the window is being set up or by a body that RunProbe starts once the window is active.
// Synthetic keys and clicks then drive the window, the dialog records the timer, shortcut and
// system messages that come back, and the checks compare the recorded ids in order. The clipboard
// test needs no dialog and asks the platform object directly. A fresh platform is installed before
// each test row and withdrawn before it is destroyed.
constexpr int kProbeId = 900;
constexpr int kFieldId = 1001;
constexpr int kButtonId = 1002;
constexpr unsigned kAboutCommand = 0x0010;
constexpr unsigned kGenerateCommand = 0x0020;
constexpr unsigned kSeparatorCommand = 0x0030;
constexpr int kShortcutCommand = 4242;

// The dialog offers two places for the focus because a shortcut has to work from a text field,
// which takes letters itself, as well as from a button.
constexpr ControlTemplate kProbeControls[] = {
    {ControlKind::Edit, kFieldId, "", 7, 7, 120, 12,
     style::kChild | style::kVisible | style::kBorder | style::kTabStop | style::kEsAutoHScroll},
    {ControlKind::Button, kButtonId, "Button", 7, 24, 50, 14,
     style::kChild | style::kVisible | style::kTabStop | style::kBsPushButton},
};
constexpr DialogTemplate kProbe{
    kProbeId,
    "Probe",
    0,
    0,
    140,
    46,
    style::kPopup | style::kVisible | style::kCaption | style::kSysMenu | style::kDsSetFont,
    0,
    {"Verdana", 8, 400, false, 0},
    kProbeControls};

// A dialog that notes the messages that the calls under test raise, and takes them.
class ProbeDialog : public CDialog {
public:
    explicit ProbeDialog(std::function<void(ProbeDialog&)> init = {})
        : CDialog(kProbe), m_init(std::move(init)) {}

    std::vector<Message> heard;

    // Returns the ids of one kind of message in the order of arrival, repeats included, so a timer
    // that fired twice shows up twice. The list is empty while none has come.
    std::vector<int> Heard(unsigned message) const {
        std::vector<int> ids;
        for (const Message& m : heard) {
            if (m.message == message) {
                ids.push_back(m.id);
            }
        }
        return ids;
    }

protected:
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        // A dialog made without a callback holds an empty std::function, and calling that would
        // throw.
        if (m_init) {
            m_init(*this);
        }
        return true;
    }
    // Records and takes timers, shortcut commands and system commands, and leaves the rest to the
    // framework. An ordinary button press carries another notification code, so
    // Heard(msg::kCommand) lists shortcuts alone. Close is left out, so it is neither recorded nor
    // kept from its normal handling.
    bool OnWndMsg(const Message& m, std::intptr_t&) override {
        const bool ours = m.message == msg::kTimer ||
                          (m.message == msg::kCommand && m.code == notify::kShortcut) ||
                          (m.message == msg::kSysCommand && m.id != static_cast<int>(kScClose));
        if (ours) {
            heard.push_back(m);
        }
        return ours;
    }

private:
    std::function<void(ProbeDialog&)> m_init;
};

// The 900 in the object name has to agree with kProbeId. The result is null while another window,
// such as a file dialog, is modal above the probe.
QWidget* ProbeWindow() {
    QWidget* window = QApplication::activeModalWidget();
    return window != nullptr && window->objectName() == QStringLiteral("dialog_900") ? window
                                                                                     : nullptr;
}

// Runs the dialog; body runs inside its modal loop once it is the active window.
void RunProbe(ProbeDialog& dialog, const std::function<void(QWidget*)>& body) {
    // The watcher has to exist before DoModal, which blocks until the dialog ends; its timer then
    // fires inside the modal loop.
    lv::qttest::OnModal run([](QWidget* w) { return w == ProbeWindow(); },
                            [&](QWidget* window) {
                                if (QTest::qWaitForWindowActive(window)) {
                                    body(window);
                                } else {
                                    QTest::qFail("the probe did not show", __FILE__, __LINE__);
                                }
                                // A failed QVERIFY in body returns from body alone, so this line
                                // is still reached and the modal loop ends after a failure too.
                                dialog.EndDialog(kIdCancel);
                            });
    dialog.DoModal();
    QVERIFY(run.Ran());
}

// What a person does in Qt's file dialog: the filter chosen first, the name typed, Enter.
void FillFileDialog(QWidget* box, int filter, const QString& typed) {
    // A negative filter leaves the preselected one. Otherwise Down is pressed once per step, so
    // going from index 0 to 2 takes two presses. The loop cannot move upwards: a target above the
    // current entry fails the comparison below.
    if (filter >= 0) {
        auto* types = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types != nullptr);
        types->setFocus();
        for (int i = types->currentIndex(); i < filter; ++i) {
            QTest::keyClick(types, Qt::Key_Down);
        }
        QCOMPARE(types->currentIndex(), filter);
    }
    auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setFocus();
    // Selecting the whole field first makes the typed text replace whatever name the dialog
    // proposed.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    // In one key's text, as an input method or a paste gives it: typed a key at a time, a
    // path's every '/' moves the dialog into that folder and the completion adds its guesses.
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, typed, Qt::NoModifier);
    // The name's completion list, where it opened over the field, takes the key first.
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup != nullptr ? popup : name, Qt::Key_Return);
}

// The data rows refer to these filters by position: 0 is CSV, 1 is XML and 2 is all files. The
// name becomes the object name by which the tests recognise the dialog when it opens.
FileDialogOptions DialogOptions(const char* name) {
    FileDialogOptions options;
    options.title = "Choose";
    options.filters = {
        {"CSV files (*.csv)", "*.csv"}, {"KeePass XML (*.xml)", "*.xml"}, {"All files", "*.*"}};
    options.defaultExtension = "csv";
    options.name = name;
    return options;
}

// Replaces the clipboard's content in the order open, empty, place, close. A failed step returns
// from this helper but not from the test that called it, which goes on to its own checks.
void PlaceOnClipboard(Clipboard& clipboard, const char* text) {
    QVERIFY(clipboard.Open(nullptr));
    QVERIFY(clipboard.Empty());
    QVERIFY(clipboard.Place(text, true));
    QVERIFY(clipboard.Close());
}

}  // namespace

// Lets a vector of ids travel through the test data table as a column type.
Q_DECLARE_METATYPE(std::vector<int>)

class FrameworkCallsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void timers();
    void shortcut_data();
    void shortcut();
    void systemMenuInsert();
    void fileDialogs_data();
    void fileDialogs();
    void fileDialogCancel();
    void clipboardHoldsLastPlaced_data();
    void clipboardHoldsLastPlaced();

private:
    // Owned here; SetPlatform receives a plain pointer, so the object has to outlive its
    // registration.
    std::unique_ptr<lv::qt::QtPlatform> m_platform;
};

void FrameworkCallsTest::init() {
    m_platform = std::make_unique<lv::qt::QtPlatform>();
    SetPlatform(m_platform.get());
}

void FrameworkCallsTest::cleanup() {
    // Withdrawn before the reset, so that the global pointer never refers to a destroyed platform.
    SetPlatform(nullptr);
    m_platform.reset();
}

void FrameworkCallsTest::timers() {
    // Only the order counts: a timer that fired again, or after its stop, or at its first
    // time after a restart, would show in it.
    ProbeDialog dialog([](ProbeDialog& d) {
        // Timer 2 is stopped before it can fire, and timer 4 is moved from 10 ms to 400 ms. That
        // leaves 1 at 50 ms, 3 at 250 ms and 4 at 400 ms, hence the expected order 1, 3, 4.
        d.StartTimer(1, 50);
        d.StartTimer(2, 10);
        d.StopTimer(2);
        d.StopTimer(7);  // never started: nothing happens
        d.StartTimer(4, 10);
        d.StartTimer(4, 400);  // moved on
        d.StartTimer(3, 250);
    });
    RunProbe(dialog, [&](QWidget*) {
        // Timer 4 is due last, so its arrival ends the wait. The emptiness test comes first
        // because back() on an empty vector is undefined.
        QTRY_VERIFY_WITH_TIMEOUT(
            !dialog.Heard(msg::kTimer).empty() && dialog.Heard(msg::kTimer).back() == 4, 10000);
        QCOMPARE(dialog.Heard(msg::kTimer), (std::vector<int>{1, 3, 4}));
    });
}

// Each row names the control with the focus, the key with its modifiers, and the commands that
// must result. Ctrl alone with G raises the command; an added Shift or Alt makes it a different
// key, and the list stays empty.
void FrameworkCallsTest::shortcut_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<std::vector<int>>("commands");
    const int ctrl = Qt::ControlModifier;
    const std::vector<int> raised{kShortcutCommand};
    QTest::newRow("Ctrl+G in the field") << kFieldId << int(Qt::Key_G) << ctrl << raised;
    QTest::newRow("Ctrl+G on the button") << kButtonId << int(Qt::Key_G) << ctrl << raised;
    QTest::newRow("Ctrl+Shift+G: another key")
        << kFieldId << int(Qt::Key_G) << (ctrl | int(Qt::ShiftModifier)) << std::vector<int>{};
    QTest::newRow("Ctrl+Alt+G: another key")
        << kFieldId << int(Qt::Key_G) << (ctrl | int(Qt::AltModifier)) << std::vector<int>{};
    QTest::newRow("G alone: typed") << kFieldId << int(Qt::Key_G) << 0 << std::vector<int>{};
    QTest::newRow("Ctrl+H: no shortcut")
        << kFieldId << int(Qt::Key_H) << ctrl << std::vector<int>{};
}

void FrameworkCallsTest::shortcut() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(std::vector<int>, commands);
    // Registered as a lower-case letter, while Qt::Key_G stands for the key whatever the case, so
    // the rows also show that the two are matched.
    ProbeDialog dialog([](ProbeDialog& d) { d.AddShortcut('g', kShortcutCommand); });
    RunProbe(dialog, [&](QWidget* window) {
        QWidget* control = lv::qttest::Control(focus, window);
        QVERIFY(control != nullptr);
        control->setFocus();
        QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Lets anything still queued arrive before the comparison, which matters most for the rows
        // that expect no command.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.Heard(msg::kCommand), commands);
    });
}

// Builds the window menu from the init callback, then opens it with Alt+Space and chooses an item
// with the mouse. The answers are collected outside the dialog, because the callback does not run
// until DoModal has started.
void FrameworkCallsTest::systemMenuInsert() {
    std::vector<bool> answers;
    ProbeDialog dialog([&](ProbeDialog& d) {
        answers.push_back(d.AppendSystemMenu("&About Probe...", kAboutCommand));
        answers.push_back(d.InsertSystemMenu("", kSeparatorCommand, kAboutCommand));
        answers.push_back(d.InsertSystemMenu("&Generate", kGenerateCommand, kAboutCommand));
        answers.push_back(d.InsertSystemMenu("x", 0x40, 0x99));      // no such item
        answers.push_back(d.InsertSystemMenu("x", 0x40, kScClose));  // nothing in front of it
    });
    RunProbe(dialog, [&](QWidget* window) {
        // The last two inserts have to be refused: 0x99 names no item, and Close does not accept
        // one in front of it. The list of five items further down shows that neither left an "x"
        // in the menu.
        QCOMPARE(answers, (std::vector<bool>{true, true, true, false, false}));
        QTest::keyClick(window->focusWidget(), Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList items;
        for (const QAction* item : menu->actions()) {
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        QCOMPARE(items, (QStringList{"&Close\tAlt+F4", "-", "&Generate", "-", "&About Probe..."}));
        QAction* generate = menu->actions().at(2);
        // The click goes to the item's centre in the menu's own coordinates, so the command takes
        // the same way as a user's choice.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(generate).center());
        QTRY_COMPARE(dialog.Heard(msg::kSysCommand), (std::vector<int>{int(kGenerateCommand)}));
    });
}

void FrameworkCallsTest::fileDialogs_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("filter");  // chosen before typing; -1 leaves the first
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");  // in the folder
    QTest::addColumn<int>("chosenFilter");
    QTest::newRow("open a file by its name") << false << -1 << "export.csv"
                                             << "export.csv" << 0;
    QTest::newRow("open with another filter") << false << 1 << "export.xml"
                                              << "export.xml" << 1;
    // The typed "new" has no extension, so the default "csv" is added and the result is "new.csv".
    // In the last row "plain.txt" brings its own extension and stays as it is.
    QTest::newRow("save: the extension added") << true << -1 << "new"
                                               << "new.csv" << 0;
    QTest::newRow("save over a file: no question") << true << 1 << "export.xml"
                                                   << "export.xml" << 1;
    QTest::newRow("save: the last filter") << true << 2 << "plain.txt"
                                           << "plain.txt" << 2;
}

// Creates two empty files, opens the file dialog from the probe's modal loop and fills it in
// through a second watcher. Both files exist beforehand so that the open rows find something and
// the save over export.xml meets an existing file.
void FrameworkCallsTest::fileDialogs() {
    QFETCH(bool, save);
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(int, chosenFilter);
    QTemporaryDir folder;
    for (const char* name : {"export.csv", "export.xml"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const char* name = save ? "exportDialog" : "importDialog";
    ChosenFile result;
    QWidget* owner = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    ProbeDialog dialog;
    RunProbe(dialog, [&](QWidget* window) {
        lv::qttest::OnModal fill(
            [&](QWidget* w) { return w->objectName() == QString::fromLatin1(name); },
            [&](QWidget* box) {
                // Noted while the box is open and compared after the call, when the box may
                // already be gone.
                owner = box->parentWidget();
                modality = box->windowModality();
                FillFileDialog(box, filter, folder.filePath(typed));
            });
        const FileDialogOptions options = DialogOptions(name);
        result = save ? dialog.AskSaveFile(options) : dialog.AskOpenFile(options);
        QVERIFY(fill.Ran());
        QCOMPARE(owner, window);
        QCOMPARE(modality, Qt::WindowModal);
    });
    QCOMPARE(QString::fromStdString(result.path), folder.filePath(chosen));
    QCOMPARE(result.filter, chosenFilter);
}

void FrameworkCallsTest::fileDialogCancel() {
    // Starts with a filled result, so that the final check fails unless the cancelled call really
    // hands back an empty one.
    ChosenFile result{"before", 5};
    ProbeDialog dialog;
    RunProbe(dialog, [&](QWidget*) {
        lv::qttest::OnModal cancel([](QWidget* w) { return w->objectName() == "importDialog"; },
                                   [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
        result = dialog.AskOpenFile(DialogOptions("importDialog"));
        QVERIFY(cancel.Ran());
    });
    QVERIFY(!result);
}

void FrameworkCallsTest::clipboardHoldsLastPlaced_data() {
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("holds");
    QTest::newRow("nothing since") << "" << true;
    QTest::newRow("emptied by this program") << "empty" << false;
    // The text is identical to the one placed, so comparing contents would answer true; the
    // expected false shows that who placed it is what counts.
    QTest::newRow("the same text copied again in this program") << "setText" << false;
    QTest::newRow("another program copies") << "xclip" << false;
}

void FrameworkCallsTest::clipboardHoldsLastPlaced() {
    QFETCH(QString, after);
    QFETCH(bool, holds);
    const bool x11 = QGuiApplication::platformName() == "xcb";
    if (after == "xclip" && !x11) {
        QSKIP("another program's copy needs an X server: run under Xvfb");
    }
    Clipboard& clipboard = m_platform->GetClipboard();
    // This platform object has placed nothing yet, so the answer must be false whatever the
    // clipboard holds from earlier.
    QVERIFY(!clipboard.HoldsLastPlaced());
    PlaceOnClipboard(clipboard, "secret-1");
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("secret-1"));
    QVERIFY(clipboard.HoldsLastPlaced());
    QProcess other;
    if (after == "empty") {
        QVERIFY(clipboard.Open(nullptr));
        QVERIFY(clipboard.Empty());
        QVERIFY(clipboard.Close());
    } else if (after == "setText") {
        QGuiApplication::clipboard()->setText(QStringLiteral("secret-1"));
    } else if (after == "xclip") {
        // In the foreground, so that it stays this test's child, serving the selection.
        other.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard"});
        QVERIFY(other.waitForStarted());
        other.write("secret-1");  // the same text: only the owner tells them apart
        // Ends the program's input, which tells it that the text is complete.
        other.closeWriteChannel();
    }
    // Polled, because the news that another process took the clipboard arrives through the event
    // loop.
    QTRY_COMPARE(clipboard.HoldsLastPlaced(), holds);
    // In the foreground the other program keeps running to serve its text, so it is ended here and
    // waited for.
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
}

LV_QT_SUITE(FrameworkCallsTest)
#include "framework_calls_test.moc"
