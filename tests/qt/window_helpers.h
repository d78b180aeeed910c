#pragma once
// What the window tests share: the records they start from, the ways of acting that their
// rows choose among, and the steps that several of them take.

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

#include "platform/framework_texts.h"
#include "resource.h"
#include "session.h"
#include "ui/templates.h"
#include "ui/texts.h"

namespace lv::qttest {

inline QString Q(const char* text) { return QString::fromUtf8(text); }

inline const std::vector<Record> kRecords = {
    {"A.example c", "ann", "pw-a"}, {"b.example", "bob", "pw-b"}, {"c.example", "cid", "pw-c"}};
inline const QByteArray kThree = StoreBytes(kRecords);
inline const QStringList kThreeRows = {"A.example c", "b.example", "c.example"};

// The ways of acting that a test's rows choose among; a switch over each names every one.
enum class MenuWay { RightClick, ShiftF10, MenuKey, AltSpace };
enum class SelectWay { Click, DoubleClick, DownKey, EndKey };
enum class CloseWay { ExitButton, AltX, Esc, EnterOnExit, SpaceOnExit, CloseBox, AltF4, MenuClose };
enum class BytesWay { SelectThenExit, SelectThenEdit, TypeThenEdit };

// The controls that Tab stops at, in template order.
inline QList<int> TabStops(const lv::DialogTemplate& dialog) {
    QList<int> ids;
    for (const auto& c : dialog.controls) {
        if (c.style & lv::style::kTabStop) {
            ids << c.id;
        }
    }
    return ids;
}

// Opens the window menu the way a user does.
inline void OpenWindowMenu(MenuWay how) {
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

inline QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

inline void ChooseMenuItem(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable("no menu item " + text));
}

inline void OpenAboutBox() {
    OpenWindowMenu(MenuWay::ShiftF10);
    QTRY_VERIFY(OpenMenu() != nullptr);
    ChooseMenuItem(OpenMenu(), Q(lv::kAboutMenuText));
}

inline bool IsAbout(QWidget* w) { return w->objectName() == "dialog_100"; }

inline void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace lv::qttest

Q_DECLARE_METATYPE(lv::qttest::MenuWay)
Q_DECLARE_METATYPE(lv::qttest::SelectWay)
Q_DECLARE_METATYPE(lv::qttest::CloseWay)
Q_DECLARE_METATYPE(lv::qttest::BytesWay)
