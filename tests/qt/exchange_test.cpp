// The window menu's own items in the real Qt window: its order, the import and the export
// through the real file dialogs and boxes, and a new password by Ctrl+G or the menu.

#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>

#include "common/fill.h"
#include "generate/password_generator.h"
#include "suites.h"
#include "window_helpers.h"

using namespace lv::qttest;

namespace {

// Drives the window menu from the choice of an item to its effect on the list, on the exported
// file and on the store. Dialogs are answered by watchers that work from the event loop, so a test
// creates them before ChooseWindowMenuItem, while the dialogs may still hold up the code that
// opened them. FileDialogAnswer fills in the path, and then BoxAnswer or BoxesAnswer deals with
// the message boxes. Afterwards the test closes the window and compares the files' bytes.
enum class GenerateWay { CtrlGInField, CtrlGOnList, MenuItem };

const std::vector<Record> kPlain = {{"a.example", "ann", "pw-a"}, {"b.example", "bob", "pw-b"}};

// Chrome's columns: one entry the list lacks, one it holds as it is.
const QByteArray kChromeExport =
    "name,url,username,password,note\r\n"
    "d.example,https://d.example/,dan,pw-d,\r\n"
    "b.example,b.example,bob,pw-b,\r\n";

// Separators come back as "-", so one comparison covers the items, their order and their grouping.
QStringList MenuItems(const QMenu* menu) {
    QStringList items;
    for (const QAction* item : menu->actions()) {
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return items;
}

// The QTRY_VERIFY returns from this helper only: if no menu opens, the test is marked as failed
// but the caller's next lines still run.
void ChooseWindowMenuItem(const char* text) {
    OpenWindowMenu(MenuWay::AltSpace);
    QTRY_VERIFY(OpenMenu() != nullptr);
    ChooseMenuItem(OpenMenu(), Q(text));
}

// What a person does in Qt's file dialog: the path typed into the name field, then Enter.
void TypePathAndEnter(QWidget* box, const QString& path) {
    // The name that Qt's own dialog gives its line edit. A platform's native dialog has no such
    // child, so the program has to show Qt's.
    auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setFocus();
    // Selects the name already in the field, so that the path replaces it and is not added to it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    // In one key's text, as a paste gives it: typed a key at a time, each '/' moves the dialog
    // into that folder and the completion adds its guesses.
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, path, Qt::NoModifier);
    QWidget* popup = QApplication::activePopupWidget();  // the completion list takes it first
    QTest::keyClick(popup != nullptr ? popup : name, Qt::Key_Return);
}

// Fills the file dialog of that name, once it is up.
class FileDialogAnswer {
public:
    // The watch keeps the pointer to the name, not a copy, so the name must outlive this object,
    // as a literal does. The path is copied.
    FileDialogAnswer(const char* name, QString path)
        : m_watch([name](QWidget* w) { return w->objectName() == QLatin1String(name); },
                  [path](QWidget* box) { TypePathAndEnter(box, path); }) {}
    // True once the path has been entered, which does not yet say that the dialog accepted it.
    bool Seen() const { return m_watch.Ran(); }

private:
    OnModal m_watch;
};

// Answers the message boxes in turn, one answer each (BoxAnswer's kinds), and notes their
// texts; a box past the last answer is left for the run's watchdog.
class BoxesAnswer {
public:
    explicit BoxesAnswer(QList<QMessageBox::StandardButton> answers) : m_answers(answers) {
        m_timer.setInterval(5);
        // The timer also fires in the event loop that a modal box runs, so the box is answered
        // while the code that opened it is still waiting.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerTop(); });
        m_timer.start();
    }
    QStringList texts;
    QList<QMessageBox::StandardButton> defaults;

private:
    void AnswerTop() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The cast gives null for a modal file dialog, which is thereby left to its own watcher.
        // The check against m_last keeps one box from using up two answers when a tick comes
        // before it has closed.
        if (box == nullptr || box == m_last || texts.size() >= m_answers.size()) {
            return;
        }
        m_last = box;
        // Text and default button are read before the answer is given, as the box may be gone
        // after it.
        texts << box->text();
        defaults << box->standardButton(box->defaultButton());
        // The text has just been appended, so the first box has size 1 and takes answer 0.
        const QMessageBox::StandardButton answer = m_answers[texts.size() - 1];
        if (answer == QMessageBox::NoButton) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (answer == BoxAnswer::kEnter) {
            // Sent to the box itself, so the default button is the one pressed, and the outcome
            // shows which one that is.
            QTest::keyClick(box, Qt::Key_Return);
        } else if (QAbstractButton* button = box->button(answer)) {
            button->click();
        }
    }

