// The window menu that stands in for the system menu.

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

// Opens the main window's menu in each of four ways and checks that the same seven entries appear
// in the same order. It then chooses About, closes that box with Escape and ends the program
// through Cancel. Each row runs the whole program in a session of its own.
class MenusTest : public QObject {
    Q_OBJECT

private slots:
    void windowMenu_data();
    void windowMenu();
};

void MenusTest::windowMenu_data() {
    QTest::addColumn<MenuWay>("how");
    QTest::newRow("right-click on the background") << MenuWay::RightClick;
    QTest::newRow("Shift+F10") << MenuWay::ShiftF10;
    QTest::newRow("Menu key") << MenuWay::MenuKey;
    QTest::newRow("Alt+Space") << MenuWay::AltSpace;
}

void MenusTest::windowMenu() {
    QFETCH(MenuWay, how);
    Session session(kThree);
    session.Run([&] {
        OpenWindowMenu(how);
        // The menu may open some time after the key or click, so it is polled for before its items
        // are read.
        QTRY_VERIFY(OpenMenu() != nullptr);
        QMenu* menu = OpenMenu();
        const QList<QAction*> items = menu->actions();
        // Our items go between separators of their own, and About stays last.
        QCOMPARE(items.size(), 7);
        QCOMPARE(items[0]->text(), "&Close\tAlt+F4");
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), Q(lv::kImportMenuText));
        QCOMPARE(items[3]->text(), Q(lv::kExportMenuText));
        QCOMPARE(items[4]->text(), Q(lv::kGenerateMenuText));
        QVERIFY(items[5]->isSeparator());
        QCOMPARE(items[6]->text(), Q(lv::kAboutMenuText));
        QString caption;
        // The watcher is set up before the item is chosen, since the box runs a modal loop of its
        // own and has to be answered from inside it.
        OnModal about(IsAbout, [&](QWidget* box) {
            caption = box->windowTitle();
            Key(Qt::Key_Escape);
        });
        ChooseMenuItem(menu, Q(lv::kAboutMenuText));
        QTRY_VERIFY(about.Ran());
        QCOMPARE(caption, "About Lockvane");
        // Escape must have closed the box alone and left the main window open.
        QVERIFY(Main() != nullptr);
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
}

LV_QT_SUITE(MenusTest)
#include "menus_test.moc"
