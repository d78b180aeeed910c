// sitelist.exe under Wine, driven as a user drives it: keys and clicks through the X server,
// then the list's rows, the fields, the clipboard, the started command lines and the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "desktop.h"
#include "platform/win32/handles.h"
#include "resource.h"
#include "store/file/store.h"
#include "ui/texts.h"

namespace lv::e2e {
namespace {

// Three entries, not in list order: the list sorts them, ignoring letter case.
const std::string kStore =
    "https://mail.example.org work\r\nmia\r\npw-mail\r\n"
    "https://bank.example.com\r\nbob\r\npw-bank\r\n"
    "HTTPS://Forum.example.net\r\nfred\r\npw-forum\r\n";

// Gives each test a program of its own, with the store file already written when the body begins.
// The program is not started in SetUp, so a test can still delete the file, change its attributes
// or the current directory, or add and remove helper programs before it calls StartApp.
class SitelistTest : public ::testing::Test {
protected:
    explicit SitelistTest(const std::string& store = kStore) : m_store(store) {}

    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterized test's name has a slash before its parameter, so
        // EndsTheBoxAndNothingElse/Escape becomes EndsTheBoxAndNothingElse-Escape before Sitelist
        // gets it. The suite's name is not part of it.
        std::replace(name.begin(), name.end(), '/', '-');
        m_app = std::make_unique<Sitelist>(name);
        m_app->WriteStore(m_store);
    }
    // ASSERT_TRUE compiles only in a function that returns void, and on failure it leaves just
    // this function, not the test that called it.
    void StartApp() { ASSERT_TRUE(m_app->Start()) << "no window came up"; }

