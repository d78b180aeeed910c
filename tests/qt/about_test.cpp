// The About box, its help, and F1 in the main window.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "resource.h"
#include "session.h"
#include "ui/templates.h"
#include "ui/texts.h"

#include "suites.h"
#include "window_helpers.h"

using namespace lv::qttest;

// Drives the program's windows through whole sessions with clicks and keys, and checks what is
// shown and what is started outside. Each test builds a session on the list kThree and does its
// work inside the function given to Run. Checks on the About box sit in a handler set up before
// the box is opened; the test then waits until that handler has run. Cancel in the main window
// comes last in the About box tests, once the box is gone.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: it calls the one ending in _data first, then runs its
    // partner once for each row, so both names must change together.
    void aboutBox_data();
    void aboutBox();
    void aboutHelp_data();
    void aboutHelp();
    void help_data();
    void help();
};

void AboutTest::aboutBox_data() {
    QTest::addColumn<QString>("close");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("close box") << "close box";
    QTest::newRow("window menu's Close") << "window menu's Close";
}

// One row for each way to close the box. A failed QCOMPARE or QVERIFY returns only from the lambda
// it stands in, not from the whole test.
void AboutTest::aboutBox() {
    QFETCH(QString, close);
    Session session(kThree);
    session.Run([&] {
        OnModal about(IsAbout, [&](QWidget* box) {
            QCOMPARE(box->windowType(), Qt::Dialog);  // owned: no taskbar entry of its own
            QCOMPARE(box->parentWidget(), Main());
            auto label = [box](int i) {
                return box->findChild<QLabel*>(QString("static_%1").arg(i));
            };
            QVERIFY(!label(0)->pixmap().isNull());
            QCOMPARE(label(1)->text(), "Lockvane Version " LV_VERSION);
            QCOMPARE(label(2)->text(), Q(lv::kMakerNotice));
            QCOMPARE(label(5)->text(), Q(lv::kAboutText));
            QCOMPARE(FocusId(), lv::kIdOk);

            // The first start is awaited before the second click, so two equal entries show that
            // each click starts the page once and that the box stays usable in between.
            Click(IDC_MAKER_PAGE, box);
            QTRY_COMPARE(session.Starts().size(), 1);
            Click(IDC_MAKER_PAGE, box);
            QTRY_COMPARE(session.Starts(),
                         (QList<QStringList>{{lv::kMakerPage}, {lv::kMakerPage}}));
            QVERIFY(Dialog(IDD_ABOUTBOX) != nullptr);
            // The focus goes back to OK after the clicks on the other control, so that Return acts
            // from OK.
            TabTo(lv::kIdOk);

            if (close == "OK") {
                Click(lv::kIdOk, box);
            } else if (close == "Esc") {
                Key(Qt::Key_Escape);
            } else if (close == "Enter") {
                Key(Qt::Key_Return);
            } else if (close == "close box") {
                box->windowHandle()->close();
            } else {
                OpenWindowMenu(MenuWay::ShiftF10);
                QTRY_VERIFY(OpenMenu() != nullptr);
                ChooseMenuItem(OpenMenu(), Q(lv::kSystemMenuCloseText));
            }
            QTRY_VERIFY(Dialog(IDD_ABOUTBOX) == nullptr);
        });
        OpenAboutBox();
        QTRY_VERIFY(about.Ran());
        QVERIFY(Main() != nullptr);
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
    // Opening and closing the box must leave the stored list byte for byte as it was.
    QCOMPARE(session.StoreFile(), kThree);
}

void AboutTest::aboutHelp_data() {
    QTest::addColumn<bool>("opener");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("failureBox");
    QTest::newRow("the opener shows the help file") << true << 0 << true << false;
    QTest::newRow("no opener: the framework's box") << false << 0 << false << true;
    QTest::newRow("Shift+F1: nothing") << true << int(Qt::ShiftModifier) << false << false;
}

void AboutTest::aboutHelp() {
    QFETCH(bool, opener);
    QFETCH(int, modifiers);
    QFETCH(bool, starts);
    QFETCH(bool, failureBox);
    Session session(kThree, opener ? Session::Opener::Recording : Session::Opener::Missing);
    session.Run([&] {
        OnModal about(IsAbout, [&](QWidget*) {
            BoxAnswer box;
            Key(Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
            QCOMPARE(box.Seen(), failureBox);
            if (failureBox) {
                QCOMPARE(box.text, "Failed to launch help.");
                QCOMPARE(box.caption, "sitelist");
                QCOMPARE(box.icon, QMessageBox::Warning);
                QCOMPARE(box.parent, Main());
            }
            // The outer list holds the starts, the inner one the arguments of a start: here one
            // start with one argument.
            const QList<QStringList> help = {{session.Dir() + "/sitelist.HLP"}};
            if (starts) {
                QTRY_COMPARE(session.Starts(), help);
            } else {
                // A start that must not happen cannot be polled for, so 200 ms are allowed for a
                // late one to show up.
                QTest::qWait(200);
                QVERIFY(session.Starts().isEmpty());
            }
            Key(Qt::Key_Escape);
        });
        OpenAboutBox();
        QTRY_VERIFY(about.Ran());
        Click(lv::kIdCancel);
    });
}

void AboutTest::help_data() {
    QTest::addColumn<int>("focus");
    // The rows come from the dialog template, so a tab stop added there is tested without a change
    // here.
    for (int id : TabStops(lv::kLockvaneDialogTemplate)) {
        QTest::addRow("focus on control %d", id) << id;
    }
}

void AboutTest::help() {
    QFETCH(int, focus);
    Session session(kThree);
    session.Run([&] {
        TabTo(focus);
        QCOMPARE(FocusId(), focus);
        BoxAnswer box;
        Key(Qt::Key_F1);
        QVERIFY(box.Seen());
        QCOMPARE(box.caption, "Help");
        QCOMPARE(box.text, Q(lv::kAboutText));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::Ok);
        QCOMPARE(box.parent, Main());
        QVERIFY(Main() != nullptr);
        // F1 in the main window answers with a message box alone; the help file is opened only
        // from the About box.
        QVERIFY(session.Starts().isEmpty());
    });
}

// Q_OBJECT is used in a source file, so the moc output must be included below, after the class is
// complete.
LV_QT_SUITE(AboutTest)
#include "about_test.moc"
