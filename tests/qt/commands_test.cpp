// Add, Edit, Delete and Find URL in the real Qt window, and the bytes they keep.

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
#include "store/file/store.h"
#include "ui/texts.h"

#include "suites.h"
#include "window_helpers.h"

using namespace lv::qttest;

// Runs each command on a fresh store, then compares the box, the rows, the selection and, after
// Exit, the exact bytes of the file. A test clicks a row and types into fields as its data row
// asks, sets up a BoxAnswer, and only then clicks the command, so that a refusal is answered when
// it appears. A select of -1 clicks no row and a null text types nothing, while an empty text
// clears the field. A null refusal means that no box may appear. The file is read after Run,
// because Exit is what writes the changes.
class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void add_data();
    void add();
    void edit_data();
    void edit();
    void deleteEntry_data();
    void deleteEntry();
    void find_data();
    void find();
    void bytesSurvive_data();
    void bytesSurvive();
};

// A field's text before a command: null leaves the field as it was.
void CommandsTest::add_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("saved");
    // Nothing is typed, so the URL field still shows its hint, which must not become an entry.
    QTest::newRow("hint in the URL field") << QString() << QString() << QString()
                                           << Q(lv::kAddHintRefused) << kThreeRows << 0 << kThree;
    QTest::newRow("empty URL field") << ""
                                     << "u"
                                     << "p" << Q(lv::kAddEmptyRefused) << kThreeRows << 0 << kThree;
    // The order ignores case: '.' sorts before '2', so B2.example comes after b.example and lands
    // in row 2. By plain byte order the capital would put it before b.example, in row 1.
    QTest::newRow("new entry, sorted in")
        << "B2.example"
        << "bea"
        << "pw-b2" << QString()
        << QStringList{"A.example c", "b.example", "B2.example", "c.example"} << 2
        << StoreBytes({kRecords[0], kRecords[1], {"B2.example", "bea", "pw-b2"}, kRecords[2]});
    // The user name is left at its hint and the password is cleared; both cases are stored as the
    // default texts.
    QTest::newRow("defaults for a hint and an empty field")
        << "d.example" << QString() << "" << QString()
        << QStringList{"A.example c", "b.example", "c.example", "d.example"} << 3
        << kThree + StoreBytes({{"d.example", lv::kNoUserName, lv::kNoPassword}});
}

void CommandsTest::add() {
    QFETCH(QString, url);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    QFETCH(QByteArray, saved);
    Session session(kThree);
    session.Run([&] {
        const QStringList fields = {url, user, password};
        const int ids[] = {IDC_URL, IDC_USER_NAME, IDC_PASSWORD};
        QStringList shown;
        for (int i = 0; i < 3; ++i) {
            if (!fields[i].isNull()) {
                Type(ids[i], fields[i]);
            }
            // Noted just before the command, to show later that Add changes none of the fields,
            // whether it accepts or refuses.
            shown << Text(ids[i]);
        }
        BoxAnswer box;
        Click(lv::kIdOk);
        // A box must appear exactly when the row names a refusal, so an unexpected one fails here
        // too.
        QCOMPARE(box.Seen(), !refusal.isNull());
        if (box.Seen()) {
            QCOMPARE(box.text, refusal);
            QCOMPARE(box.caption, "Attention!");
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QCOMPARE(box.buttons, QMessageBox::Ok);
            QCOMPARE(box.parent, Main());
        }
        QCOMPARE(Rows(), rows);
        QCOMPARE(SelectedRow(), selected);
        QCOMPARE((QStringList{Text(IDC_URL), Text(IDC_USER_NAME), Text(IDC_PASSWORD)}), shown);
        Click(lv::kIdCancel);
    });
    // Compared even after a refusal: then the file must still be kThree, byte for byte.
    QCOMPARE(session.StoreFile(), saved);
}

