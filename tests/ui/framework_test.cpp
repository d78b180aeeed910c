// The window's message map, painting, data exchange and the password's mask.

#include <algorithm>

#include "platform/framework_texts.h"
#include "store/file/file_error.h"
#include "window_fixture.h"

namespace lv::test {
namespace {

using FrameworkTest = WindowTest;

// The vectors are compared whole, so an entry added, dropped or moved fails the test. The handlers
// themselves are not compared, only the message, id and code that lead to them.
TEST_F(FrameworkTest, TheMessageMapIsTheWindowsTableInItsOrder) {
    struct Key {
        unsigned message;
        int id, code;
        // The defaulted comparison takes each member in turn, and it is what lets EXPECT_EQ
        // compare two vectors of keys.
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys;
    for (const auto& e : CLockvaneDlg::MessageMap()) {
        keys.push_back({e.message, e.id, e.code});
    }
    const std::vector<Key> expected = {
        {msg::kSysCommand, 0, 0},
        {msg::kPaint, 0, 0},
        {msg::kQueryDragIcon, 0, 0},
        {msg::kCommand, kIdOk, notify::kClicked},
        {msg::kCommand, IDC_OPEN_URL, notify::kClicked},
        {msg::kCommand, kIdCancel, notify::kClicked},
        {msg::kCommand, IDC_URL_LIST, notify::kSelChange},
        {msg::kCommand, IDC_EDIT_ENTRY, notify::kClicked},
        {msg::kCommand, IDC_DELETE_ENTRY, notify::kClicked},
        {msg::kHelp, 0, 0},
        {msg::kCommand, IDC_COPY_USER_NAME, notify::kClicked},
        {msg::kCommand, IDC_FIND_URL, notify::kClicked},
        {msg::kCommand, IDC_SHOW_PASSWORD, notify::kClicked},
        {msg::kCommand, IDC_PASSWORD, notify::kEditChange},
        {msg::kQueryEndSession, 0, 0},
        {msg::kEndSession, 0, 0},
        {msg::kSaveSession, 0, 0},
        {msg::kTimer, 0, 0},
        {msg::kCommand, IDM_GENERATE_PASSWORD, notify::kShortcut},
    };
    EXPECT_EQ(keys, expected);
}

// Each push button, check box and list of the template has exactly one entry, and no message
// could reach two handlers: the first entry that matches would hide the second.
TEST_F(FrameworkTest, EveryControlHasOneEntryAndNoMessageMatchesTwo) {
    const auto map = CLockvaneDlg::MessageMap();
    for (const ControlTemplate& c : CLockvaneDlg(nullptr).Template().controls) {
        // Edit fields and other kinds are left out: a field such as IDC_PASSWORD may have an entry
        // for its changes, but need not have one.
        if (c.kind != ControlKind::Button && c.kind != ControlKind::CheckBox &&
            c.kind != ControlKind::ListBox) {
            continue;
        }
        // The code is left out of the count, so a second entry for the same control fails here
        // even if it answers another notification.
        const auto entries = std::count_if(map.begin(), map.end(), [&](const auto& e) {
            return e.message == msg::kCommand && e.id == c.id;
        });
        EXPECT_EQ(entries, 1) << "control " << c.id;
    }
    // Each entry is turned into the very message it answers, and that message is offered to the
    // whole map. Only the entry itself may match. Each pair is tried in both directions, so the
    // test does not rely on Matches being symmetric.
    for (std::size_t i = 0; i < map.size(); ++i) {
        const Message m{map[i].message, map[i].id, map[i].code};
        for (std::size_t j = 0; j < map.size(); ++j) {
            EXPECT_TRUE(i == j || !map[j].Matches(m)) << "entries " << i << " and " << j;
        }
    }
}

TEST_F(FrameworkTest, CommandsWithoutAnEntryAreLeftAlone) {
    Run([&](FakeHost& w) {
        // The list has an entry for kSelChange only, so another code from the same control must
        // find no handler. IDC_URL has no entry of any kind. Send answers false for both, and
        // neither may close the window or show a box.
        EXPECT_FALSE(w.Send({msg::kCommand, IDC_URL_LIST, 2 /* double click */}));
        EXPECT_FALSE(w.Send({msg::kCommand, IDC_URL, notify::kEditChange}));
        EXPECT_FALSE(w.ended);
        EXPECT_TRUE(fake.boxes.empty());
    });
}

// The expected points fit (client - icon + 1) / 2, cut toward zero. A client of 36 and an icon of
// 32 give 5 / 2 = 2; 0 and 32 give -31 / 2 = -15, where rounding down would give -16; 20 and 32
// give -11 / 2 = -5.
TEST_F(FrameworkTest, TheMinimisedIconIsCentredAsTheWindowSystemRounds) {
    const struct {
        Size client, icon;
        Point at;
    } cases[] = {
        {{36, 36}, {32, 32}, {2, 2}},
        {{0, 0}, {32, 32}, {-15, -15}},
        {{37, 20}, {32, 32}, {3, -5}},
    };
    for (const auto& c : cases) {
        const Point p = IconPosition(c.client, c.icon);
        EXPECT_EQ(p.x, c.at.x);
        EXPECT_EQ(p.y, c.at.y);
    }
    Run([&](FakeHost& w) {
        EXPECT_FALSE(w.Send({msg::kPaint}));  // not minimised: the ordinary painting
        w.iconic = true;
        // The same client size as in the first case above, so the icon is expected at 2 again,
        // this time through the paint message.
        w.clientSize = {36, 36};
        EXPECT_TRUE(w.Send({msg::kPaint}));
        ASSERT_EQ(w.iconsDrawnAt.size(), 1u);
        EXPECT_EQ(w.iconsDrawnAt[0].x, 2);
        // The handler's answer comes back through the pointer; starting from 0 shows that it was
        // really written.
        std::intptr_t icon = 0;
        EXPECT_TRUE(w.Send({msg::kQueryDragIcon}, &icon));
        EXPECT_EQ(icon, 0x10000 + IDR_MAINFRAME);
    });
}

// Selecting a row that is already selected fills the fields with the values they hold. The counts
// of writes show whether a field was written again: a URL of 300 characters is, the five of
// "short" are not.
TEST_F(FrameworkTest, ALongValueIsAlwaysWrittenAShortEqualOneNever) {
    const std::string longUrl(300, 'x');
    WriteStore(longUrl + "\r\nu\r\np\r\nshort\r\nu\r\np\r\n");
    Run([&](FakeHost& w) {
        // The long URL comes first in the file but is row 1, as "short" sorts before "x". The
        // check guards the row numbers used below; a failed ASSERT leaves only the lambda.
        ASSERT_EQ(w.rows[1], longUrl);
        w.Select(1);
        // Counted after the first selection, so that the write which brought the value in is not
        // taken for a repeated one.
        const int before = w.writes[IDC_URL];
        w.Select(1);
        EXPECT_EQ(w.writes[IDC_URL], before + 1);
        w.Select(0);
        const int shortBefore = w.writes[IDC_URL];
        w.Select(0);
        EXPECT_EQ(w.writes[IDC_URL], shortBefore);
    });
}

TEST_F(FrameworkTest, ThePasswordIsMaskedExceptTheHintOrWhenRevealed) {
    WriteStore("a.com\r\nau\r\nsecret\r\n");
    Run([&](FakeHost& w) {
        EXPECT_FALSE(w.masked[IDC_PASSWORD]);  // the hint is no secret
        w.Select(0);
        EXPECT_TRUE(w.masked[IDC_PASSWORD]);
        // The first click reveals the password and the second hides it again, so the check box is
        // off for the typing that follows.
        w.Click(IDC_SHOW_PASSWORD);
        EXPECT_FALSE(w.masked[IDC_PASSWORD]);
        w.Click(IDC_SHOW_PASSWORD);
        EXPECT_TRUE(w.masked[IDC_PASSWORD]);
        // The mask follows the text and not its origin: the hint is shown plainly even when typed,
        // and the next other text is masked again.
        w.Type(IDC_PASSWORD, kPasswordHint);
        EXPECT_FALSE(w.masked[IDC_PASSWORD]);
        w.Type(IDC_PASSWORD, "typed");
        EXPECT_TRUE(w.masked[IDC_PASSWORD]);
        // Whatever is shown, the commands see the real text.
        w.Click(IDC_OPEN_URL);
        EXPECT_EQ(fake.clipboardText, "typed");
    });
}

// RunGuarded answers true when the handler ran to its end. On an exception it shows one box and
// answers false. The cases cover an int and a standard exception too: both get the general box,
// and the text "index" does not appear in it.
TEST_F(FrameworkTest, TheGuardReportsFailuresAndStopsTheHandler) {
    const std::string path = StoreFile::Path();
    const struct {
        const char* name;
        std::function<void()> fail;
        std::vector<Box> boxes;
    } cases[] = {
        {"none", [] {}, {}},
        {"memory",
         [] { throw std::bad_alloc(); },
         {{"Out of memory.", "sitelist", mb::kIconExclamation | mb::kSystemModal, true}}},
        {"file",
         [&] { throw FileError(FileError::Cause::diskFull, path); },
         {{"Disk full while accessing " + path + ".", "sitelist", mb::kIconStop, true}}},
        {"other",
         [] { throw 42; },
         {{"Internal application error.", "sitelist", mb::kIconStop, true}}},
        {"standard",
         [] { throw std::out_of_range("index"); },
         {{"Internal application error.", "sitelist", mb::kIconStop, true}}},
    };
    app.CWinApp::InitInstance();  // the start-up works out the title that the boxes show
    for (const auto& c : cases) {
        // All cases share one fake, so a box left from the case before would spoil the comparison.
        fake.boxes.clear();
        bool after = false;
        // The flag is set only after fail() returns, so it stays false if the exception cut the
        // handler short. It must agree with what RunGuarded answers.
        const bool finished = RunGuarded([&] {
            c.fail();
            after = true;
        });
        EXPECT_EQ(finished, c.boxes.empty()) << c.name;
        EXPECT_EQ(after, finished) << c.name;
        EXPECT_EQ(fake.boxes, c.boxes) << c.name;
    }
}

// With no memory left, the box gets the static text and the title worked out at the start,
// and nothing is built on the way.
TEST_F(FrameworkTest, TheOutOfMemoryBoxShowsTextsThatWereNotBuiltForIt) {
    app.CWinApp::InitInstance();
    RunGuarded([] { throw std::bad_alloc(); });
    // EXPECT_EQ on two char pointers compares addresses, not characters, so a copy with the same
    // words would fail. The caption is checked in the same way on the next line, and only then for
    // its characters.
    EXPECT_EQ(fake.lastBoxText, static_cast<const char*>(kOutOfMemoryText));
    EXPECT_EQ(fake.lastBoxCaption, app.KnownTitle());
    EXPECT_STREQ(fake.lastBoxCaption, "sitelist");
}

TEST_F(FrameworkTest, AReadOfTheFieldsThatRunsOutOfMemoryStopsAtThatField) {
    Run([&](FakeHost& w) {
        Fill(w, "new.com", "new user", "new password");
        // The fake runs out of memory when this one field is read; the URL before it is read as
        // usual.
        w.runOutOfMemoryReading = IDC_PASSWORD;  // read second, after the URL
        // One click gives one box, although the handler goes on afterwards to start the browser
        // and fill the clipboard.
        w.Click(IDC_OPEN_URL);
        EXPECT_EQ(fake.boxes, (std::vector<Box>{{"Out of memory.", "sitelist",
                                                 mb::kIconExclamation | mb::kSystemModal, true}}));
        // The handler goes on with what it holds: the URL read, the password as before.
        EXPECT_EQ(fake.started.at(0).Text(), "explorer new.com");
        EXPECT_EQ(fake.clipboardText, kPasswordHint);
        // Reading works again from here on, so the hint expected below cannot come from a second
        // failure. The field shows "new user", but the button copies what the window holds, and
        // the read that stopped at the password never got as far as the user name.
        w.runOutOfMemoryReading = 0;
        w.Click(IDC_COPY_USER_NAME);
        EXPECT_EQ(fake.clipboardText, kUserNameHint);  // not read either
    });
}

// Only the last part of the path counts: the dot in the folder "v1.2" is not taken for an
// extension, and a space in the name stays. The help file keeps the folder and puts .HLP in place
// of the extension, or after a name that has none.
TEST_F(FrameworkTest, TheApplicationsTitleIsTheExecutablesNameWithoutExtension) {
    const struct {
        const char* path;
        const char* title;
        const char* help;
    } cases[] = {
        {"C:\\Lockvane\\sitelist.exe", "sitelist", "C:\\Lockvane\\sitelist.HLP"},
        {"/usr/local/bin/sitelist", "sitelist", "/usr/local/bin/sitelist.HLP"},
        {"D:\\v1.2\\renamed copy.exe", "renamed copy", "D:\\v1.2\\renamed copy.HLP"},
    };
    for (const auto& c : cases) {
        // The path changes under the same app object, so both methods must work from the present
        // path and not from an earlier result.
        fake.executablePath = c.path;
        EXPECT_EQ(app.Title(), c.title);
        EXPECT_EQ(app.HelpFilePath(), c.help);
    }
}

}  // namespace
}  // namespace lv::test