    Sitelist& App() { return *m_app; }
    HWND Main() { return m_app->Main(); }
    HWND Item(int id) { return m_app->Item(id); }
    HWND List() { return Item(IDC_URL_LIST); }
    // The order is URL, user name, password; the expected vectors in the tests rely on it.
    std::vector<std::string> Fields() {
        return {App().Field(IDC_URL), App().Field(IDC_USER_NAME), App().Field(IDC_PASSWORD)};
    }
    // Keys and clicks reach the program through the X server and take effect some time later, so a
    // test polls for the result before it compares anything that depends on it.
    bool WaitFields(const std::vector<std::string>& expected) {
        return WaitUntil([&] { return Fields() == expected; });
    }
    void Press(int id) { Click(Item(id)); }
    // Opens the About box as a user does: Alt+Space, then its item, the last of the menu.
    Box OpenAbout() {
        Key(Main(), "alt+space");
        EXPECT_TRUE(WaitMenu()) << "no system menu";
        Screenshot(Main(), "system-menu");
        // Up from the top of the menu wraps round to its last item, so the number of items above
        // does not matter. xdotool gets no window here: the keys go to whatever has the focus,
        // which is the open menu.
        RunUnix({"/usr/bin/xdotool", "key", "Up", "Return"});
        return OwnedBox(Main(), LV_TEXT_ABOUT_CAPTION);
    }
    // The box that a command shows, read and closed.
    Box TakeBox() {
        // The texts are read before the box is closed. In the result hwnd serves just to tell
        // whether a box came up: null means none did, and otherwise the window it names has been
        // dismissed.
        Box box = OwnedBox(Main());
        if (box.hwnd != nullptr) {
            Dismiss(box);
        }
        return box;
    }
    // Each field ends up holding just the given text, so an empty string leaves it empty and its
    // hint gone.
    void Fill(const std::string& url, const std::string& user, const std::string& password) {
        TypeInto(Item(IDC_URL), url);
        TypeInto(Item(IDC_USER_NAME), user);
        TypeInto(Item(IDC_PASSWORD), password);
    }
    // Closes with Esc and gives what the file then holds.
    std::string StoreAfterExit() {
        Key(Main(), "Escape");
        // Waiting for the process to end before reading the file makes sure that the save is
        // complete. This is an EXPECT because the function returns a value, so the file is read
        // even when the program is still running.
        EXPECT_TRUE(App().WaitExit()) << "Esc did not end the program";
        return App().Store();
    }

private:
    std::string m_store;
    std::unique_ptr<Sitelist> m_app;
};

// What Fields() gives as long as no entry has been shown and nothing typed.
const std::vector<std::string> kHints = {kUrlHint, kUserNameHint, kPasswordHint};

// An entry is three lines, each ended by CR LF, with nothing between entries: "a", "b" and "c"
// give the 9 bytes a CR LF b CR LF c CR LF. Joining records with + therefore gives a whole store
// file.
std::string Record(const std::string& url, const std::string& user, const std::string& password) {
    return url + "\r\n" + user + "\r\n" + password + "\r\n";
}
const std::string kBank = Record("https://bank.example.com", "bob", "pw-bank");
const std::string kForum = Record("HTTPS://Forum.example.net", "fred", "pw-forum");
const std::string kMail = Record("https://mail.example.org work", "mia", "pw-mail");

// The order is bank, Forum, mail. A comparison by bytes would put the forum first, as 'H' comes
// before 'h', and kStore has mail first, so neither an unsorted list nor a case-sensitive sort can
// pass for this one.
const std::string kSortedStore = kBank + kForum + kMail;

const std::vector<std::string> kSortedRows = {
    "https://bank.example.com", "HTTPS://Forum.example.net", "https://mail.example.org work"};

TEST_F(SitelistTest, OpensWithSortedRowsRowZeroHighlightedAndTheHints) {
    StartApp();
    EXPECT_EQ(Rows(List()), kSortedRows);
    // The highlight at the start does not load the entry: row 0 is selected while the fields still
    // show their hints.
    EXPECT_EQ(CurSel(List()), 0);
    EXPECT_EQ(Fields(), kHints);
    EXPECT_EQ(FocusOf(Main()), Item(IDC_URL));
    EXPECT_FALSE(Masked(Item(IDC_PASSWORD))) << "the hint is no secret";
    // Wine hands the icon that WM_SETICON set to the window manager.
    EXPECT_NE(XProperty(Main(), "_NET_WM_ICON").find("Icon (32 x 32)"), std::string::npos);
    Screenshot(Main(), "main-window");
}

TEST_F(SitelistTest, SelectingARowShowsItsEntryMasked) {
    StartApp();
    // Text typed but not added is overwritten as soon as a row is selected.
    TypeInto(Item(IDC_USER_NAME), "typed and lost");
    ClickRow(List(), 2);
    ASSERT_TRUE(WaitFields({"https://mail.example.org work", "mia", "pw-mail"}));
    EXPECT_EQ(CurSel(List()), 2);
    EXPECT_TRUE(Masked(Item(IDC_PASSWORD)));

    Press(IDC_SHOW_PASSWORD);
    EXPECT_TRUE(WaitUntil([&] { return !Masked(Item(IDC_PASSWORD)); }));

    // Row 2 is selected already; the click is there to give the list the focus back from the
    // button, so that Up moves from row 2 to row 1.
    ClickRow(List(), 2);
    Key(List(), "Up");
    EXPECT_TRUE(WaitFields({"HTTPS://Forum.example.net", "fred", "pw-forum"}));
    EXPECT_EQ(CurSel(List()), 1);
}

TEST_F(SitelistTest, WithoutAStoreFileTheListIsEmptyAndTheFileIsMade) {
    // SetUp has written a store, so it has to go before the program starts and looks for one.
    DeleteFileA(WinPath(App().StorePath()).c_str());
    StartApp();
    EXPECT_TRUE(Rows(List()).empty());
    EXPECT_EQ(CurSel(List()), LB_ERR);
    EXPECT_EQ(Fields(), kHints);
    // The file is looked for while the program still runs, so it is the start that makes it and
    // not the save at exit.
    EXPECT_NE(GetFileAttributesA(WinPath(App().StorePath()).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(App().Store(), "");
}

TEST_F(SitelistTest, AddInsertsInSortOrderAndEnterAddsWithTheDefaults) {
    StartApp();
    Fill("https://c.example.com", "carl", "pw-c");
    Press(IDOK);
    // The row count is the sign that the click has been handled: three stored entries and the new
    // one make 4. The new row lands at index 1, as "c" sorts between "bank" and "Forum".
    ASSERT_TRUE(WaitUntil([&] { return Rows(List()).size() == 4; }));
    EXPECT_EQ(Rows(List())[1], "https://c.example.com");
    EXPECT_EQ(CurSel(List()), 1);
    EXPECT_EQ(Fields(), (std::vector<std::string>{"https://c.example.com", "carl", "pw-c"}));

    // Enter in a field is Add as well, and the window stays open.
    Fill("https://zz.example.com", "", "");
    Key(Item(IDC_PASSWORD), "Return");
    ASSERT_TRUE(WaitUntil([&] { return Rows(List()).size() == 5; }));
    EXPECT_EQ(CurSel(List()), 4);
    EXPECT_TRUE(App().Running());
    // The defaults for a missing user name and password go into the entry but not into the fields,
    // which stay empty. They show up in the file compared below.
    EXPECT_EQ(Fields(), (std::vector<std::string>{"https://zz.example.com", "", ""}));

    EXPECT_EQ(StoreAfterExit(), kBank + Record("https://c.example.com", "carl", "pw-c") + kForum +
                                    kMail +
                                    Record("https://zz.example.com", kNoUserName, kNoPassword));
}

// One command that must be refused: the button to press, the text in the URL field at that moment
// and the message expected. A url equal to kUrlHint means that the field is left untouched.
struct Refusal {
    const char* name;
    int button;
    std::string url;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusalTest : public SitelistTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, ShowsItsMessageAndChangesNothing) {
    const Refusal& r = GetParam();
    StartApp();
    if (r.url != kUrlHint) {
        TypeInto(Item(IDC_URL), r.url);
    }
    Press(r.button);
    // The box has to be closed before the Esc in StoreAfterExit, since a modal box keeps its owner
    // from taking input.
    const Box box = TakeBox();
    ASSERT_NE(box.hwnd, nullptr) << "no box";
    EXPECT_EQ(box.caption, kAttention);
    EXPECT_EQ(box.text, r.message);
    EXPECT_FALSE(box.icon);
    EXPECT_EQ(Rows(List()), kSortedRows);
    EXPECT_EQ(CurSel(List()), 0);
    EXPECT_EQ(StoreAfterExit(), kSortedStore);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusalTest,
    ::testing::Values(
        Refusal{"AddHint", IDOK, kUrlHint, kAddHintRefused},
        Refusal{"AddEmpty", IDOK, "", kAddEmptyRefused},
        Refusal{"EditEmpty", IDC_EDIT_ENTRY, "", kEditRefused},
        Refusal{"EditHint", IDC_EDIT_ENTRY, kUrlHint, kEditRefused},
        Refusal{"DeleteHint", IDC_DELETE_ENTRY, kUrlHint, kDeleteRefused},
        Refusal{"DeleteEmpty", IDC_DELETE_ENTRY, "", kDeleteRefused},
        Refusal{"DeleteOnlyABeginning", IDC_DELETE_ENTRY, "https://bank", kDeleteRefused},
        Refusal{"DeleteOtherCase", IDC_DELETE_ENTRY, "https://BANK.example.com", kDeleteRefused}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SitelistTest, EditReplacesTheSelectedEntryAndMovesARenamedRow) {
    StartApp();
    ClickRow(List(), 0);
    ASSERT_TRUE(WaitFields({"https://bank.example.com", "bob", "pw-bank"}));
    TypeInto(Item(IDC_PASSWORD), "pw-new");
    Press(IDC_EDIT_ENTRY);
    ASSERT_TRUE(WaitUntil([&] { return App().Store() != "x" && Rows(List()) == kSortedRows; }));

    // Only the URL is typed, and no entry has it yet: Edit works on the selected row and does not
    // search by URL. The row moves from 0 to 2 and keeps "bob" and "pw-new", which also shows in
    // the file that the first edit took effect.
    TypeInto(Item(IDC_URL), "https://zoo.example.com");
    Press(IDC_EDIT_ENTRY);
    ASSERT_TRUE(WaitUntil([&] {
        return Rows(List()) == std::vector<std::string>{"HTTPS://Forum.example.net",
                                                        "https://mail.example.org work",
                                                        "https://zoo.example.com"};
    }));
    EXPECT_EQ(CurSel(List()), 2);
    EXPECT_EQ(StoreAfterExit(),
              kForum + kMail + Record("https://zoo.example.com", "bob", "pw-new"));
}

TEST_F(SitelistTest, DeleteOfTheLastRowSelectsTheRowAboveAndShowsIt) {
    StartApp();
    ClickRow(List(), 2);
    ASSERT_TRUE(WaitFields({"https://mail.example.org work", "mia", "pw-mail"}));
    Press(IDC_DELETE_ENTRY);
    // Row 2 was the last, so no row moves up into its place; the selection falls back to row 1,
    // and that entry is loaded into the fields.
    ASSERT_TRUE(WaitFields({"HTTPS://Forum.example.net", "fred", "pw-forum"}));
    EXPECT_EQ(Rows(List()),
              (std::vector<std::string>{"https://bank.example.com", "HTTPS://Forum.example.net"}));
    EXPECT_EQ(CurSel(List()), 1);
    EXPECT_EQ(StoreAfterExit(), kBank + kForum);
}

TEST_F(SitelistTest, FindVisitsTheMatchingRowsInTurnAndWritesNoField) {
    StartApp();
    TypeInto(Item(IDC_URL), "EXAMPLE.");
    // All three rows contain "example." when case is ignored. The search begins below the
    // highlighted row 0, so it visits 1 and 2, wraps to 0 and comes to 1 again.
    for (int expected : {1, 2, 0, 1}) {
        Press(IDC_FIND_URL);
        EXPECT_TRUE(WaitUntil([&] { return CurSel(List()) == expected; })) << expected;
    }
    EXPECT_EQ(Fields(), (std::vector<std::string>{"EXAMPLE.", kUserNameHint, kPasswordHint}));

    TypeInto(Item(IDC_URL), "nowhere");
    Press(IDC_FIND_URL);
    // Open URL reads the fields after Find has run: its start is the sign that Find is done.
    Press(IDC_OPEN_URL);
    ASSERT_TRUE(App().WaitStarted(1));
    // A search without a match leaves the highlight where the last successful one put it.
    EXPECT_EQ(CurSel(List()), 1);
    EXPECT_EQ(App().Started()[0], "explorer nowhere");
}

// True only if all four format names are on the clipboard. They are the names by which a program
// asks clipboard history, cloud sync and clipboard monitors to leave the content alone, so one
// missing name counts as failure.
bool HasSensitiveMarks() {
    const auto names = ClipboardFormatNames();
    for (const char* mark :
         {"ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory",
          "CanUploadToCloudClipboard", "Clipboard Viewer Ignore"}) {
        if (std::find(names.begin(), names.end(), mark) == names.end()) {
            return false;
        }
    }
    return true;
}

TEST_F(SitelistTest, UserNameButtonCopiesTheLastExchangedUserName) {
    StartApp();
    TypeInto(Item(IDC_USER_NAME), "typed, not exchanged");
    Press(IDC_COPY_USER_NAME);
    // The button copies the value the program last took from the fields, not what the field shows
    // now, so here it is still the hint. Selecting a row below exchanges the fields and makes it
    // "fred".
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == kUserNameHint; }));
    // Looked at from the X side too, since Wine has to hand the text on before other X programs
    // can paste it.
    EXPECT_TRUE(WaitUntil([] { return XClipboardText() == kUserNameHint; }));
    EXPECT_TRUE(HasSensitiveMarks());

    ClickRow(List(), 1);
    ASSERT_TRUE(WaitFields({"HTTPS://Forum.example.net", "fred", "pw-forum"}));
    Press(IDC_COPY_USER_NAME);
    EXPECT_TRUE(WaitUntil([] { return XClipboardText() == "fred"; }));
}

TEST_F(SitelistTest, OpenUrlStartsExplorerOnTheAddressAndCopiesThePassword) {
    StartApp();
    ClickRow(List(), 2);
    ASSERT_TRUE(WaitFields({"https://mail.example.org work", "mia", "pw-mail"}));
    Press(IDC_OPEN_URL);
    ASSERT_TRUE(App().WaitStarted(1));
    EXPECT_EQ(App().Started()[0], "explorer https://mail.example.org");
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "pw-mail"; }));
    EXPECT_TRUE(WaitUntil([] { return XClipboardText() == "pw-mail"; }));
    EXPECT_TRUE(HasSensitiveMarks());

    // A blank first leaves no address; the typed password goes on the clipboard.
    TypeInto(Item(IDC_URL), " https://x.example.com");
    TypeInto(Item(IDC_PASSWORD), "");
    Press(IDC_OPEN_URL);
    ASSERT_TRUE(App().WaitStarted(2));
    EXPECT_EQ(App().Started()[1], "explorer ");
    // An empty password still replaces the clipboard's content, so "pw-mail" from the first start
    // does not stay there.
    EXPECT_TRUE(WaitUntil([] { return ClipboardText().empty(); }));
}