void CommandsTest::edit_data() {
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("saved");
    // The URL is null, so the field keeps the b.example that the click put there, and the row
    // stays in its place.
    QTest::newRow("password changed")
        << 1 << QString() << "new-b" << QString() << kThreeRows << 1
        << StoreBytes({kRecords[0], {"b.example", "bob", "new-b"}, kRecords[2]});
    // Only the URL is typed; ann and pw-a come from the fields that the click filled. The entry
    // goes from row 0 to row 2, and the selection has to follow it there.
    QTest::newRow("URL changed: the row moves")
        << 0 << "d.example" << QString() << QString()
        << QStringList{"b.example", "c.example", "d.example"} << 2
        << StoreBytes({kRecords[1], kRecords[2], {"d.example", "ann", "pw-a"}});
    QTest::newRow("empty URL refused")
        << 1 << "" << QString() << Q(lv::kEditRefused) << kThreeRows << 1 << kThree;
    // Row 0 counts as selected at the start although the fields show hints. Edit must refuse here
    // instead of changing row 0.
    QTest::newRow("hint refused") << -1 << QString() << QString() << Q(lv::kEditRefused)
                                  << kThreeRows << 0 << kThree;
}

void CommandsTest::edit() {
    QFETCH(int, select);
    QFETCH(QString, url);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    QFETCH(QByteArray, saved);
    Session session(kThree);
    session.Run([&] {
        if (select >= 0) {
            ClickRow(select);
        }
        if (!url.isNull()) {
            Type(IDC_URL, url);
        }
        if (!password.isNull()) {
            Type(IDC_PASSWORD, password);
        }
        BoxAnswer box;
        Click(IDC_EDIT_ENTRY);
        QCOMPARE(box.Seen(), !refusal.isNull());
        if (box.Seen()) {
            QCOMPARE(box.text, refusal);
            QCOMPARE(box.caption, "Attention!");
        }
        QCOMPARE(Rows(), rows);
        QCOMPARE(SelectedRow(), selected);
        Click(lv::kIdCancel);
    });
    QCOMPARE(session.StoreFile(), saved);
}

void CommandsTest::deleteEntry_data() {
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    // An index into kRecords, not into the rows left after the deletion; -1 skips the check of the
    // fields.
    QTest::addColumn<int>("shown");  // the record the fields show afterwards
    QTest::addColumn<QByteArray>("saved");
    // With row 1 gone, the old row 2 moves up into its place: the selection stays at 1, while the
    // fields show kRecords[2].
    QTest::newRow("middle row: the next moves up")
        << 1 << QString() << QString() << QStringList{"A.example c", "c.example"} << 1 << 2
        << StoreBytes({kRecords[0], kRecords[2]});
    // No row follows the deleted one, so the selection steps back from 2 to 1 and the fields show
    // kRecords[1].
    QTest::newRow("last row: the one above")
        << 2 << QString() << QString() << QStringList{"A.example c", "b.example"} << 1 << 1
        << StoreBytes({kRecords[0], kRecords[1]});
    // Part of b.example's URL is enough for Find, but Delete must not take it for that entry.
    QTest::newRow("a fragment refused")
        << -1 << "b.ex" << Q(lv::kDeleteRefused) << kThreeRows << 0 << -1 << kThree;
    QTest::newRow("hint refused") << -1 << QString() << Q(lv::kDeleteRefused) << kThreeRows << 0
                                  << -1 << kThree;
}

void CommandsTest::deleteEntry() {
    QFETCH(int, select);
    QFETCH(QString, url);
    QFETCH(QString, refusal);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    QFETCH(int, shown);
    QFETCH(QByteArray, saved);
    Session session(kThree);
    session.Run([&] {
        if (select >= 0) {
            ClickRow(select);
        }
        if (!url.isNull()) {
            Type(IDC_URL, url);
        }
        BoxAnswer box;
        Click(IDC_DELETE_ENTRY);
        QCOMPARE(box.Seen(), !refusal.isNull());
        if (box.Seen()) {
            QCOMPARE(box.text, refusal);
            QCOMPARE(box.caption, "Attention!");
        }
        QCOMPARE(Rows(), rows);
        QCOMPARE(SelectedRow(), selected);
        if (shown >= 0) {
            const Record& r = kRecords[static_cast<std::size_t>(shown)];
            QCOMPARE((QStringList{Text(IDC_URL), Text(IDC_USER_NAME), Text(IDC_PASSWORD)}),
                     (QStringList{r.url, r.userName, r.password}));
        }
        Click(lv::kIdCancel);
    });
    QCOMPARE(session.StoreFile(), saved);
}

