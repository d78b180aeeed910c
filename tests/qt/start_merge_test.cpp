// The start's question about a sync service's conflict copy, in the real Qt box: a standard
// Yes/No box that the keyboard answers, Enter for Yes and Esc for No.

#include <QFile>
#include <QMessageBox>
#include <QTest>

#include "platform/app.h"
#include "session.h"
#include "ui/texts.h"

#include "suites.h"
#include "window_helpers.h"

using namespace lv::qttest;

// Puts a conflict copy beside a three-record store before the program starts, answers the start's
// question with a key, then checks the rows, the store file and whether the copy is still there.
// The OnModal watcher has to exist before Run is called, because the question comes up before the
// main window and Run's body starts only once that window shows. What the box showed is kept in
// locals, and the body compares it.
class StartMergeTest : public QObject {
    Q_OBJECT

private slots:
    void keyboardAnswers_data();
    void keyboardAnswers();
};

void StartMergeTest::keyboardAnswers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("merged");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
}

void StartMergeTest::keyboardAnswers() {
    QFETCH(int, key);
    QFETCH(bool, merged);
    Session session(kThree);
    const QString copy = session.Dir() + "/sitelist.sync-conflict-20261217-083502-HD2C4H3.txt";
    // The first record is already in the store, so a merge adds only d.example: three rows become
    // four, not five.
    const QByteArray copyBytes = StoreBytes({kRecords[0], {"d.example", "dan", "pw-d"}});
    {
        // Leaving this block closes the file, so its bytes are on disk before the program starts.
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(copyBytes);
    }
    QString caption, text;
    QMessageBox::StandardButtons buttons;
    OnModal question([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                     [&](QWidget* w) {
                         auto* box = qobject_cast<QMessageBox*>(w);
                         // Read everything before the key press, which ends the box.
                         caption = box->windowTitle();
                         text = box->text();
                         buttons = box->standardButtons();
                         QTest::keyClick(box, static_cast<Qt::Key>(key));
                     });
    session.Run([&] {
        QVERIFY(question.Ran());  // before the window showed
        QCOMPARE(caption, Q(lv::kAttention));
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
        const std::string asked = lv::AfxFormatString1(lv::kAskMergeCopy, copy.toStdString()) +
                                  lv::kCopyMergeRule + lv::kOfferAnswers;
        QCOMPARE(text, QString::fromStdString(asked));
        QCOMPARE(Rows(), merged ? kThreeRows + QStringList{"d.example"} : kThreeRows);
        Key(Qt::Key_Escape);
        QTRY_VERIFY(Main() == nullptr);
    });
    QVERIFY(session.EndedByProgram());
    QCOMPARE(QFile::exists(copy), !merged);
    QCOMPARE(session.StoreFile(),
             merged ? kThree + StoreBytes({{"d.example", "dan", "pw-d"}}) : kThree);
}

LV_QT_SUITE(StartMergeTest)
#include "start_merge_test.moc"