TEST_F(SitelistTest, ClipboardHeldByAnotherProgramGivesErrorOpenAfterTheStart) {
    StartApp();
    win32::ClipboardSession held;
    // The test process itself holds the clipboard open until the end of the body. Opening is
    // retried because another program may have it for a moment.
    ASSERT_TRUE(WaitUntil([&] { return held.Open(nullptr); }));
    Press(IDC_OPEN_URL);
    const Box box = TakeBox();
    ASSERT_NE(box.hwnd, nullptr) << "no box";
    EXPECT_EQ(box.caption, "sitelist");
    EXPECT_EQ(box.text, kClipboardOpenFailed);
    EXPECT_TRUE(box.icon);
    ASSERT_TRUE(App().WaitStarted(1));
    // No field was touched, so the address is the URL hint cut at its first blank. That the start
    // is recorded although the clipboard failed shows that the two steps do not depend on each
    // other.
    EXPECT_EQ(App().Started()[0], "explorer Type");
}

// sitelist.txt in a directory of its own, the current one, with a planted explorer.exe that
// records like the one beside the exe.
class ProcessStartTest : public SitelistTest {
protected:
    void SetUp() override {
        // The base has to run first, as it makes the Sitelist that App() returns. The store is
        // written again after SetCurrentDir so that it lies in the new current directory.
        SitelistTest::SetUp();
        m_here = App().Dir() + "-here";
        ASSERT_TRUE(CreateDirectoryA(WinPath(m_here).c_str(), nullptr));
        App().SetCurrentDir(m_here);
        App().WriteStore(kStore);
        CopyTo(HelpersDir() + "/explorer.exe", m_here + "/explorer.exe");
    }
    // The planted helpers record in their own directory, apart from the list App().Started()
    // gives, so the tests can tell which copy ran. An empty list means that none did.
    std::vector<std::string> PlantedStarted() { return Lines(m_here + "/started.txt"); }
    void PlantHelpViewer() { CopyTo(HelpersDir() + "/winhlp32.exe", m_here + "/winhlp32.exe"); }

private:
    std::string m_here;
};

