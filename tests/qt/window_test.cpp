// The real Qt window of the program, driven as a user drives it.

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

using namespace lv::qttest;

namespace {

// Starts the program's main window inside a Session and acts on it with keys and mouse clicks,
// then compares what the controls, clipboard, started commands and store file show with expected
// values. Apart from the last test, which runs the program as a separate process, each test builds
// its own Session from store bytes and passes Run a lambda holding the steps and the checks. The
// saved file is compared after Run returns, since the steps inside end with the window closing.
// Message boxes and the about box are handled by BoxAnswer and OnModal objects, which have to
// exist before the step that opens the box. A failed check inside a lambda leaves that lambda
// alone, so the checks after Run still execute.
QString Q(const char* text) { return QString::fromUtf8(text); }

// The tests address these records by index, so their order must stay the sorted order in which the
// list shows them. The first URL carries a trailing word after a blank, which the openUrl test
// relies on to tell the address from the comment.
const std::vector<Record> kRecords = {
    {"A.example c", "ann", "pw-a"}, {"b.example", "bob", "pw-b"}, {"c.example", "cid", "pw-c"}};
// Built from kRecords during static initialisation, so it must stay below it; within one source
// file, objects are initialised in the order of their definitions.
const QByteArray kThree = StoreBytes(kRecords);
const QStringList kThreeRows = {"A.example c", "b.example", "c.example"};

// The ways of acting that a test's rows choose among; a switch over each names every one.
enum class MenuWay { RightClick, ShiftF10, MenuKey, AltSpace };
enum class SelectWay { Click, DoubleClick, DownKey, EndKey };
// Each of these must save the store as well as close the window; closing() checks both for every
// value.
enum class CloseWay { ExitButton, AltX, Esc, EnterOnExit, SpaceOnExit, CloseBox, AltF4, MenuClose };
enum class BytesWay { SelectThenExit, SelectThenEdit, TypeThenEdit };
}  // namespace

// The metatype macro specialises a Qt template and so must stand at global scope, which is why the
// unnamed namespace is closed here and opened again below. Without these lines the enums could not
// serve as column types of the test tables.
Q_DECLARE_METATYPE(MenuWay)
Q_DECLARE_METATYPE(SelectWay)
Q_DECLARE_METATYPE(CloseWay)
Q_DECLARE_METATYPE(BytesWay)

namespace {

// The controls that Tab stops at, in template order.
QList<int> TabStops(const lv::DialogTemplate& dialog) {
    // Keeps template order, because tabOrder() compares this list with the order in which focus
    // really moves. Controls without the tab stop bit are left out.
    QList<int> ids;
    for (const auto& c : dialog.controls) {
        if (c.style & lv::style::kTabStop) {
            ids << c.id;
        }
    }
    return ids;
}

// Opens the window menu the way a user does.
void OpenWindowMenu(MenuWay how) {
    // Merely triggers the menu and does not wait for it, so callers poll OpenMenu() afterwards.
    // The right click aims at Main(), so that way cannot open the menu of another window; the
    // other three ways are key presses.
    switch (how) {
        case MenuWay::RightClick:
            // Through the window, as the window system delivers it: that makes the context menu.
            QTest::mouseClick(Main()->windowHandle(), Qt::RightButton, {}, QPoint(3, 3));
            return;
        case MenuWay::ShiftF10:
            Key(Qt::Key_F10, Qt::ShiftModifier);
            return;
        case MenuWay::MenuKey:
            Key(Qt::Key_Menu);
            return;
        case MenuWay::AltSpace:
            Key(Qt::Key_Space, Qt::AltModifier);
            return;
    }
}

// Null while no popup is open, and also when the open popup is not a QMenu, since qobject_cast
// passes a null pointer through. That makes it fit for polling with QTRY_VERIFY.
QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Compares the full action text, including the ampersand of the mnemonic and the tab before the
// shortcut, so callers pass strings such as "&Close\tAlt+F4". The click goes to the centre of the
// item's rectangle, in the menu's own coordinates.
void ChooseMenuItem(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    // Reached when no item matched. QFAIL records the failure and returns from this helper, but
    // not from the test that called it.
    QFAIL(qPrintable("no menu item " + text));
}

// Callers create their OnModal object first, as the box is handled from there once the click on
// the menu item opens it. If the menu never appears, this returns early and the caller's check of
// about.Ran() fails as well.
void OpenAboutBox() {
    OpenWindowMenu(MenuWay::ShiftF10);
    QTRY_VERIFY(OpenMenu() != nullptr);
    ChooseMenuItem(OpenMenu(), Q(lv::kAboutMenuText));
}

// The predicate that OnModal uses to pick the about box out of other modal widgets. It reads the
// object name, so w must not be null.
bool IsAbout(QWidget* w) { return w->objectName() == "dialog_100"; }

// Puts a known text on the clipboard before a copy test, so that a command that copies nothing is
// caught by the old text instead of passing on a leftover from an earlier row.
void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row and reads its
// columns with QFETCH. The column names and types in the two must agree. No test keeps state in
// the object, so rows and tests do not depend on each other.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
    void layoutFollowsTemplate();
    void tabOrder();
    void mnemonics_data();
    void mnemonics();
    void enter_data();
    void enter();
    void selection_data();
    void selection();
    void selectionStays_data();
    void selectionStays();
    void add_data();
    void add();
    void edit_data();
    void edit();
    void deleteEntry_data();
    void deleteEntry();
    void find_data();
    void find();
    void copyUserName_data();
    void copyUserName();
    void openUrl_data();
    void openUrl();
    void windowMenu_data();
    void windowMenu();
    void aboutBox_data();
    void aboutBox();
    void aboutHelp_data();
    void aboutHelp();
    void help_data();
    void help();
    void closing_data();
    void closing();
    void closeRefused();
    void fileErrorBoxes();
    void bytesSurvive_data();
    void bytesSurvive();
    void noDisplay_data();
    void noDisplay();
};

