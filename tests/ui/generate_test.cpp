// A new password from the system menu or Ctrl+G, and the clipboard cleared once a paste has had
// time.

#include <set>

#include "os/seam.h"

#include "window_fixture.h"

namespace lv::test {
namespace {

using GenerateTest = WindowTest;

TEST_F(GenerateTest, TheMenuAndCtrlGWriteANewPasswordThatAddStores) {
    Run([&](FakeHost& w) {
        Fill(w, "b.com", "bu", "typed");
        // A set drops duplicates, so a size of 2 shows that the menu and the shortcut each wrote a
        // different password.
        std::set<std::string> seen;
        ASSERT_TRUE(w.SysCommand(IDM_GENERATE_PASSWORD));
        seen.insert(w.texts[IDC_PASSWORD]);
        ASSERT_TRUE(w.PressShortcut(kGenerateKey));
        seen.insert(w.texts[IDC_PASSWORD]);
        EXPECT_EQ(seen.size(), 2u);
        for (const std::string& password : seen) {
            EXPECT_EQ(password.size(), 20u) << password;
        }
        EXPECT_EQ(w.texts[IDC_URL], "b.com");  // what was typed stays
        EXPECT_EQ(w.texts[IDC_USER_NAME], "bu");
        // Read before the click, because the add may change what the field shows.
        const std::string generated = w.texts[IDC_PASSWORD];
        w.Click(kIdOk);
        // The list started empty, so the added entry is row 0.
        EXPECT_EQ(Dlg(w).Entries().RowPassword(0), generated);
        EXPECT_TRUE(fake.boxes.empty());
    });
}

TEST_F(GenerateTest, AFailedSystemGeneratorSaysSoAndLeavesTheField) {
    Run([&](FakeHost& w) {
        w.Type(IDC_PASSWORD, "typed");
        // Clears the counts first, so that the 1 below means the first random call made by the
        // shortcut.
        os::seam::Reset();
        os::seam::FailAt(os::seam::Call::random, 1, std::make_error_code(std::errc::io_error));
        w.PressShortcut(kGenerateKey);
        // Ends the forced failure before the checks, so that it does not reach later code.
        os::seam::Reset();
        EXPECT_EQ(w.texts[IDC_PASSWORD], "typed");
        EXPECT_EQ(fake.boxes, (std::vector<Box>{Attention(kGenerateFailed)}));
    });
}

TEST_F(GenerateTest, OnlyCtrlGIsAShortcut) {
    Run([&](FakeHost& w) {
        // The whole map is compared, so any further shortcut fails the test.
        EXPECT_EQ(w.shortcuts, (std::map<char, int>{{'G', IDM_GENERATE_PASSWORD}}));
    });
}

using ClipboardClearTest = WindowTest;

TEST_F(ClipboardClearTest, ThePlacedTextGoesAfterTheDelayButNotATextCopiedSince) {
    Run([&](FakeHost& w) {
        w.Type(IDC_PASSWORD, "secret");
        w.Click(IDC_OPEN_URL);
        ASSERT_EQ(w.timers.size(), 1u);
        EXPECT_EQ(w.timers.begin()->second, 45'000u);
        // No time passes in the test: the timer is fired by hand, and the delay is checked only as
        // the number asked for.
        ASSERT_TRUE(w.FireTimer(w.timers.begin()->first));
        EXPECT_EQ(fake.clipboardText, "");
        EXPECT_FALSE(fake.clipboardOpen);

        w.Type(IDC_USER_NAME, "name");
        w.Click(IDC_COPY_USER_NAME);
        // The clipboard now holds a text the window did not place, so the timer that is due must
        // leave it alone.
        fake.OtherProgramCopies("the user's own");
        ASSERT_TRUE(w.FireTimer(w.timers.begin()->first));
        EXPECT_EQ(fake.clipboardText, "the user's own");
        EXPECT_TRUE(fake.boxes.empty());
    });
}

TEST_F(ClipboardClearTest, EachCopyStartsTheDelayAgainAndTheExitLeavesTheText) {
    Run([&](FakeHost& w) {
        w.Type(IDC_PASSWORD, "secret");
        w.Click(IDC_OPEN_URL);
        // With the stored delay set to 0, the 45'000 seen after the second click can only come
        // from a timer set anew.
        w.timers.begin()->second = 0;  // the time that has run
        w.Click(IDC_OPEN_URL);
        EXPECT_EQ(w.timers.begin()->second, 45'000u);
        w.Click(kIdCancel);
    });
    // A user may close the window and paste after.
    EXPECT_EQ(fake.clipboardText, "secret");
}

TEST_F(ClipboardClearTest, AClipboardHeldElsewhereIsTriedAgainAFewTimesWithoutABox) {
    Run([&](FakeHost& w) {
        w.Type(IDC_PASSWORD, "secret");
        w.Click(IDC_OPEN_URL);
        fake.failOpen = true;
        int tries = 0;
        // The limit of 100 keeps a timer that never gives up from hanging the test.
        while (!w.timers.empty() && tries < 100) {
            w.FireTimer(w.timers.begin()->first);
            ++tries;
        }
        // After the fifth failed try no timer is left, and the text stays where it is.
        EXPECT_EQ(tries, 5);
        EXPECT_EQ(fake.clipboardText, "secret");
        EXPECT_TRUE(fake.boxes.empty());
        fake.failOpen = false;
        // A new copy sets a timer again after the window had given up. One failed try is then
        // followed by one that succeeds, and that one clears the text.
        w.Click(IDC_OPEN_URL);
        fake.failOpen = true;
        w.FireTimer(w.timers.begin()->first);
        fake.failOpen = false;
        w.FireTimer(w.timers.begin()->first);
        EXPECT_EQ(fake.clipboardText, "");
    });
}

}  // namespace
}  // namespace lv::test
