// Start-up, layout, keys and selection of the real Qt window.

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

// Checks the window from its first appearance through layout, keyboard use and row selection, with
// a fresh Session for each data row. The test body runs inside the window's modal loop, acts
// through the session helpers and reads the widgets by control id. Where the store file matters,
// it is compared after Run returns, once the program has ended and written it. The test without a
// display differs: it starts the program as a separate process and uses its Session only for the
// directory.
class StartUpTest : public QObject {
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
    void noDisplay_data();
    void noDisplay();
};

void StartUpTest::startUp_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("saved");
    // A null QByteArray makes Session leave the file out, while an empty one that is not null
    // makes a file of zero bytes. Both rows expect no selection, given as -1, and an empty store
    // at the end.
    QTest::newRow("no file") << QByteArray() << QStringList{} << -1 << QByteArray("");
    QTest::newRow("empty file") << QByteArray("") << QStringList{} << -1 << QByteArray("");
    // The file holds c, A, b, while the rows and the saved bytes are expected as A, b, c. Opening
    // and closing the window is thus enough to put the store in order.
    QTest::newRow("rows out of order")
        << StoreBytes({kRecords[2], kRecords[0], kRecords[1]}) << kThreeRows << 0 << kThree;
}

void StartUpTest::startUp() {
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
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(main->minimumSize(), main->maximumSize());
        QCOMPARE(main->windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));

        QCOMPARE(Rows(), rows);
        QCOMPARE(SelectedRow(), selected);
        // Row 0 is highlighted, yet the fields show the hints.
        QCOMPARE(Text(IDC_URL), Q(lv::kUrlHint));
        QCOMPARE(Text(IDC_USER_NAME), Q(lv::kUserNameHint));
        QCOMPARE(Text(IDC_PASSWORD), Q(lv::kPasswordHint));
        // The password hint has to be readable, so the field hides its text only once it shows a
        // record.
        QCOMPARE(Ctl<QLineEdit>(IDC_PASSWORD)->echoMode(), QLineEdit::Normal);
        // The focus arrives through the event loop when the window becomes active, so it is
        // polled, not read once.
        QTRY_COMPARE(FocusId(), IDC_URL);
        // The whole hint is selected, so the first typed character replaces it.
        QCOMPARE(Ctl<QLineEdit>(IDC_URL)->selectedText(), Q(lv::kUrlHint));

        auto* list = Ctl<QListView>(IDC_URL_LIST);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        Key(Qt::Key_Escape);
    });
    QVERIFY(session.EndedByProgram());
    QCOMPARE(session.StoreFile(), saved);
}