void CommandsTest::find_data() {
    QTest::addColumn<QString>("fragment");
    // One number for each press, so the length of the list also sets how often the button is
    // clicked.
    QTest::addColumn<QList<int>>("selections");  // after each press
    QTest::newRow("typed in capitals") << "GAMMA" << QList<int>{2};
    // Row 1 matches by the word after its address and row 3 by the address itself. The third press
    // finds nothing below row 3 and goes round to row 1 again.
    QTest::newRow("repeated, a comment counts") << "mail" << QList<int>{1, 3, 1};
    QTest::newRow("no match: no box, no move") << "zzz" << QList<int>{0};
    // An empty fragment matches wherever it looks, so the selection moves on by one each time and
    // wraps from row 3 to row 0.
    QTest::newRow("empty: the next row") << "" << QList<int>{1, 2, 3, 0};
}

void CommandsTest::find() {
    QFETCH(QString, fragment);
    QFETCH(QList<int>, selections);
    Session session(StoreBytes({{"alpha.example", "a", "1"},
                                {"Beta.example mail", "b", "2"},
                                {"gamma.example", "g", "3"},
                                {"mail.example", "m", "4"}}));
    session.Run([&] {
        Type(IDC_URL, fragment);
        // One watcher for the whole series, so a box at any of the presses is noticed.
        BoxAnswer box;
        QList<int> seen;
        for (qsizetype i = 0; i < selections.size(); ++i) {
            Click(IDC_FIND_URL);
            seen << SelectedRow();
        }
        QCOMPARE(seen, selections);
        QVERIFY(!box.Seen());
        QCOMPARE(Text(IDC_URL), fragment);  // Find writes no field
        // The selection may have moved, but unlike a click on a row, Find does not load the entry
        // into the fields.
        QCOMPARE(Text(IDC_USER_NAME), Q(lv::kUserNameHint));
    });
}

void CommandsTest::bytesSurvive_data() {
    QTest::addColumn<BytesWay>("how");
    QTest::addColumn<QByteArray>("saved");
    // The first record is not valid UTF-8, the second is, and its password holds control
    // characters. When changing these literals, note that a \x escape takes in every hex digit
    // that follows it, so the next character must not be 0-9 or a-f.
    const std::vector<Record> records = {{"caf\xe9.example \xa4", "\xff\xfeuser", "p\x80w"},
                                         {"d\xc3\xa9j\xc3\xa0.example", "\xd0\xb6", "\x01\x7f"}};
    QTest::newRow("select, then Exit") << BytesWay::SelectThenExit << StoreBytes(records);
    QTest::newRow("select, then Edit") << BytesWay::SelectThenEdit << StoreBytes(records);
    std::vector<Record> typed = records;
    // Only the user name changes, with ü expected as the two bytes c3 bc. The URL and the password
    // of the same entry must keep their odd bytes although Edit writes the entry anew.
    typed[0].userName = "J\xc3\xbcrgen";
    QTest::newRow("typed text in the locale's code page")
        << BytesWay::TypeThenEdit << StoreBytes(typed);
}

void CommandsTest::bytesSurvive() {
    QFETCH(BytesWay, how);
    QFETCH(QByteArray, saved);
    Session session(StoreBytes({{"caf\xe9.example \xa4", "\xff\xfeuser", "p\x80w"},
                                {"d\xc3\xa9j\xc3\xa0.example", "\xd0\xb6", "\x01\x7f"}}));
    session.Run([&] {
        // Ends on row 0, the entry that the typing case changes below.
        for (int row : {1, 0}) {
            ClickRow(row);
            if (how == BytesWay::SelectThenEdit) {
                // The fields are untouched since the click, so Edit has to write back the original
                // bytes and not a re-encoding of the text on display.
                Click(IDC_EDIT_ENTRY);
            }
        }
        QCOMPARE(Rows().at(1), QString::fromUtf8("d\xc3\xa9j\xc3\xa0.example"));
        if (how == BytesWay::TypeThenEdit) {
            Type(IDC_USER_NAME, QString::fromUtf8("J\xc3\xbcrgen"));
            Click(IDC_EDIT_ENTRY);
        }
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
    QCOMPARE(session.StoreFile(), saved);
}

LV_QT_SUITE(CommandsTest)
#include "commands_test.moc"