std::string WindowsDir() {
    char dir[MAX_PATH] = {};
    // The buffer starts zeroed, so the result is an empty string if the call writes nothing.
    GetWindowsDirectoryA(dir, MAX_PATH);
    return dir;
}

TEST_F(ProcessStartTest, TheExplorerBesideTheExeRunsInTheWindowsDirectory) {
    StartApp();
    ClickRow(List(), 2);
    ASSERT_TRUE(WaitFields({"https://mail.example.org work", "mia", "pw-mail"}));
    Press(IDC_OPEN_URL);
    ASSERT_TRUE(App().WaitStarted(1));
    EXPECT_EQ(App().Started()[0], "explorer https://mail.example.org");
    // The child must not inherit the current directory, which holds the planted copy; it is
    // started in the Windows directory instead.
    EXPECT_EQ(App().StartedIn(), std::vector<std::string>{WindowsDir()});
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "pw-mail"; }));
    EXPECT_TRUE(PlantedStarted().empty());
    EXPECT_EQ(StoreAfterExit(), kSortedStore);
}

TEST_F(ProcessStartTest, WithoutOneBesideTheExeTheSystemsRunsAndNeverThePlantedOne) {
    App().RemoveRecorder();
    StartApp();
    // A folder: Wine's explorer shows it in a window of its own and stays, for us to see.
    TypeInto(Item(IDC_URL), WindowsDir());
    Press(IDC_OPEN_URL);
    // The clipboard is filled after the start has returned.
    ASSERT_TRUE(WaitUntil([] { return ClipboardText() == kPasswordHint; }));
    // Proving that nothing happens takes the whole wait, so a passing run always spends it. The
    // message is evaluated only on failure, when the list has been seen with an entry, so taking
    // element 0 does not run on an empty list.
    EXPECT_FALSE(WaitUntil([&] { return !PlantedStarted().empty(); }, 3000)) << PlantedStarted()[0];
    EXPECT_TRUE(WaitUntil([&] {
        const auto children = App().Children();
        return std::find(children.begin(), children.end(), "explorer.exe") != children.end();
    })) << "the system's explorer did not start";
}