// A null byte array stands for no store file and an empty one for a file of zero length. In both
// cases no row is selected, written as -1, and exit leaves an empty file.
void WindowTest::startUp_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("no file") << QByteArray() << QStringList{} << -1 << QByteArray("");
    QTest::newRow("empty file") << QByteArray("") << QStringList{} << -1 << QByteArray("");
    // The file holds the records in the order c, A, b. The window must show them sorted with row 0
    // highlighted, and exit must write them back in sorted order, which is kThree.
    QTest::newRow("rows out of order")
        << StoreBytes({kRecords[2], kRecords[0], kRecords[1]}) << kThreeRows << 0 << kThree;
}

void WindowTest::startUp() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    QFETCH(QByteArray, saved);
    Session session(file);
    session.Run([&] {
        QWidget* main = Main();
        QCOMPARE(main->windowTitle(), "Lockvane " LV_VERSION);
        QCOMPARE(main->windowType(), Qt::Window);  // its own taskbar entry
        QVERIFY(main->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(main->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(main->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(main->minimumSize(), main->maximumSize());
        // The extra parentheses keep the commas of the braced list from being read as separators
        // of macro arguments. The same is done wherever a braced list with several items is
        // compared.
        QCOMPARE(main->windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));

        QCOMPARE(Rows(), rows);
        QCOMPARE(SelectedRow(), selected);
        // Row 0 is highlighted, yet the fields show the hints.
        QCOMPARE(Text(IDC_URL), Q(lv::kUrlHint));
        QCOMPARE(Text(IDC_USER_NAME), Q(lv::kUserNameHint));
        QCOMPARE(Text(IDC_PASSWORD), Q(lv::kPasswordHint));
        // The password field shows readable text as long as it holds the hint; selection() checks
        // that it turns to masked once a stored password is loaded.
        QCOMPARE(Ctl<QLineEdit>(IDC_PASSWORD)->echoMode(), QLineEdit::Normal);
        // Focus arrives through the event loop after the window is shown, so this polls. The hint
        // must also be fully selected, so that the first key typed replaces it.
        QTRY_COMPARE(FocusId(), IDC_URL);
        QCOMPARE(Ctl<QLineEdit>(IDC_URL)->selectedText(), Q(lv::kUrlHint));

        auto* list = Ctl<QListView>(IDC_URL_LIST);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        // Escape ends the program, which lets Run return and makes the program write the store
        // that is compared below.
        Key(Qt::Key_Escape);
    });
    QVERIFY(session.EndedByProgram());
    QCOMPARE(session.StoreFile(), saved);
}

// Checks the geometry twice: once against pixel values fixed by hand for one font, then for every
// control of the template against the unit conversion computed from the font in use.
void WindowTest::layoutFollowsTemplate() {
    Session session(kThree);
    session.Run([&] {
        QWidget* main = Main();
        const QFont font = main->font();
        QCOMPARE(font.family(), QFontDatabase::hasFamily("Verdana") ? "Verdana" : "DejaVu Sans");
        QCOMPARE(font.pointSize(), 10);
        const QFontMetrics metrics(font);
        // The horizontal base unit is the average width of the 52 letters, rounded. Dividing by 26
        // gives twice the average, and adding 1 before halving rounds it. A total advance of 400
        // gives 400 / 26 = 15, then 16 / 2 = 8.
        const int bx =
            (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") /
                 26 +
             1) /
            2;
        const int by = metrics.height();
        // Converts dialog units to pixels in whole numbers, rounding halves up by adding half the
        // divisor first. A height of 12 units with base 15 is (180 + 4) / 8 = 23, where the exact
        // value is 22.5. This holds for values that are not negative.
        auto px = [](int units, int base, int per) { return (units * base + per / 2) / per; };

        // The fixed numbers apply to this font alone. They do not go through px, so an error in
        // the formula cannot hide in both places; with Verdana the comparison with the template
        // further down still runs.
        if (font.family() == "DejaVu Sans") {
            // Worked out by hand: base units 8 x 15 pixels; x * 8 / 4 and y * 15 / 8, halves
            // rounded up.
            QCOMPARE(QSize(bx, by), QSize(8, 15));
            QCOMPARE(main->size(), QSize(784, 482));  // 392 x 257 units
            const struct {
                int id;
                QRect place;
            } pinned[] = {
                {IDC_URL_LIST, {14, 23, 756, 326}},    // 7, 12, 378, 174
                {IDC_URL, {14, 364, 756, 23}},         // 7, 194, 378, 12
                {IDC_EDIT_ENTRY, {190, 458, 12, 11}},  // 95, 244, 6, 6
                {lv::kIdCancel, {724, 443, 46, 26}},   // 362, 236, 23, 14
            };
            for (const auto& p : pinned) {
                QCOMPARE(Control(p.id)->geometry(), p.place);
            }
        }
        const lv::DialogTemplate& t = lv::kLockvaneDialogTemplate;
        QCOMPARE(main->size(), QSize(px(t.cx, bx, 4), px(t.cy, by, 8)));
        // Counts every control, not just the static ones, because a static control is named after
        // its position in the template. A static in sixth place is static_5 even when buttons come
        // before it.
        int index = 0;
        for (const auto& c : t.controls) {
            const QString name = c.id == IDC_STATIC ? QString("static_%1").arg(index)
                                                    : QString("control_%1").arg(c.id);
            // Direct children are enough, as the template's controls sit straight on the window.
            // Searching deeper could find a widget inside a control.
            auto* w = main->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
            QVERIFY2(w != nullptr, qPrintable(name));
            QCOMPARE(w->geometry(),
                     QRect(px(c.x, bx, 4), px(c.y, by, 8), px(c.cx, bx, 4), px(c.cy, by, 8)));
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                QCOMPARE(button->text(), Q(c.text.data()));  // "&&" stays: Qt shows one "&"
            } else if (auto* label = qobject_cast<QLabel*>(w)) {
                QCOMPARE(label->text(), Q(c.text.data()));
            }
            ++index;
        }
        // Every direct child must carry a name, so an extra widget added without one fails here
        // even though the loop above never looks for it.
        for (QWidget* child : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY(!child->objectName().isEmpty());
        }
        Key(Qt::Key_Escape);
    });
}

