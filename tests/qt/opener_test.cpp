// Open URL and the maker page through the desktop's opener: what reaches the browser, where
// it runs, and the texts of the list that name a local file, which never open.

#include <QDir>
#include <QTest>

#include "resource.h"
#include "session.h"
#include "ui/texts.h"

#include "suites.h"
#include "window_helpers.h"

using namespace lv::qttest;

// Runs the program with a shell script standing in for the browser or the desktop's opener, and
// reads from the script's logs which arguments it got and in which folder it started. Web
// addresses typed into the URL field, and the maker page from the About box, must arrive there
// exactly once. Texts that name a local file must not arrive at all. The environment is changed
// before the program runs and is restored when the test's ScopedEnv goes out of scope.
class OpenerTest : public QObject {
    Q_OBJECT

private slots:
    void browserGetsWebAddress_data();
    void browserGetsWebAddress();
    void makerPage();
    void localFileNeverOpens_data();
    void localFileNeverOpens();
};

namespace {

// A home folder beside the list's folder, or the list's folder itself.
QString MakeHome(const Session& session, bool listFolder, ScopedEnv& env) {
    // The caller owns env, so HOME keeps the new value for as long as the caller's run lasts. The
    // path comes back with symbolic links resolved, because the script logs its folder with pwd -P
    // and the two are compared as text.
    const QString home = listFolder ? session.Dir() : session.Dir() + "/home";
    QDir().mkpath(home);
    env.Set("HOME", home.toLocal8Bit());
    return QDir(home).canonicalPath();
}

}  // namespace

void OpenerTest::browserGetsWebAddress_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("homeIsListFolder");
    QTest::addColumn<QString>("browserGets");
    QTest::addColumn<QString>("dir");  // empty: the home folder
    QTest::newRow("a scheme: as it stands")
        << "https://alpha.example.com/login" << false << "https://alpha.example.com/login"
        << "";
    QTest::newRow("www.") << "www.bravo.example.org" << false << "http://www.bravo.example.org"
                          << "";
    QTest::newRow("host and path, a comment after it")
        << "charlie.example.net/signin work" << false << "http://charlie.example.net/signin"
        << "";
    QTest::newRow("a scheme's own spelling stays")
        << "HTTPS://Alpha.Example.com/Login" << false << "HTTPS://Alpha.Example.com/Login"
        << "";
    // With the home folder equal to the list's folder, the browser is expected to start in "/" and
    // not in the folder that holds the list.
    QTest::newRow("home is the list's folder: the root")
        << "www.bravo.example.org" << true << "http://www.bravo.example.org"
        << "/";
}

void OpenerTest::browserGetsWebAddress() {
    QFETCH(QString, url);
    QFETCH(bool, homeIsListFolder);
    QFETCH(QString, browserGets);
    QFETCH(QString, dir);
    Session session(kThree, Session::Opener::Desktop);
    ScopedEnv env;
    const QString home = MakeHome(session, homeIsListFolder, env);
    session.Run([&] {
        Type(IDC_URL, url);
        Click(IDC_OPEN_URL);
        // The outer list holds one entry per start and the inner one its arguments, so a second
        // start or an extra argument would fail the comparison.
        QTRY_COMPARE(session.Starts(), QList<QStringList>{{browserGets}});
        QTRY_COMPARE(session.StartDirs(), QStringList{dir.isEmpty() ? home : dir});
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
}

void OpenerTest::makerPage() {
    Session session(kThree, Session::Opener::Desktop);
    ScopedEnv env;
    const QString home = MakeHome(session, false, env);
    session.Run([&] {
        OnModal about(IsAbout, [&](QWidget* box) {
            // The button belongs to the About box and not to the main window, so the box is passed
            // as the place to look.
            Click(IDC_MAKER_PAGE, box);
            QTRY_COMPARE(session.Starts(), QList<QStringList>{{lv::kMakerPage}});
            QTRY_COMPARE(session.StartDirs(), QStringList{home});
            Key(Qt::Key_Escape);
        });
        OpenAboutBox();
        QTRY_VERIFY(about.Ran());
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
}

void OpenerTest::localFileNeverOpens_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("a path") << "/etc/passwd";
    QTest::newRow("a file: address") << "file:///etc/passwd";
    QTest::newRow("a share's path") << "//server/share/bank.html";
    QTest::newRow("beside the list") << "./sitelist.txt";
    QTest::newRow("in the home folder") << "~/sitelist.txt";
    QTest::newRow("a Windows drive") << "C:\\bank.html";
    QTest::newRow("nothing") << "";
}

void OpenerTest::localFileNeverOpens() {
    QFETCH(QString, url);
    Session session(kThree);
    session.Run([&] {
        Type(IDC_URL, url);
        Click(IDC_OPEN_URL);
        // Although nothing opens, the click must still have put the password hint on the
        // clipboard, which shows that it was handled.
        QCOMPARE(QGuiApplication::clipboard()->text(), Q(lv::kPasswordHint));
        // A web address after it: once that one is in, the first would have been too.
        Type(IDC_URL, "z.example");
        Click(IDC_OPEN_URL);
        QTRY_COMPARE(session.Starts(), QList<QStringList>{{"http://z.example"}});
        Click(lv::kIdCancel);
    });
    QVERIFY(session.EndedByProgram());
}

LV_QT_SUITE(OpenerTest)
#include "opener_test.moc"
