// The clipboard's clearing after Open URL, in the real Qt window on a real X server, read and
// written by another program (xclip), with the short delay that a test build takes from
// LOCKVANE_TEST_CLIPBOARD_MS.

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include "suites.h"
#include "window_helpers.h"

using namespace lv::qttest;

namespace {

// The X clipboard as another program reads it; empty where no one holds it. Read while this
// process serves its own selection: a blocking wait would keep xclip waiting for the answer.
QString XClipboard() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    if (!xclip.waitForStarted()) {
        return QStringLiteral("<no xclip>");
    }
    const QDeadlineTimer deadline(10000);
    while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QTest::qWait(5);
    }
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        return QStringLiteral("<xclip stuck>");
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

}  // namespace

class ClipboardClearTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openUrl_data();
    void openUrl();
};

void ClipboardClearTest::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QSKIP("another program's clipboard needs an X server: run under Xvfb");
    }
}

void ClipboardClearTest::openUrl_data() {
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QString>("copiedSince");  // by another program; null: nothing
    QTest::addColumn<QString>("after");
    QTest::newRow("nothing copied since: emptied") << 300 << QString() << QString();
    // Longer, so that xclip surely takes the clipboard before the window's time is up.
    QTest::newRow("another program's text: kept") << 2000 << "other text"
                                                  << "other text";
}

void ClipboardClearTest::openUrl() {
    QFETCH(int, delayMs);
    QFETCH(QString, copiedSince);
    QFETCH(QString, after);
    ScopedEnv env;
    env.Set("LOCKVANE_TEST_CLIPBOARD_MS", QByteArray::number(delayMs));
    Session session(kThree);
    QProcess other;
    session.Run([&] {
        ClickRow(0);
        QElapsedTimer clock;
        clock.start();
        Click(IDC_OPEN_URL);
        QCOMPARE(XClipboard(), "pw-a");
        if (copiedSince.isNull()) {
            QTRY_COMPARE_WITH_TIMEOUT(XClipboard(), after, 5000);
        } else {
            // In the foreground, so that it stays this test's child, serving the selection.
            other.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard"});
            QVERIFY(other.waitForStarted());
            other.write(copiedSince.toUtf8());
            other.closeWriteChannel();
            QTRY_COMPARE(XClipboard(), copiedSince);
            QVERIFY2(clock.elapsed() < delayMs, "xclip came after the window's time: no test");
            // The window's one-shot timer is due at delayMs; well past it, nothing changed.
            QTest::qWait(int(delayMs - clock.elapsed()) + 1000);
            QCOMPARE(XClipboard(), after);
        }
        Click(lv::kIdCancel);
    });
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
}

LV_QT_SUITE(ClipboardClearTest)
#include "clipboard_clear_test.moc"