void WindowTest::tabOrder() {
    Session session(kThree);
    session.Run([&] {
        // The expected order comes from the template, so a control added there with the tab stop
        // bit is covered without a change here.
        const QList<int> stops = TabStops(lv::kLockvaneDialogTemplate);
        QTRY_COMPARE(FocusId(), stops.first());
        QList<int> forward, backward;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            Key(Qt::Key_Tab);
            forward << FocusId();
        }
        // After a full round forward, focus is back on the first stop, so Shift+Tab visits the
        // stops from last to first; prepending turns that into template order. With stops 1, 2, 3,
        // forward collects 2, 3, 1 and backward ends as 1, 2, 3.
        for (qsizetype i = 0; i < stops.size(); ++i) {
            Key(Qt::Key_Tab, Qt::ShiftModifier);
            backward.prepend(FocusId());
        }
        QCOMPARE(forward, stops.mid(1) + stops.mid(0, 1));
        QCOMPARE(backward, stops);
    });
}

void WindowTest::mnemonics_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("id");
    // The key is stored as a plain int because the column is declared as int, and is turned back
    // into Qt::Key when pressed.
    QTest::newRow("Alt+A: Add") << int(Qt::Key_A) << lv::kIdOk;
    QTest::newRow("Alt+F: Find URL") << int(Qt::Key_F) << IDC_FIND_URL;
    QTest::newRow("Alt+S: User Name") << int(Qt::Key_S) << IDC_COPY_USER_NAME;
    QTest::newRow("Alt+O: Open URL & Password") << int(Qt::Key_O) << IDC_OPEN_URL;
    QTest::newRow("Alt+W: Show password") << int(Qt::Key_W) << IDC_SHOW_PASSWORD;
    QTest::newRow("Alt+X: Exit") << int(Qt::Key_X) << lv::kIdCancel;
}

void WindowTest::mnemonics() {
    QFETCH(int, key);
    QFETCH(int, id);
    Session session(kThree);
    session.Run([&] {
        BoxAnswer box;  // Add refuses the hint
        // The spy has to be connected before the key press, or the click would go uncounted. It
        // proves that the key reaches the right button; what each button does is left to other
        // tests.
        QSignalSpy clicked(Ctl<QAbstractButton>(id), &QAbstractButton::clicked);
        Key(Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(clicked.count(), 1);
    });
}

// Enter runs Add from the fields, the list and the check box, but on a focused push button it
// presses that button instead.
void WindowTest::enter_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("runsAdd");
    QTest::newRow("URL field") << IDC_URL << true;
    QTest::newRow("User Name field") << IDC_USER_NAME << true;
    QTest::newRow("Password field") << IDC_PASSWORD << true;
    QTest::newRow("list") << IDC_URL_LIST << true;
    QTest::newRow("check box") << IDC_SHOW_PASSWORD << true;
    QTest::newRow("Find URL button") << IDC_FIND_URL << false;
    QTest::newRow("User Name button") << IDC_COPY_USER_NAME << false;
}

void WindowTest::enter() {
    QFETCH(int, focus);
    QFETCH(bool, runsAdd);
    Session session(kThree);
    session.Run([&] {
        TabTo(focus);
        QCOMPARE(FocusId(), focus);
        // The spy watches a different button in the two cases. When Add should run, it watches Add
        // and must count nothing; otherwise it watches the focused button and must count one
        // click.
        QSignalSpy clicked(Ctl<QAbstractButton>(runsAdd ? lv::kIdOk : focus),
                           &QAbstractButton::clicked);
        BoxAnswer box;
        Key(Qt::Key_Return);
        if (runsAdd) {
            QTRY_VERIFY(box.Seen());
            QCOMPARE(box.text, Q(lv::kAddHintRefused));
            QCOMPARE(clicked.count(), 0);  // the command itself, not a click on Add
        } else {
            QTRY_COMPARE(clicked.count(), 1);
            QVERIFY(!box.Seen());
        }
        QVERIFY(Main() != nullptr);  // Enter never closes the window
    });
}