// Recomputes each control's rectangle from the template's dialog units and the font's metrics, and
// compares it with the real widget.
void StartUpTest::layoutFollowsTemplate() {
    Session session(kThree);
    session.Run([&] {
        QWidget* main = Main();
        const QFont font = main->font();
        QCOMPARE(font.family(), QFontDatabase::hasFamily("Verdana") ? "Verdana" : "DejaVu Sans");
        QCOMPARE(font.pointSize(), 10);
        const QFontMetrics metrics(font);
        // The average letter width, rounded to the nearest pixel: dividing the width of 52 letters
        // by 26 gives twice the average, and adding 1 before halving rounds it. A width of 400
        // gives 15, then 16 / 2 = 8.
        const int bx =
            (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") /
                 26 +
             1) /
            2;
        const int by = metrics.height();
        // Horizontal units are quarters of the base width and vertical ones eighths of the base
        // height. With base 8 x 15, x = 7 gives (56 + 2) / 4 = 14 and y = 12 gives (180 + 4) / 8 =
        // 23.
        auto px = [](int units, int base, int per) { return (units * base + per / 2) / per; };

        if (font.family() == "DejaVu Sans") {
            // Worked out by hand: base units 8 x 15 pixels; x * 8 / 4 and y * 15 / 8, halves
            // rounded up.
            QCOMPARE(QSize(bx, by), QSize(8, 15));
            QCOMPARE(main->size(), QSize(784, 482));  // 392 x 257 units
            // The loop further down expects whatever px yields, so these literal rectangles are
            // what would expose a mistake in the formula itself.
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
        int index = 0;
        for (const auto& c : t.controls) {
            // Static controls are looked up by position instead of id. The index counts every
            // control, not just the static ones, so a static that comes third in the template is
            // static_2.
            const QString name = c.id == IDC_STATIC ? QString("static_%1").arg(index)
                                                    : QString("control_%1").arg(c.id);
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
        // The other direction: a direct child that was given no object name, and so matches no
        // template control, fails here.
        for (QWidget* child : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY(!child->objectName().isEmpty());
        }
        Key(Qt::Key_Escape);
    });
}

void StartUpTest::tabOrder() {
    Session session(kThree);
    session.Run([&] {
        // The expected order comes from the template, so a control added there with a tab stop
        // joins this test by itself.
        const QList<int> stops = TabStops(lv::kLockvaneDialogTemplate);
        // Both walks count from the first stop, so wait until it has the focus before pressing
        // Tab.
        QTRY_COMPARE(FocusId(), stops.first());
        QList<int> forward, backward;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            Key(Qt::Key_Tab);
            forward << FocusId();
        }
        for (qsizetype i = 0; i < stops.size(); ++i) {
            Key(Qt::Key_Tab, Qt::ShiftModifier);
            // Shift+Tab visits the stops from last to first, and prepending turns them back into
            // template order.
            backward.prepend(FocusId());
        }
        // With stops a, b, c the focus starts on a, so the Tab walk records b, c, a. The full
        // round also shows that the last stop wraps to the first.
        QCOMPARE(forward, stops.mid(1) + stops.mid(0, 1));
        QCOMPARE(backward, stops);
    });
}

void StartUpTest::mnemonics_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("id");
    QTest::newRow("Alt+A: Add") << int(Qt::Key_A) << lv::kIdOk;
    QTest::newRow("Alt+F: Find URL") << int(Qt::Key_F) << IDC_FIND_URL;
    QTest::newRow("Alt+S: User Name") << int(Qt::Key_S) << IDC_COPY_USER_NAME;
    QTest::newRow("Alt+O: Open URL & Password") << int(Qt::Key_O) << IDC_OPEN_URL;
    QTest::newRow("Alt+W: Show password") << int(Qt::Key_W) << IDC_SHOW_PASSWORD;
    QTest::newRow("Alt+X: Exit") << int(Qt::Key_X) << lv::kIdCancel;
}

