// The clipboard buttons and the opener, in the real Qt window.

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

// Checks what the two buttons leave on the clipboard and which addresses get started. Each test
// runs once per row of its _data partner, over a fresh Session of the kThree store, and drives the
// window from the lambda given to Run. Both put "earlier" on the clipboard first, so a button that
// copied nothing would fail the comparison. In a row, a select of -1 clicks no list row and a null
// text leaves the field alone.
class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void copyUserName_data();
    void copyUserName();
    void openUrl_data();
    void openUrl();
};

void ClipboardTest::copyUserName_data() {
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("copied");
    QTest::newRow("right after start: the hint") << -1 << QString() << Q(lv::kUserNameHint);
    // Row 1 is bob's entry. The typed text goes into the field after the click, so "bob" can only
    // come from the stored entry.
    QTest::newRow("the stored name, not the typed one") << 1 << "typed"
                                                        << "bob";
}

void ClipboardTest::copyUserName() {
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
        // KDE's clipboard manager keeps data marked this way out of its history.
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        QVERIFY(session.Starts().isEmpty());
    });
}

void ClipboardTest::openUrl_data() {
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("copied");
    // The address as a web address; none is started for an empty one.
    QTest::newRow("address and comment") << 0 << QString() << "http://a.example"
                                         << "pw-a";
    QTest::newRow("leading blank: nothing") << -1 << " x"
                                            << "" << Q(lv::kPasswordHint);
    QTest::newRow("the hint's first word")
        << -1 << QString() << "http://type" << Q(lv::kPasswordHint);
}

void ClipboardTest::openUrl() {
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
        // A second start after it: once that one is in, the first would have been too.
        Type(IDC_URL, "https://z.example/");
        Click(IDC_OPEN_URL);
        QList<QStringList> starts{{"https://z.example/"}};
        if (!address.isEmpty()) {
            starts.prepend({address});
        }
        QTRY_COMPARE(session.Starts(), starts);
        QVERIFY(Main() != nullptr);
    });
}

LV_QT_SUITE(ClipboardTest)
#include "clipboard_test.moc"