// The second row covers a special case: row 0 is highlighted from the start while the fields still
// show hints, so a click on it must load the record although the highlight does not move.
void WindowTest::selection_data() {
    QTest::addColumn<SelectWay>("how");
    QTest::addColumn<int>("row");
    QTest::newRow("click") << SelectWay::Click << 1;
    QTest::newRow("click on the highlighted row") << SelectWay::Click << 0;
    QTest::newRow("double click") << SelectWay::DoubleClick << 2;
    QTest::newRow("Down key") << SelectWay::DownKey << 1;
    QTest::newRow("End key") << SelectWay::EndKey << 2;
}

void WindowTest::selection() {
    QFETCH(SelectWay, how);
    QFETCH(int, row);
    Session session(kThree);
    session.Run([&] {
        // Leaves unsaved text in a field to show that selecting a row overwrites it without
        // storing it; the file compared at the end is still kThree.
        Type(IDC_USER_NAME, "typed, then dropped");
        switch (how) {
            case SelectWay::Click:
                ClickRow(row);
                break;
            case SelectWay::DoubleClick:
                ClickRow(row, Qt::LeftButton, true);
                break;
            case SelectWay::DownKey:
            case SelectWay::EndKey:
                // The keys start from the highlighted row 0, so Down reaches row 1 and End reaches
                // row 2, the last of the three.
                TabTo(IDC_URL_LIST);
                Key(how == SelectWay::DownKey ? Qt::Key_Down : Qt::Key_End);
                break;
        }
        const Record& r = kRecords[static_cast<std::size_t>(row)];
        QCOMPARE(SelectedRow(), row);
        QCOMPARE(Text(IDC_URL), r.url);
        QCOMPARE(Text(IDC_USER_NAME), r.userName);
        QCOMPARE(Text(IDC_PASSWORD), r.password);
        // Loading a record masks the password, and the check box then makes it readable.
        QCOMPARE(Ctl<QLineEdit>(IDC_PASSWORD)->echoMode(), QLineEdit::Password);
        Click(IDC_SHOW_PASSWORD);
        QCOMPARE(Ctl<QLineEdit>(IDC_PASSWORD)->echoMode(), QLineEdit::Normal);
        Click(lv::kIdCancel);
    });
    QCOMPARE(session.StoreFile(), kThree);
}

void WindowTest::selectionStays_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+click on the selected row") << false;
    QTest::newRow("Ctrl+Space on the selected row") << true;
}