// WinHelpA starts its viewer by a search of its own, which would take in the current directory.
TEST_F(ProcessStartTest, F1InTheAboutBoxNeverStartsAViewerPlantedInTheCurrentDirectory) {
    PlantHelpViewer();
    StartApp();
    const Box about = OpenAbout();
    ASSERT_NE(about.hwnd, nullptr) << "no About box";
    Key(about.hwnd, "F1");
    EXPECT_FALSE(WaitUntil([&] { return !PlantedStarted().empty(); }, 3000)) << PlantedStarted()[0];
}

class AboutTest : public SitelistTest {};

TEST_F(AboutTest, ComesFromTheSystemMenuAndItsButtonStartsTheMakerPage) {
    StartApp();
    const Box about = OpenAbout();
    ASSERT_NE(about.hwnd, nullptr) << "no About box";
    const auto texts = ChildTexts(about.hwnd);
    for (const std::string& text :
         {std::string(LV_TEXT_ABOUT_VERSION), std::string(LV_MAKER_NOTICE),
          std::string(LV_TEXT_ABOUT_OK), std::string(LV_TEXT_ABOUT_MAKER_PAGE),
          std::string(kAboutText)}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
    Screenshot(about.hwnd, "about-box");

    Click(GetDlgItem(about.hwnd, IDC_MAKER_PAGE));
    // The second click shows that the box survives the first and that the button works again. Each
    // click starts a command of its own, hence exactly two lines.
    Click(GetDlgItem(about.hwnd, IDC_MAKER_PAGE));
    ASSERT_TRUE(App().WaitStarted(2));
    EXPECT_EQ(App().Started(),
              (std::vector<std::string>{"explorer " LV_MAKER_PAGE, "explorer " LV_MAKER_PAGE}));
    EXPECT_TRUE(IsWindowVisible(about.hwnd));
}

// One way to close the About box; close gets the box's window, not the main one.
struct AboutClosing {
    const char* name;
    std::function<void(HWND)> close;
};

void PrintTo(const AboutClosing& c, std::ostream* os) { *os << c.name; }

class AboutClosingTest : public AboutTest, public ::testing::WithParamInterface<AboutClosing> {};

TEST_P(AboutClosingTest, EndsTheBoxAndNothingElse) {
    StartApp();
    const Box about = OpenAbout();
    ASSERT_NE(about.hwnd, nullptr) << "no About box";
    GetParam().close(about.hwnd);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about.hwnd); }));
    EXPECT_TRUE(App().Running());
    // None of the ways may count as a press of the maker page button, which would leave a started
    // command here.
    EXPECT_TRUE(App().Started().empty());
    EXPECT_EQ(StoreAfterExit(), kSortedStore);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutClosingTest,
    ::testing::Values(AboutClosing{"Ok", [](HWND box) { Click(GetDlgItem(box, IDOK)); }},
                      AboutClosing{"Escape", [](HWND box) { Key(box, "Escape"); }},
                      AboutClosing{"CloseBox", [](HWND box) { ClickCloseBox(box); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutTest, F1AsksTheHelpViewerForTheAboutBoxContext) {
    App().AddHelpViewer(true);
    StartApp();
    const Box about = OpenAbout();
    ASSERT_NE(about.hwnd, nullptr) << "no About box";
    Key(about.hwnd, "F1");
    ASSERT_TRUE(App().WaitStarted(1));
    EXPECT_EQ(App().Started()[0], "help 1 0x20064 " + WinPath(App().Dir() + "/sitelist.HLP"));
    // The About box is still open and belongs to the main window as well; the caption "sitelist"
    // singles out an error box. None may come up when the viewer was found.
    EXPECT_EQ(OwnedBox(Main(), "sitelist", 1000).hwnd, nullptr);
}

TEST_F(AboutTest, F1WithoutAHelpViewerSaysSo) {
    App().AddHelpViewer(false);
    StartApp();
    const Box about = OpenAbout();
    ASSERT_NE(about.hwnd, nullptr) << "no About box";
    Key(about.hwnd, "F1");
    const Box box = OwnedBox(Main(), "sitelist");
    ASSERT_NE(box.hwnd, nullptr) << "no box";
    EXPECT_EQ(box.text, "Failed to launch help.");
    EXPECT_TRUE(box.icon);
    Dismiss(box);
}

TEST_F(SitelistTest, F1InTheMainWindowShowsTheHelpTextWhereverTheFocusIs) {
    StartApp();
    // The focus is awaited before F1 is sent, since the click or Tab that moves it is handled
    // later. A failing ASSERT_NE leaves only this lambda, so the remaining focus cases still run.
    auto expectHelp = [&](int focused) {
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(Main()) == Item(focused); })) << focused;
        Key(Main(), "F1");
        const Box box = TakeBox();
        ASSERT_NE(box.hwnd, nullptr) << "no box with the focus on " << focused;
        EXPECT_EQ(box.caption, kHelpCaption);
        EXPECT_EQ(box.text, kAboutText);
        EXPECT_FALSE(box.icon);
    };
    expectHelp(IDC_URL);
    ClickRow(List(), 1);
    expectHelp(IDC_URL_LIST);
    Click(Item(IDC_PASSWORD));
    // Tab moves the focus to the Add button without pressing it; a click would run Add. The rows
    // compared at the end show that nothing was added.
    Key(Main(), "Tab");
    expectHelp(IDOK);
    EXPECT_EQ(Rows(List()), kSortedRows);
}

