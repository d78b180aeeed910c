// Every way of closing the window, and the boxes on the way out.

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

#include "platform/app.h"
#include "resource.h"
#include "session.h"
#include "ui/templates.h"
#include "store/file/store.h"
#include "ui/texts.h"

#include "suites.h"
#include "window_helpers.h"

using namespace lv::qttest;

// Takes the window to its end and checks both that the program itself ended the run and what the
// store holds afterwards. Each test adds d.example first, so the exit has a change to deal with. A
// BoxAnswer is set up before the key that raises its box, so that it is already waiting when the
// box appears. The store file is compared after Run returns, once the exit has had its chance to
// write.
class ClosingTest : public QObject {
    Q_OBJECT

private slots:
    void closing_data();
    void closing();
    void closeAsked_data();
    void closeAsked();
    void fileErrorBoxes();
};

void ClosingTest::closing_data() {
    QTest::addColumn<CloseWay>("how");
    QTest::newRow("Exit button") << CloseWay::ExitButton;
    QTest::newRow("Alt+X") << CloseWay::AltX;
    QTest::newRow("Esc") << CloseWay::Esc;
    QTest::newRow("Enter on Exit") << CloseWay::EnterOnExit;
    QTest::newRow("Space on Exit") << CloseWay::SpaceOnExit;
    QTest::newRow("close box") << CloseWay::CloseBox;
    QTest::newRow("Alt+F4") << CloseWay::AltF4;
    QTest::newRow("window menu's Close") << CloseWay::MenuClose;
}

void ClosingTest::closing() {
    QFETCH(CloseWay, how);
    Session session(kThree);
    session.Run([&] {
        // Without a change the file would equal kThree whether or not the exit saved, so the
        // comparison at the end would prove nothing.
        Type(IDC_URL, "d.example");
        Click(lv::kIdOk);
        switch (how) {
            case CloseWay::ExitButton:
                Click(lv::kIdCancel);
                break;
            case CloseWay::AltX:
                Key(Qt::Key_X, Qt::AltModifier);
                break;
            case CloseWay::Esc:
                Key(Qt::Key_Escape);
                break;
            case CloseWay::EnterOnExit:
            case CloseWay::SpaceOnExit:
                // The two keys share this path: the focus is first moved to the Exit button by
                // Tab, then the key is pressed there.
                TabTo(lv::kIdCancel);
                Key(how == CloseWay::EnterOnExit ? Qt::Key_Return : Qt::Key_Space);
                break;
            case CloseWay::CloseBox:
                Main()->windowHandle()->close();
                break;
            case CloseWay::AltF4:
                Key(Qt::Key_F4, Qt::AltModifier);
                break;
            case CloseWay::MenuClose:
                OpenWindowMenu(MenuWay::ShiftF10);
                // The menu may come up after the key press has returned, so wait for it before
                // choosing from it.
                QTRY_VERIFY(OpenMenu() != nullptr);
                ChooseMenuItem(OpenMenu(), Q(lv::kSystemMenuCloseText));
                break;
        }
        QTRY_VERIFY(Main() == nullptr);
    });
    QVERIFY(session.EndedByProgram());
    // User name and password were never typed, so the entry is saved with the defaults. It sorts
    // after c.example, which is why its bytes simply follow kThree.
    QCOMPARE(session.StoreFile(),
             kThree + StoreBytes({{"d.example", lv::kNoUserName, lv::kNoPassword}}));
}

// The window closes only when the program ends it. Here another copy saved while the window
// had a change, and it asks first, with three answers: Yes saves the merged list, No closes
// without saving, Cancel, Esc and Enter go back to the window, which then shows the merged list
// and saves it at the next exit.
void ClosingTest::closeAsked_data() {
    QTest::addColumn<int>("answer");
    // Tells whether the answer itself ends the window. The next column tells whether the merged
    // list is in the file when the session is over, so Cancel has false and true: the later exit
    // saves.
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saves");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("No") << int(QMessageBox::No) << true << false;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << true;
    // NoButton stands for pressing Esc, and kEnter below for pressing Enter, which lands on the
    // default button, Cancel.
    QTest::newRow("Esc") << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("Enter") << int(BoxAnswer::kEnter) << false << true;
}