// The list keeps one row selected, so Edit replaces the row that shows as selected.
void WindowTest::selectionStays() {
    // In Qt's single selection mode, Ctrl+click on the selected row would by default clear the
    // selection. These rows check that the list does not allow that, by mouse or by key.
    QFETCH(bool, byKey);
    Session session(kThree);
    session.Run([&] {
        ClickRow(1);
        QCOMPARE(SelectedRow(), 1);
        if (byKey) {
            TabTo(IDC_URL_LIST);
            Key(Qt::Key_Space, Qt::ControlModifier);
        } else {
            ClickRow(1, Qt::LeftButton, false, Qt::ControlModifier);
        }
        auto* list = Ctl<QListView>(IDC_URL_LIST);
        // Asks the selection model itself, since a list can have a current row while nothing is
        // selected.
        QCOMPARE(list->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(SelectedRow(), 1);
        ClickRow(2, Qt::LeftButton, false, Qt::ControlModifier);  // moves, as a plain click
        QCOMPARE(list->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(SelectedRow(), 2);
        QCOMPARE(Text(IDC_URL), kRecords[2].url);
        Click(lv::kIdCancel);
    });
    QCOMPARE(session.StoreFile(), kThree);
}

// A field's text before a command: null leaves the field as it was.
void WindowTest::add_data() {
    // For the input columns, a null string and an empty one mean different things: null types
    // nothing, so the hint stays, while "" clears the field. A null refusal means that no box may
    // appear.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("hint in the URL field") << QString() << QString() << QString()
                                           << Q(lv::kAddHintRefused) << kThreeRows << 0 << kThree;
    QTest::newRow("empty URL field") << ""
                                     << "u"
                                     << "p" << Q(lv::kAddEmptyRefused) << kThreeRows << 0 << kThree;
    // The place shows that sorting ignores case. Compared byte by byte, the capital B would put
    // this URL ahead of b.example; ignoring case, the dot sorts before the digit 2, so it lands in
    // third place, index 2, and is selected there.
    QTest::newRow("new entry, sorted in")
        << "B2.example"
        << "bea"
        << "pw-b2" << QString()
        << QStringList{"A.example c", "b.example", "B2.example", "c.example"} << 2
        << StoreBytes({kRecords[0], kRecords[1], {"B2.example", "bea", "pw-b2"}, kRecords[2]});
    // The untouched user name still shows its hint and the password is empty, and both are stored
    // as default texts. The new URL sorts last, so the expected file is kThree with one more
    // record appended.
    QTest::newRow("defaults for a hint and an empty field")
        << "d.example" << QString() << "" << QString()
        << QStringList{"A.example c", "b.example", "c.example", "d.example"} << 3
        << kThree + StoreBytes({{"d.example", lv::kNoUserName, lv::kNoPassword}});
}

void WindowTest::add() {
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
        // Same order as fields, since the loop pairs the two by index.
        const int ids[] = {IDC_URL, IDC_USER_NAME, IDC_PASSWORD};
        QStringList shown;
        for (int i = 0; i < 3; ++i) {
            if (!fields[i].isNull()) {
                Type(ids[i], fields[i]);
            }
            // Read back after typing, so it holds either the typed text or the remaining hint. The
            // comparison after the click shows that Add leaves the fields alone, even when it
            // stores defaults in place of what they show.
            shown << Text(ids[i]);
        }
        // Created before the click, because the refusal box opens while the click is being handled
        // and has to be answered from there. If no box comes, Seen() stays false.
        BoxAnswer box;
        Click(lv::kIdOk);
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
    QCOMPARE(session.StoreFile(), saved);
}

void WindowTest::edit_data() {
    // A select of -1 clicks no row, so the fields keep their hints. Null and empty strings in the
    // other columns mean the same as in add_data.
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("password changed")
        << 1 << QString() << "new-b" << QString() << kThreeRows << 1
        << StoreBytes({kRecords[0], {"b.example", "bob", "new-b"}, kRecords[2]});
    // Row 0 gets a URL that sorts last, so it moves to index 2 and the selection moves with it.
    // User name and password come along unchanged from the fields.
    QTest::newRow("URL changed: the row moves")
        << 0 << "d.example" << QString() << QString()
        << QStringList{"b.example", "c.example", "d.example"} << 2
        << StoreBytes({kRecords[1], kRecords[2], {"d.example", "ann", "pw-a"}});
    QTest::newRow("empty URL refused")
        << 1 << "" << QString() << Q(lv::kEditRefused) << kThreeRows << 1 << kThree;
    // Row 0 is highlighted here, yet Edit refuses because the URL field still holds the hint. A
    // highlight alone does not make a record editable.
    QTest::newRow("hint refused") << -1 << QString() << QString() << Q(lv::kEditRefused)
                                  << kThreeRows << 0 << kThree;
}

void WindowTest::edit() {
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

void WindowTest::deleteEntry_data() {
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("shown");  // the record the fields show afterwards
    QTest::addColumn<QByteArray>("saved");
    // After record 1 goes, record 2 takes its place at index 1, stays selected there and fills the
    // fields. That is why selected is 1 and shown is 2.
    QTest::newRow("middle row: the next moves up")
        << 1 << QString() << QString() << QStringList{"A.example c", "c.example"} << 1 << 2
        << StoreBytes({kRecords[0], kRecords[2]});
    // Nothing follows the last row, so the selection falls back to index 1, which is still record
    // 1.
    QTest::newRow("last row: the one above")
        << 2 << QString() << QString() << QStringList{"A.example c", "b.example"} << 1 << 1
        << StoreBytes({kRecords[0], kRecords[1]});
    // Delete goes by the text of the URL field and needs more than a part of it: "b.ex" occurs in
    // b.example but is refused. Row 0 is highlighted and must survive too. A shown of -1 skips the
    // check of the fields.
    QTest::newRow("a fragment refused")
        << -1 << "b.ex" << Q(lv::kDeleteRefused) << kThreeRows << 0 << -1 << kThree;
    QTest::newRow("hint refused") << -1 << QString() << Q(lv::kDeleteRefused) << kThreeRows << 0
                                  << -1 << kThree;
}

void WindowTest::deleteEntry() {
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

// Each number is the row selected after one more press of Find URL, starting from row 0 of the
// four records in find().
void WindowTest::find_data() {
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QList<int>>("selections");  // after each press
    QTest::newRow("typed in capitals") << "GAMMA" << QList<int>{2};
    // The search begins below the selected row and wraps around. Row 1 matches through the word
    // after its address, then row 3 matches, then the search comes round to row 1 again.
    QTest::newRow("repeated, a comment counts") << "mail" << QList<int>{1, 3, 1};
    QTest::newRow("no match: no box, no move") << "zzz" << QList<int>{0};
    // An empty fragment matches every row, so each press moves one down, and from row 3 it wraps
    // to row 0.
    QTest::newRow("empty: the next row") << "" << QList<int>{1, 2, 3, 0};
}

void WindowTest::find() {
    QFETCH(QString, fragment);
    QFETCH(QList<int>, selections);
    // The records are given in sorted order, so their positions here equal the row numbers in the
    // table.
    Session session(StoreBytes({{"alpha.example", "a", "1"},
                                {"Beta.example mail", "b", "2"},
                                {"gamma.example", "g", "3"},
                                {"mail.example", "m", "4"}}));
    session.Run([&] {
        Type(IDC_URL, fragment);
        BoxAnswer box;
        QList<int> seen;
        for (qsizetype i = 0; i < selections.size(); ++i) {
            Click(IDC_FIND_URL);
            seen << SelectedRow();
        }
        QCOMPARE(seen, selections);
        QVERIFY(!box.Seen());
        QCOMPARE(Text(IDC_URL), fragment);  // Find writes no field
        QCOMPARE(Text(IDC_USER_NAME), Q(lv::kUserNameHint));
    });
}

void WindowTest::copyUserName_data() {
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("copied");
    QTest::newRow("right after start: the hint") << -1 << QString() << Q(lv::kUserNameHint);
    // The row is selected first and its field then overtyped, so the result tells the record's
    // name from the text in the field.
    QTest::newRow("the stored name, not the typed one") << 1 << "typed"
                                                        << "bob";
}

void WindowTest::copyUserName() {
    QFETCH(int, select);
    QFETCH(QString, typed);
    QFETCH(QString, copied);
    Session session(kThree);
    session.Run([&] {
        SetClipboard("earlier");
        if (select >= 0) {
            ClickRow(select);
        }
        if (!typed.isNull()) {
            Type(IDC_USER_NAME, typed);
        }
        Click(IDC_COPY_USER_NAME);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        QCOMPARE(data->text(), copied);
        // Desktop clipboard managers that know this format keep such an entry out of their
        // history. It is checked for the user name here and for the password in openUrl().
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        // Copying the user name must not start any command, unlike Open URL.
        QVERIFY(session.Starts().isEmpty());
    });
}

void WindowTest::openUrl_data() {
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("copied");
    // The address ends at the first blank, so "A.example c" opens A.example, and the record's
    // password goes to the clipboard.
    QTest::newRow("address and comment") << 0 << QString() << "A.example"
                                         << "pw-a";
    // With a blank in front, the part before it is empty. The opener is still started, with an
    // empty argument, and the password field's hint is copied because no record was loaded.
    QTest::newRow("leading blank: nothing") << -1 << " x"
                                            << "" << Q(lv::kPasswordHint);
    QTest::newRow("the hint's first word") << -1 << QString() << "Type" << Q(lv::kPasswordHint);
}

void WindowTest::openUrl() {
    QFETCH(int, select);
    QFETCH(QString, url);
    QFETCH(QString, address);
    QFETCH(QString, copied);
    Session session(kThree);
    session.Run([&] {
        SetClipboard("earlier");
        if (select >= 0) {
            ClickRow(select);
        }
        if (!url.isNull()) {
            Type(IDC_URL, url);
        }
        Click(IDC_OPEN_URL);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        QCOMPARE(data->text(), copied);
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        // The opener is a separate program, so its start is recorded some time after the click and
        // has to be polled for. The expected value is one start with one argument.
        QTRY_COMPARE(session.Starts(), QList<QStringList>{{address}});
        QVERIFY(Main() != nullptr);
    });
}

void WindowTest::windowMenu_data() {
    QTest::addColumn<MenuWay>("how");
    QTest::newRow("right-click on the background") << MenuWay::RightClick;
    QTest::newRow("Shift+F10") << MenuWay::ShiftF10;
    QTest::newRow("Menu key") << MenuWay::MenuKey;
    QTest::newRow("Alt+Space") << MenuWay::AltSpace;
}

void WindowTest::windowMenu() {
    QFETCH(MenuWay, how);
    Session session(kThree);
    session.Run([&] {
        OpenWindowMenu(how);
        QTRY_VERIFY(OpenMenu() != nullptr);
        QMenu* menu = OpenMenu();
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), "&Close\tAlt+F4");
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), Q(lv::kAboutMenuText));
        QString caption;
        // Set up before the menu item is chosen, as it has to close the box. The caption is copied
        // out and compared later, because the box is gone once the callback has sent Escape.
        OnModal about(IsAbout, [&](QWidget* box) {
            caption = box->windowTitle();
            Key(Qt::Key_Escape);
        });
        ChooseMenuItem(menu, Q(lv::kAboutMenuText));
        QTRY_VERIFY(about.Ran());
        QCOMPARE(caption, "About Lockvane");
        // Closing the about box must leave the main window open; the Exit click after it then ends
        // the program.
        QVERIFY(Main() != nullptr);
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
}

void WindowTest::aboutBox_data() {
    QTest::addColumn<QString>("close");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("close box") << "close box";
    QTest::newRow("window menu's Close") << "window menu's Close";
}

// The checks on the open box sit in the OnModal callback, and those on the main window follow once
// about.Ran() is true.
void WindowTest::aboutBox() {
    QFETCH(QString, close);
    Session session(kThree);
    session.Run([&] {
        OnModal about(IsAbout, [&](QWidget* box) {
            QCOMPARE(box->windowType(), Qt::Dialog);  // owned: no taskbar entry of its own
            QCOMPARE(box->parentWidget(), Main());
            // Finds labels by their position in the about box's template, using the same static_
            // naming that layoutFollowsTemplate() checks for the main window.
            auto label = [box](int i) {
                return box->findChild<QLabel*>(QString("static_%1").arg(i));
            };
            QVERIFY(!label(0)->pixmap().isNull());
            QCOMPARE(label(1)->text(), "Lockvane Version " LV_VERSION);
            QCOMPARE(label(2)->text(), Q(lv::kMakerNotice));
            QCOMPARE(label(5)->text(), Q(lv::kAboutText));
            QCOMPARE(FocusId(), lv::kIdOk);

            Click(IDC_MAKER_PAGE, box);
            // Waits until the first start is recorded before clicking again, so the second click
            // is a separate start and both appear in the list.
            QTRY_COMPARE(session.Starts().size(), 1);
            Click(IDC_MAKER_PAGE, box);
            QTRY_COMPARE(session.Starts(),
                         (QList<QStringList>{{lv::kMakerPage}, {lv::kMakerPage}}));
            QVERIFY(Dialog(IDD_ABOUTBOX) != nullptr);
            // Moves focus back to OK after the clicks on the other button, so that the Enter row
            // presses OK.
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
                ChooseMenuItem(OpenMenu(), "&Close\tAlt+F4");
            }
            QTRY_VERIFY(Dialog(IDD_ABOUTBOX) == nullptr);
        });
        OpenAboutBox();
        QTRY_VERIFY(about.Ran());
        QVERIFY(Main() != nullptr);
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
    QCOMPARE(session.StoreFile(), kThree);
}

// The columns vary whether an opener exists and which modifiers are held with F1. Expected is
// either a recorded start, a failure box or neither.
void WindowTest::aboutHelp_data() {
    QTest::addColumn<bool>("opener");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("failureBox");
    QTest::newRow("the opener shows the help file") << true << 0 << true << false;
    QTest::newRow("no opener: the framework's box") << false << 0 << false << true;
    QTest::newRow("Shift+F1: nothing") << true << int(Qt::ShiftModifier) << false << false;
}

void WindowTest::aboutHelp() {
    QFETCH(bool, opener);
    QFETCH(int, modifiers);
    QFETCH(bool, starts);
    QFETCH(bool, failureBox);
    Session session(kThree, opener ? Session::Opener::Recording : Session::Opener::Missing);
    session.Run([&] {
        OnModal about(IsAbout, [&](QWidget*) {
            BoxAnswer box;
            // The modifiers travel through the table as an int and are converted back here; 0
            // means plain F1.
            Key(Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
            QCOMPARE(box.Seen(), failureBox);
            if (failureBox) {
                QCOMPARE(box.text, "Failed to launch help.");
                QCOMPARE(box.caption, "sitelist");
                QCOMPARE(box.icon, QMessageBox::Warning);
                // The failure box belongs to the main window, although the about box is in front
                // when F1 is pressed.
                QCOMPARE(box.parent, Main());
            }
            const QList<QStringList> help = {{session.Dir() + "/sitelist.HLP"}};
            if (starts) {
                QTRY_COMPARE(session.Starts(), help);
            } else {
                // There is no event to poll for when nothing should happen, so this gives a late
                // start a short time to show up before the list is checked.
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

void WindowTest::help_data() {
    QTest::addColumn<int>("focus");
    // One row per tab stop, taken from the template, so a new stop gets its own help test. The
    // control number in the row name shows which one failed.
    for (int id : TabStops(lv::kLockvaneDialogTemplate)) {
        QTest::addRow("focus on control %d", id) << id;
    }
}

void WindowTest::help() {
    QFETCH(int, focus);
    Session session(kThree);
    session.Run([&] {
        TabTo(focus);
        QCOMPARE(FocusId(), focus);
        BoxAnswer box;
        Key(Qt::Key_F1);
        // F1 in the main window shows a box with the about text from whichever control has focus.
        // It starts no command, whereas F1 in the about box opens the help file.
        QVERIFY(box.Seen());
        QCOMPARE(box.caption, "Help");
        QCOMPARE(box.text, Q(lv::kAboutText));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::Ok);
        QCOMPARE(box.parent, Main());
        QVERIFY(Main() != nullptr);
        QVERIFY(session.Starts().isEmpty());
    });
}

void WindowTest::closing_data() {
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

void WindowTest::closing() {
    QFETCH(CloseWay, how);
    Session session(kThree);
    session.Run([&] {
        // Adds a record first, so that every way of closing must also save it. A way that closed
        // the window without writing would leave kThree behind and fail the last comparison.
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
                // Both keys need focus on the Exit button. Enter anywhere but on a push button
                // would run Add instead, as enter() shows.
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
                QTRY_VERIFY(OpenMenu() != nullptr);
                ChooseMenuItem(OpenMenu(), "&Close\tAlt+F4");
                break;
        }
        // Some of these ways close the window through the event loop, so its disappearance is
        // polled for.
        QTRY_VERIFY(Main() == nullptr);
    });
    QVERIFY(session.EndedByProgram());
    QCOMPARE(session.StoreFile(),
             kThree + StoreBytes({{"d.example", lv::kNoUserName, lv::kNoPassword}}));
}

// The window closes only when the program ends it: here it asks first, and No keeps it open.
void WindowTest::closeRefused() {
    Session session(kThree);
    const QByteArray other = StoreBytes({{"other.example", "o", "o"}});
    session.Run([&] {
        // The relative path reaches the store because the session's directory is the working
        // directory; the comparison with other below confirms it. The file is closed before
        // Escape, so the changed bytes are on disk when the program looks at it.
        QFile file("sitelist.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(other);
        file.close();
        {
            BoxAnswer box(QMessageBox::No);
            Key(Qt::Key_Escape);
            QVERIFY(box.Seen());
            QVERIFY(box.text.contains("has changed on disk"));
            QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(box.icon, QMessageBox::NoIcon);
        }
        QVERIFY(Main() != nullptr);
        // After No, the file must still hold what the other writer put there, and the window stays
        // open.
        QCOMPARE(session.StoreFile(), other);
        // The second attempt goes through the close box instead of Escape and must ask again. Yes
        // lets the window's own records replace the other content, so the file ends as kThree.
        BoxAnswer box(QMessageBox::Yes);
        Main()->windowHandle()->close();
        QVERIFY(box.Seen());
        QTRY_VERIFY(Main() == nullptr);
    });
    QVERIFY(session.EndedByProgram());
    QCOMPARE(session.StoreFile(), kThree);
}

// A store that cannot be read: the framework's box with the stop icon while the window opens,
// then at exit the window's own box, and the window closes without writing.
void WindowTest::fileErrorBoxes() {
    // A null array creates no store file, which leaves the name free for the directory made next.
    // A directory in that place cannot be read or written as a file.
    Session session(QByteArray{});
    QVERIFY(QDir(session.Dir()).mkdir("sitelist.txt"));
    // Must be created before Run, because the store is loaded before the lambda gets control.
    BoxAnswer loadBox;  // shows before the window does
    session.Run([&] {
        QVERIFY(loadBox.Seen());
        QCOMPARE(loadBox.caption, "sitelist");
        QCOMPARE(loadBox.icon, QMessageBox::Critical);
        QCOMPARE(loadBox.buttons, QMessageBox::Ok);
        // The message has to name the full path of the store; on failure the real text is printed.
        QVERIFY2(loadBox.text.contains(session.Dir() + "/sitelist.txt"), qPrintable(loadBox.text));
        QCOMPARE(Rows(), QStringList{});
        BoxAnswer exitBox;
        Key(Qt::Key_Escape);
        QVERIFY(exitBox.Seen());
        QCOMPARE(exitBox.caption, "Attention!");
        QCOMPARE(exitBox.icon, QMessageBox::NoIcon);
        QTRY_VERIFY(Main() == nullptr);
    });
    QVERIFY(session.EndedByProgram());
    // The directory must still be there, so exit has neither removed nor replaced it.
    QVERIFY(QFileInfo(session.Dir() + "/sitelist.txt").isDir());
}

void WindowTest::bytesSurvive_data() {
    QTest::addColumn<BytesWay>("how");
    QTest::addColumn<QByteArray>("saved");
    // The first record holds bytes that are not valid UTF-8, the second holds text that is, and
    // neither may change on the way through the window. When editing these strings, note that a
    // hex escape swallows every hex digit after it, so the next character must not be 0 to 9 or a
    // to f.
    const std::vector<Record> records = {{"caf\xe9.example \xa4", "\xff\xfeuser", "p\x80w"},
                                         {"d\xc3\xa9j\xc3\xa0.example", "\xd0\xb6", "\x01\x7f"}};
    QTest::newRow("select, then Exit") << BytesWay::SelectThenExit << StoreBytes(records);
    QTest::newRow("select, then Edit") << BytesWay::SelectThenEdit << StoreBytes(records);
    // Just the user name of record 0 differs. Its URL and password must keep their original bytes,
    // even though Edit writes the record from fields that can show those bytes only as text.
    std::vector<Record> typed = records;
    typed[0].userName = "J\xc3\xbcrgen";
    QTest::newRow("typed text in the locale's code page")
        << BytesWay::TypeThenEdit << StoreBytes(typed);
}

void WindowTest::bytesSurvive() {
    QFETCH(BytesWay, how);
    QFETCH(QByteArray, saved);
    Session session(StoreBytes({{"caf\xe9.example \xa4", "\xff\xfeuser", "p\x80w"},
                                {"d\xc3\xa9j\xc3\xa0.example", "\xd0\xb6", "\x01\x7f"}}));
    session.Run([&] {
        // Visits row 1 before row 0, so row 0 is the one selected when the typing case changes its
        // user name. In the Edit case both rows are written back from the fields.
        for (int row : {1, 0}) {
            ClickRow(row);
            if (how == BytesWay::SelectThenEdit) {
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

void WindowTest::noDisplay_data() {
    QTest::addColumn<QString>("display");
    QTest::newRow("no display variable") << QString();
    QTest::newRow("a display that cannot be reached") << ":59999";
}

void WindowTest::noDisplay() {
    QFETCH(QString, display);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The platform variable is removed as well, since a test run may set it to choose a platform
    // that needs no display, and the child would inherit it.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(name);
    }
    if (!display.isEmpty()) {
        env.insert("DISPLAY", display);
    }
    // Never run here: it serves to check afterwards that no store file was created. The null array
    // means that none exists at the start.
    Session session(QByteArray{});
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(LV_SITELIST, {});
    // False if the program does not end within 20 seconds, so a program that hangs fails here.
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    // Trimming drops the final newline, which split would otherwise turn into an extra empty
    // entry. One message line then gives a size of exactly 1.
    const QList<QByteArray> lines = program.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("sitelist: no display"), lines[0].constData());
    QVERIFY(!session.StoreExists());  // no window, no file
}

// Supplies main(), which creates the application object and runs the slots of WindowTest. The moc
// output is included below because the class with Q_OBJECT is defined in a source file and not in
// a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