    QList<QMessageBox::StandardButton> m_answers;
    // A QPointer turns null when its box is deleted, so a later box at the same address is not
    // mistaken for the one already answered.
    QPointer<QMessageBox> m_last;
    QTimer m_timer;
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The export's boxes for a file at path: the replace question, the plain-text warning, and
// the done box for the two entries of kPlain.
QString ExportBoxText(const QString& which, const QString& path) {
    const std::string file = path.toStdString();
    if (which == "replace") {
        return Q(lv::FillPercent1(lv::kAskExportReplace, file).c_str());
    }
    if (which == "plain") {
        return Q(lv::FillPercent1(lv::kAskExportPlain, file).c_str());
    }
    // Reached for any other name, in the rows below "done". The count is written out here, so it
    // has to change along with kPlain.
    return Q(lv::FillPercents(lv::kExportDone, {"2 entries", file}).c_str());
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    // The mask drops the file type and keeps the permission bits: a regular file's 0100600 becomes
    // 0600. A failed stat gives 0, which matches no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

// Lets QVariant carry the enum, which addColumn and QFETCH need. It has to stand at global scope
// and before the first use in a test.
Q_DECLARE_METATYPE(GenerateWay)

class ExchangeTest : public QObject {
    Q_OBJECT

private slots:
    void windowMenuOrder();
    void import_data();
    void import();
    void exportList_data();
    void exportList();
    void generate_data();
    void generate();
};

void ExchangeTest::windowMenuOrder() {
    Session session(kThree);
    session.Run([&] {
        OpenWindowMenu(MenuWay::AltSpace);
        QTRY_VERIFY(OpenMenu() != nullptr);
        // The whole list is compared, so an item added, dropped or moved fails here. The
        // parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(MenuItems(OpenMenu()),
                 (QStringList{"&Close\tAlt+F4", "-", Q(lv::kImportMenuText), Q(lv::kExportMenuText),
                              Q(lv::kGenerateMenuText), "-", Q(lv::kAboutMenuText)}));
        QTest::keyClick(OpenMenu(), Qt::Key_Escape);  // the menu closes; the window stays
        QTRY_VERIFY(OpenMenu() == nullptr);
        QVERIFY(Main() != nullptr);
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
}

void ExchangeTest::import_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("saved");
    const QStringList merged{"A.example c", "b.example", "c.example", "https://d.example/"};
    // Only dan's entry is new; bob's is already in the list and must not be doubled. The URL is
    // kept whole, and as it sorts after c.example, its bytes follow kThree.
    const QByteArray withNew = kThree + "https://d.example/\r\ndan\r\npw-d\r\n";
    QTest::newRow("Yes merges") << int(QMessageBox::Yes) << merged << withNew;
    QTest::newRow("Enter: Yes, the default") << int(BoxAnswer::kEnter) << merged << withNew;
    QTest::newRow("Esc changes nothing") << int(QMessageBox::NoButton) << kThreeRows << kThree;
}

void ExchangeTest::import() {
    QFETCH(int, answer);
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, saved);
    Session session(kThree);
    const QString path = QDir(session.Dir()).filePath("chrome.csv");
    QFile csv(path);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write(kChromeExport);
    csv.close();
    session.Run([&] {
        FileDialogAnswer file("importDialog", path);
        BoxAnswer box{QMessageBox::StandardButton(answer)};
        ChooseWindowMenuItem(lv::kImportMenuText);
        QTRY_VERIFY(box.Seen());
        QVERIFY(file.Seen());
        QCOMPARE(box.caption, Q(lv::kAttention));
        const QString asked =
            Q(lv::FillPercents(lv::kAskImport, {path.toStdString(), lv::kFromChromium}).c_str());
        // The question comes first, then a blank line and the count: one entry, since the other
        // one is already held. Whatever follows is not compared.
        QVERIFY2(box.text.startsWith(asked + "\n\n" +
                                     Q(lv::FillPercent1(lv::kImportAdded, "1 entry").c_str())),
                 qPrintable(box.text));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        QTRY_COMPARE(Rows(), rows);
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
    QCOMPARE(session.StoreFile(), saved);
}

void ExchangeTest::exportList_data() {
    // Null and empty differ here: an empty array that is not null would create an empty file.
    QTest::addColumn<QByteArray>("before");  // a null one: no file of that name yet
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QStringList>("asked");  // the boxes, by ExportBoxText's names
    QTest::addColumn<bool>("exported");
    using B = QMessageBox;
    const QString plain = "plain", replace = "replace", done = "done";
    QTest::newRow("a new file") << QByteArray() << QList<B::StandardButton>{B::Yes, B::Ok}
                                << QStringList{plain, done} << true;
    QTest::newRow("No at the plain-text warning")
        << QByteArray() << QList<B::StandardButton>{B::No} << QStringList{plain} << false;
    // Enter means No at the replace question, so the plain-text warning must not follow and the
    // file stays as it is.
    QTest::newRow("a file there: Enter keeps it")
        << QByteArray("keep me") << QList<B::StandardButton>{BoxAnswer::kEnter}
        << QStringList{replace} << false;
    // Replacing takes two separate consents, one to overwrite and one to write plain text, before
    // the done box.
    QTest::newRow("a file there: Yes replaces it")
        << QByteArray("keep me") << QList<B::StandardButton>{B::Yes, B::Yes, B::Ok}
        << QStringList{replace, plain, done} << true;
}

void ExchangeTest::exportList() {
    QFETCH(QByteArray, before);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, exported);
    Session session(StoreBytes(kPlain));
    const QString path = QDir(session.Dir()).filePath("out.csv");
    if (!before.isNull()) {
        // The file is closed, and so flushed, when it goes out of scope, before the window runs.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    session.Run([&] {
        FileDialogAnswer file("exportDialog", path);
        BoxesAnswer boxes(answers);
        ChooseWindowMenuItem(lv::kExportMenuText);
        // The boxes come one after another while events are processed, so wait until as many have
        // been noted as the row expects.
        QTRY_COMPARE(boxes.texts.size(), asked.size());
        QVERIFY(file.Seen());
        for (qsizetype i = 0; i < asked.size(); ++i) {
            QCOMPARE(boxes.texts[i], ExportBoxText(asked[i], path));
        }
        // Replacing, like exporting at all, is what Enter must not do unasked.
        QCOMPARE(boxes.defaults.first(), before.isNull() ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(Main() != nullptr);
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
    if (!exported) {
        // A refused export neither creates the file nor touches the old contents.
        QCOMPARE(ReadAll(path), before.isNull() ? QByteArray("<none>") : before);
        return;
    }
    QCOMPARE(ReadAll(path), QByteArray("name,url,username,password,note\r\n"
                                       "a.example,https://a.example,ann,pw-a,\r\n"
                                       "b.example,https://b.example,bob,pw-b,\r\n"));
    // The passwords are in plain text, so only the owner may read the file. This holds for the
    // replaced file too, which the test created without setting a mode.
    QCOMPARE(ModeOf(path), mode_t(0600));
    QCOMPARE(session.StoreFile(), StoreBytes(kPlain));  // an export is no change of the list
}

void ExchangeTest::generate_data() {
    QTest::addColumn<GenerateWay>("how");
    QTest::newRow("Ctrl+G in the User Name field") << GenerateWay::CtrlGInField;
    QTest::newRow("Ctrl+G with the list focused") << GenerateWay::CtrlGOnList;
    QTest::newRow("the window menu's item") << GenerateWay::MenuItem;
}

void ExchangeTest::generate() {
    QFETCH(GenerateWay, how);
    Session session(kThree);
    // Declared outside the lambda, as the store is compared with the password after the run.
    QString made;
    session.Run([&] {
        Type(IDC_URL, "new.example");
        Type(IDC_USER_NAME, "nina");
        switch (how) {
            case GenerateWay::CtrlGInField:
                Key(Qt::Key_G, Qt::ControlModifier);
                break;
            case GenerateWay::CtrlGOnList:
                // Takes the focus out of the text fields, to show that the shortcut works from the
                // list as well.
                Ctl<QListView>(IDC_URL_LIST)->setFocus();
                QCOMPARE(FocusId(), IDC_URL_LIST);
                Key(Qt::Key_G, Qt::ControlModifier);
                break;
            case GenerateWay::MenuItem:
                ChooseWindowMenuItem(lv::kGenerateMenuText);
                break;
        }
        // The password field was never typed into, so it shows its hint until the new password
        // replaces it.
        QTRY_VERIFY(Text(IDC_PASSWORD) != Q(lv::kPasswordHint));
        made = Text(IDC_PASSWORD);
        QCOMPARE(made.size(), qsizetype(lv::kPasswordLength));
        for (const QChar c : made) {
            // Each character has to occur in at least one of the kinds that the generator draws
            // from.
            QVERIFY2(std::any_of(lv::kPasswordKinds.begin(), lv::kPasswordKinds.end(),
                                 [c](std::string_view kind) {
                                     return kind.find(char(c.unicode())) != kind.npos;
                                 }),
                     qPrintable(made));
        }
        QCOMPARE(Text(IDC_URL), "new.example");  // the other fields keep what was typed
        QCOMPARE(Text(IDC_USER_NAME), "nina");
        Click(lv::kIdOk);
        QTRY_COMPARE(Rows(), (QStringList{"A.example c", "b.example", "c.example", "new.example"}));
        // Loads another entry first, so that the password shown for row 3 afterwards comes from
        // the stored entry and is not left over in the field.
        ClickRow(0);
        QTRY_COMPARE(Text(IDC_PASSWORD), "pw-a");
        ClickRow(3);
        QTRY_COMPARE(Text(IDC_PASSWORD), made);
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
    // new.example sorts last, so its three lines follow kThree, with the very password that the
    // field showed.
    QCOMPARE(session.StoreFile(), kThree + "new.example\r\nnina\r\n" + made.toLatin1() + "\r\n");
}

LV_QT_SUITE(ExchangeTest)
#include "exchange_test.moc"