void ClosingTest::closeAsked() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saves);
    Session session(kThree);
    const QByteArray other = StoreBytes({{"other.example", "o", "o"}});
    // None of kThree's entries is here: the other copy's file no longer has them, so the merge
    // drops them too. What remains is the entry added in this window and the one added by the
    // other copy.
    const QByteArray merged =
        StoreBytes({{"d.example", lv::kNoUserName, lv::kNoPassword}, {"other.example", "o", "o"}});
    session.Run([&] {
        Type(IDC_URL, "d.example");
        Click(lv::kIdOk);
        // A relative name, so the current directory has to be the session's own. WriteOnly
        // truncates, which removes the three entries that the window has loaded.
        QFile file("sitelist.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(other);
        file.close();
        {
            // The block ends this watcher before the second close further down.
            BoxAnswer box(static_cast<QMessageBox::StandardButton>(answer));
            Key(Qt::Key_Escape);
            QVERIFY(box.Seen());
            const std::string path = (session.Dir() + "/sitelist.txt").toStdString();
            // Only the start, with the path filled in, and the closing explanation of the answers
            // are compared; the text between them is free to vary.
            QVERIFY(box.text.startsWith(
                QString::fromStdString(lv::AfxFormatString1(lv::kMergedChangedFile, path))));
            QVERIFY(box.text.endsWith(Q(lv::kMergeAnswers)));
            QCOMPARE(box.caption, "Attention!");
            QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QCOMPARE(box.defaultButton, QMessageBox::Cancel);
            QVERIFY(box.defaultHasFocus);
            QCOMPARE(box.escapeButton, QMessageBox::Cancel);
        }
        if (!closes) {
            // Gives a window that was wrongly closing the time to go before the check that it is
            // still there.
            QTest::qWait(50);
            QVERIFY(Main() != nullptr);
            // Going back to the window must not write: the file still holds just the other copy's
            // list.
            QCOMPARE(session.StoreFile(), other);
            QCOMPARE(Rows(), QStringList({"d.example", "other.example"}));  // the merged list
            // No watcher is set up for this close, as the merge has already been settled: it has
            // to go through without a second question.
            Main()->windowHandle()->close();
        }
        QTRY_VERIFY(Main() == nullptr);
    });
    QVERIFY(session.EndedByProgram());
    // After No the other copy's file stays as it was, and d.example is lost.
    QCOMPARE(session.StoreFile(), saves ? merged : other);
}

// A store that cannot be read: the framework's box with the stop icon while the window opens.
// With no change, the exit closes at once; with one, it asks first, and Enter goes back to the
// window, OK closes it. Either way nothing is written.
void ClosingTest::fileErrorBoxes() {
    Session session(QByteArray{});
    // A directory under the store's name cannot be read as a file whoever runs the test, whereas
    // permission bits would not stop root.
    QVERIFY(QDir(session.Dir()).mkdir("sitelist.txt"));
    BoxAnswer loadBox;  // shows before the window does
    session.Run([&] {
        QVERIFY(loadBox.Seen());
        QCOMPARE(loadBox.caption, "sitelist");
        QCOMPARE(loadBox.icon, QMessageBox::Critical);
        QCOMPARE(loadBox.buttons, QMessageBox::Ok);
        QVERIFY2(loadBox.text.contains(session.Dir() + "/sitelist.txt"), qPrintable(loadBox.text));
        QCOMPARE(Rows(), QStringList{});
        Type(IDC_URL, "d.example");
        Click(lv::kIdOk);
        {
            // Enter presses the default button, Cancel, so the window must survive this first
            // question.
            BoxAnswer exitBox(BoxAnswer::kEnter);
            Key(Qt::Key_Escape);
            QVERIFY(exitBox.Seen());
            QCOMPARE(exitBox.caption, "Attention!");
            QCOMPARE(exitBox.icon, QMessageBox::NoIcon);
            QCOMPARE(exitBox.buttons, QMessageBox::Ok | QMessageBox::Cancel);
            QCOMPARE(exitBox.defaultButton, QMessageBox::Cancel);
            QCOMPARE(exitBox.escapeButton, QMessageBox::Cancel);
        }
        QTest::qWait(50);
        QVERIFY(Main() != nullptr);
        // The change is still unsaved, so the second Esc brings the question again and needs a
        // watcher of its own. OK gives the change up.
        BoxAnswer close(QMessageBox::Ok);
        Key(Qt::Key_Escape);
        QVERIFY(close.Seen());
        QTRY_VERIFY(Main() == nullptr);
    });
    QVERIFY(session.EndedByProgram());
    // Still a directory, so neither the load nor the exit put a file in its place.
    QVERIFY(QFileInfo(session.Dir() + "/sitelist.txt").isDir());
}

LV_QT_SUITE(ClosingTest)
#include "closing_test.moc"