// One way to end the program, applied to the main window. Each has to save just as the others do.
struct Closing {
    const char* name;
    std::function<void(HWND main)> close;
};

void PrintTo(const Closing& c, std::ostream* os) { *os << c.name; }

class ClosingTest : public SitelistTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(ClosingTest, SavesTheListAndEndsTheProgram) {
    StartApp();
    Fill("https://c.example.com", "carl", "pw-c");
    Press(IDOK);
    ASSERT_TRUE(WaitUntil([&] { return Rows(List()).size() == 4; }));
    TypeInto(Item(IDC_URL), "https://typed.example.com");  // never added, so never saved
    GetParam().close(Main());
    ASSERT_TRUE(App().WaitExit()) << "still running";
    EXPECT_EQ(App().Store(),
              kBank + Record("https://c.example.com", "carl", "pw-c") + kForum + kMail);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    ::testing::Values(Closing{"Escape", [](HWND main) { Key(main, "Escape"); }},
                      Closing{"ExitButton", [](HWND main) { Click(GetDlgItem(main, IDCANCEL)); }},
                      Closing{"AltX", [](HWND main) { Key(main, "alt+x"); }},
                      Closing{"CloseBox", [](HWND main) { ClickCloseBox(main); }},
                      Closing{"AltF4", [](HWND main) { Key(main, "alt+F4"); }},
                      Closing{"SystemMenuClose",
                              [](HWND main) {
                                  Key(main, "alt+space");
                                  WaitMenu();
                                  // The letter c picks Close in the open system menu. As in
                                  // OpenAbout, the key goes to whatever has the focus.
                                  RunUnix({"/usr/bin/xdotool", "key", "c"});
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program saved while the window had a change: the exit's merge box comes up, and Enter,
// the answer that loses nothing, goes back to the window; Esc there does the same.
TEST_F(SitelistTest, EnterAndEscAtTheExitsMergeBoxGoBackToTheWindow) {
    StartApp();
    Fill("https://c.example.com", "carl", "pw-c");
    Press(IDOK);
    ASSERT_TRUE(WaitUntil([&] { return Rows(List()).size() == 4; }));
    for (const char* key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        const std::string other = Record(std::string("https://") + key + ".example", "u", "p");
        App().WriteStore(other);  // again: the window took the last merge as the file's list
        Key(Main(), "Escape");
        // OwnedBox rather than TakeBox: the box has to stay open for the key under test.
        const Box box = OwnedBox(Main(), kAttention);
        ASSERT_NE(box.hwnd, nullptr) << "no merge box";
        Key(box.hwnd, key);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box.hwnd); }, 5000));
        EXPECT_TRUE(App().Running()) << "the window closed";
        // Going back writes nothing, so the file still holds exactly what the other program saved.
        EXPECT_EQ(App().Store(), other);
    }
}