void StartUpTest::mnemonics() {
    QFETCH(int, key);
    QFETCH(int, id);
    Session session(kThree);
    session.Run([&] {
        // Has to be watching before the key press: a message box runs its own modal loop, which
        // would hold up this body until something answers it.
        BoxAnswer box;  // Add refuses the hint
        QSignalSpy clicked(Ctl<QAbstractButton>(id), &QAbstractButton::clicked);
        Key(Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(clicked.count(), 1);
    });
}

void StartUpTest::enter_data() {
    QTest::addColumn<int>("focus");
    // True where Enter runs the Add command, false where the focused push button takes Enter as
    // its own click. The check box counts among the former.
    QTest::addColumn<bool>("runsAdd");
    QTest::newRow("URL field") << IDC_URL << true;
    QTest::newRow("User Name field") << IDC_USER_NAME << true;
    QTest::newRow("Password field") << IDC_PASSWORD << true;
    QTest::newRow("list") << IDC_URL_LIST << true;
    QTest::newRow("check box") << IDC_SHOW_PASSWORD << true;
    QTest::newRow("Find URL button") << IDC_FIND_URL << false;
    QTest::newRow("User Name button") << IDC_COPY_USER_NAME << false;
}

void StartUpTest::enter() {
    QFETCH(int, focus);
    QFETCH(bool, runsAdd);
    Session session(kThree);
    session.Run([&] {
        TabTo(focus);
        QCOMPARE(FocusId(), focus);
        // Watches Add where Enter should run the command, to show that no click is involved, and
        // otherwise the focused button, which should be clicked exactly once.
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

void StartUpTest::selection_data() {
    QTest::addColumn<SelectWay>("how");
    QTest::addColumn<int>("row");
    QTest::newRow("click") << SelectWay::Click << 1;
    // Row 0 is highlighted from the start while the fields show hints, so this click changes no
    // selection and must still fill the fields.
    QTest::newRow("click on the highlighted row") << SelectWay::Click << 0;
    QTest::newRow("double click") << SelectWay::DoubleClick << 2;
    QTest::newRow("Down key") << SelectWay::DownKey << 1;
    QTest::newRow("End key") << SelectWay::EndKey << 2;
}

void StartUpTest::selection() {
    QFETCH(SelectWay, how);
    QFETCH(int, row);
    Session session(kThree);
    session.Run([&] {
        // Picking a row must overwrite unsaved text; the User Name comparison below fails if this
        // text survives.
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
                // The arrow keys act on the list only while it has the focus. From the initial row
                // 0, Down reaches row 1 and End reaches row 2, the last.
                TabTo(IDC_URL_LIST);
                Key(how == SelectWay::DownKey ? Qt::Key_Down : Qt::Key_End);
                break;
        }
        const Record& r = kRecords[static_cast<std::size_t>(row)];
        QCOMPARE(SelectedRow(), row);
        QCOMPARE(Text(IDC_URL), r.url);
        QCOMPARE(Text(IDC_USER_NAME), r.userName);
        QCOMPARE(Text(IDC_PASSWORD), r.password);
        // Showing a record masks the password, and the check box then reveals it.
        QCOMPARE(Ctl<QLineEdit>(IDC_PASSWORD)->echoMode(), QLineEdit::Password);
        Click(IDC_SHOW_PASSWORD);
        QCOMPARE(Ctl<QLineEdit>(IDC_PASSWORD)->echoMode(), QLineEdit::Normal);
        Click(lv::kIdCancel);
    });
    // Neither selecting a row nor the dropped text may change the stored records.
    QCOMPARE(session.StoreFile(), kThree);
}

void StartUpTest::selectionStays_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+click on the selected row") << false;
    QTest::newRow("Ctrl+Space on the selected row") << true;
}

// The list keeps one row selected, so Edit replaces the row that shows as selected.
void StartUpTest::selectionStays() {
    QFETCH(bool, byKey);
    Session session(kThree);
    session.Run([&] {
        ClickRow(1);
        QCOMPARE(SelectedRow(), 1);
        // In a Qt single-selection list, either gesture on the selected row would normally
        // deselect it; here row 1 has to stay selected.
        if (byKey) {
            TabTo(IDC_URL_LIST);
            Key(Qt::Key_Space, Qt::ControlModifier);
        } else {
            ClickRow(1, Qt::LeftButton, false, Qt::ControlModifier);
        }
        auto* list = Ctl<QListView>(IDC_URL_LIST);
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

void StartUpTest::noDisplay_data() {
    QTest::addColumn<QString>("display");
    // A null string leaves DISPLAY unset, while the other row sets it to a server that does not
    // answer.
    QTest::newRow("no display variable") << QString();
    QTest::newRow("a display that cannot be reached") << ":59999";
}

void StartUpTest::noDisplay() {
    QFETCH(QString, display);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three go, since a Wayland display or a platform chosen by name could let Qt start
    // without DISPLAY.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(name);
    }
    if (!display.isEmpty()) {
        env.insert("DISPLAY", display);
    }
    // Run is not called. The Session makes a fresh directory current, the child process inherits
    // it, and StoreExists then looks where the program would have put its file.
    Session session(QByteArray{});
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(LV_SITELIST, {});
    // False if the program could not be started or is still running after 20 seconds.
    QVERIFY(program.waitForFinished(20000));
    // Qt aborts the process when it finds no usable platform, which would count as a crash, so a
    // normal exit shows that the program ended by itself.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    // Trimming drops the final newline, which would otherwise make split return an extra empty
    // line and spoil the count of one.
    const QList<QByteArray> lines = program.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("sitelist: no display"), lines[0].constData());
    QVERIFY(!session.StoreExists());  // no window, no file
}

LV_QT_SUITE(StartUpTest)
#include "startup_test.moc"