TEST_F(SitelistTest, SaveWhileAnotherProgramHoldsTheFileFailsAndTheWindowStays) {
    StartApp();
    Fill("https://c.example.com", "carl", "pw-c");
    Press(IDOK);
    ASSERT_TRUE(WaitUntil([&] { return Rows(List()).size() == 4; }));
    {
        // Share mode 0 keeps every other open of the file out while the handle lives. The inner
        // block closes it, so that the test can read the file and the second exit can save.
        // CreateFileA reports failure as INVALID_HANDLE_VALUE and not as null.
        win32::UniqueHandle held(CreateFileA(WinPath(App().StorePath()).c_str(), GENERIC_READ, 0,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                             nullptr));
        ASSERT_NE(held.Get(), INVALID_HANDLE_VALUE);
        Key(Main(), "Escape");
        const Box box = TakeBox();
        ASSERT_NE(box.hwnd, nullptr) << "no box";
        EXPECT_EQ(box.caption, "sitelist");
        EXPECT_EQ(box.text,
                  "Sharing violation while accessing " + WinPath(App().StorePath()) + ".");
        EXPECT_TRUE(box.icon);
        EXPECT_TRUE(App().Running());
    }
    EXPECT_EQ(App().Store(), kStore);
    EXPECT_EQ(UnixOutput("ls '" + App().Dir() + "' | grep -c tmp"), "0\n")
        << "a temporary file stayed";
    // The failed save has not cost the change: the entry is still in the list, and the next exit
    // writes it.
    EXPECT_EQ(StoreAfterExit(),
              kBank + Record("https://c.example.com", "carl", "pw-c") + kForum + kMail);
}

// The save meeting real faults through the real program: the old file stays as it was,
// nothing of the save is left behind, and the file keeps what Windows keeps about it.
class SaveSafetyTest : public SitelistTest {
protected:
    // One more entry, so that the exit has something new to write.
    void AddOne() {
        // Counted relative to the rows present, as the store differs between the tests and can
        // hold hundreds of entries.
        const std::size_t before = Rows(List()).size();
        Fill("https://c.example.com", "carl", "pw-c");
        Press(IDOK);
        ASSERT_TRUE(WaitUntil([&] { return Rows(List()).size() == before + 1; }));
    }
    // The box that an exit whose save fails shows; the window stays.
    Box FailedExit() {
        Key(Main(), "Escape");
        Box box = TakeBox();
        EXPECT_TRUE(App().Running()) << "the window closed on a failed save";
        return box;
    }
    DWORD Attributes() { return GetFileAttributesA(WinPath(App().StorePath()).c_str()); }
    bool SetAttributes(DWORD attributes) {
        return SetFileAttributesA(WinPath(App().StorePath()).c_str(), attributes) != FALSE;
    }
};

// What the file holds once AddOne has been applied to kStore and the save has succeeded.
const std::string kSavedStore =
    kBank + Record("https://c.example.com", "carl", "pw-c") + kForum + kMail;

TEST_F(SaveSafetyTest, AFullDiskDuringTheWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    if (UnixOutput("id -u") != "0\n") {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    const std::string disk = App().Dir() + "-disk";
    ASSERT_TRUE(CreateDirectoryA(WinPath(disk).c_str(), nullptr));
    ASSERT_EQ(RunUnix({"/bin/mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}), 0);
    // The destructor unmounts the disk on every way out of the body, a failed ASSERT included. It
    // comes after the mount check, so it acts only on a disk that was mounted. The program still
    // runs then with its current directory on the disk, so the unmount is the lazy one, -l.
    struct Unmount {
        std::string dir;
        ~Unmount() { RunUnix({"/bin/umount", "-l", dir}); }
    } unmount{disk};
    // 40 KiB: the old file fits on the 64 KiB disk, a new copy beside it does not.
    std::string old;
    // Each record has 102 bytes (30 for the URL line, 6 for the user, 66 for the password), so the
    // loop stops after 402 records with 41004 bytes. Two copies would need 82008, more than the
    // 65536 of the disk. The numbers run from 1000 to 1401, all of four digits, so the records are
    // already in list order.
    for (int i = 0; old.size() < 40 * 1024; ++i) {
        old += Record("https://site" + std::to_string(1000 + i) + ".example.com", "user",
                      std::string(64, 'p'));
    }
    // This has to come before WriteStore, so that the store goes onto the small disk and StorePath
    // names the file there.
    App().SetCurrentDir(disk);
    App().WriteStore(old);
    ASSERT_EQ(App().Store(), old);
    StartApp();
    AddOne();

    const Box box = FailedExit();
    ASSERT_NE(box.hwnd, nullptr) << "no box";
    EXPECT_EQ(box.caption, "sitelist");
    EXPECT_EQ(box.text, "Disk full while accessing " + WinPath(App().StorePath()) + ".");
    EXPECT_TRUE(box.icon);
    EXPECT_EQ(App().Store(), old);
    EXPECT_EQ(Entries(disk), std::vector<std::string>{"sitelist.txt"});
}

TEST_F(SaveSafetyTest, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    ASSERT_TRUE(SetAttributes(FILE_ATTRIBUTE_READONLY));
    // Makes sure the attribute took hold, or the refusal below would be tested on a writable file.
    // DWORD{} gives both sides of the comparison the same unsigned type.
    ASSERT_EQ(Attributes() & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    StartApp();
    AddOne();

    const Box box = FailedExit();
    ASSERT_NE(box.hwnd, nullptr) << "no box";
    EXPECT_EQ(box.caption, "sitelist");
    EXPECT_EQ(box.text, "Access to " + WinPath(App().StorePath()) + " was denied.");
    EXPECT_TRUE(box.icon);
    EXPECT_EQ(App().Store(), kStore);
    EXPECT_EQ(Attributes() & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    // The whole directory is compared, so a leftover of the failed save is noticed whatever its
    // name.
    EXPECT_EQ(Entries(App().Dir()),
              (std::vector<std::string>{"explorer.exe", "sitelist.exe", "sitelist.txt"}));

    // Once the user lets it be written, the next exit saves.
    ASSERT_TRUE(SetAttributes(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(StoreAfterExit(), kSavedStore);
}

TEST_F(SaveSafetyTest, AHiddenFileStaysHiddenAfterASave) {
    ASSERT_TRUE(SetAttributes(FILE_ATTRIBUTE_HIDDEN));
    // Without this check the last comparison would blame the program for what the file system
    // cannot store.
    if ((Attributes() & FILE_ATTRIBUTE_HIDDEN) == 0) {
        GTEST_SKIP() << "this file system keeps no hidden attribute";
    }
    StartApp();
    AddOne();
    EXPECT_EQ(StoreAfterExit(), kSavedStore);
    // A save that puts a new file in place of the old one would lose the attribute unless it
    // carried it over.
    EXPECT_EQ(Attributes() & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(Entries(App().Dir()),
              (std::vector<std::string>{"explorer.exe", "sitelist.exe", "sitelist.txt"}));
}

}  // namespace
}  // namespace lv::e2e
