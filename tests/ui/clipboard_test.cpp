// The two clipboard buttons, and starting explorer.

#include "window_fixture.h"

namespace lv::test {
namespace {

using ClipboardTest = WindowTest;

// The copy button takes the value from the last exchange with the fields, not the field's present
// text. The steps run through the cases: no exchange since the start, one by selecting a row, and
// one by opening the address.
TEST_F(ClipboardTest, CopyUserNameCopiesTheLastExchangedValueNotWhatWasTypedSince) {
    WriteStore("a.com\r\nstored-user\r\npw\r\n");
    Run([&](FakeHost& w) {
        w.Type(IDC_USER_NAME, "typed at once");
        w.Click(IDC_COPY_USER_NAME);
        EXPECT_EQ(fake.clipboardText, kUserNameHint);  // right after start: the hint

        // Selecting brings stored-user into the field and into the exchanged value; the typing
        // after it changes the field alone.
        w.Select(0);
        w.Type(IDC_USER_NAME, "typed later");
        w.Click(IDC_COPY_USER_NAME);
        EXPECT_EQ(fake.clipboardText, "stored-user");
        EXPECT_TRUE(fake.clipboardSensitive);

        // Opening also puts the password on the clipboard, so the user name has to be copied again
        // before the check.
        w.Click(IDC_OPEN_URL);  // reads the fields
        w.Click(IDC_COPY_USER_NAME);
        EXPECT_EQ(fake.clipboardText, "typed later");
        EXPECT_FALSE(fake.clipboardOpen);
        EXPECT_TRUE(fake.boxes.empty());
    });
}

// A text for the address field and the part of it that explorer should get: everything before the
// first space.
struct OpenCase {
    const char* name;
    std::string url;
    std::string address;  // what follows "explorer "
};

class OpenUrlTest : public WindowTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenUrlTest, StartsExplorerWithTheAddressThenCopiesThePassword) {
    const OpenCase& c = GetParam();
    Run([&](FakeHost& w) {
        w.Type(IDC_URL, c.url);
        // The password contains the address, so a text left from elsewhere would not pass for this
        // case's own.
        w.Type(IDC_PASSWORD, "pw of " + c.url);
        w.Click(IDC_OPEN_URL);
        // A failed ASSERT leaves only this lambda, which is enough to keep the next lines from
        // indexing an empty list.
        ASSERT_EQ(fake.started.size(), 1u);
        EXPECT_EQ(fake.started[0].program, "explorer");
        EXPECT_EQ(fake.started[0].argument, c.address);
        EXPECT_EQ(fake.started[0].Text(), "explorer " + c.address);
        EXPECT_EQ(fake.clipboardText, "pw of " + c.url);
        EXPECT_TRUE(fake.clipboardSensitive);
        EXPECT_TRUE(w.rows.empty());  // nothing else changes
    });
}

INSTANTIATE_TEST_SUITE_P(
    Urls, OpenUrlTest,
    ::testing::Values(OpenCase{"AddressAndComment", "https://a.com/x my bank", "https://a.com/x"},
                      OpenCase{"NoBlank", "https://a.com/?q=1&r=2", "https://a.com/?q=1&r=2"},
                      OpenCase{"LeadingBlank", " a.com", ""}, OpenCase{"Empty", "", ""},
                      OpenCase{"TabIsNoBlank", "a.com\tb", "a.com\tb"},
                      OpenCase{"Hint", kUrlHint, "Type"}),
    [](const auto& info) { return std::string(info.param.name); });

// Hints count as ordinary text: the address hint is cut at its first space to "Type", and the
// password hint is copied whole. An emptied password field then replaces the clipboard's text with
// an empty one instead of leaving the hint there.
TEST_F(ClipboardTest, TheUntouchedHintsGiveTypeAndThePasswordHint) {
    Run([&](FakeHost& w) {
        w.Click(IDC_OPEN_URL);
        EXPECT_EQ(fake.started.at(0).Text(), "explorer Type");
        EXPECT_EQ(fake.clipboardText, kPasswordHint);
        w.Type(IDC_PASSWORD, "");
        w.Click(IDC_OPEN_URL);
        EXPECT_EQ(fake.clipboardText, "");
    });
}

// One step of the copy made to fail: fails points to the fake's switch for that step, text and
// type describe the box that reports it, and clipboardAfter is what the clipboard then holds.
struct ClipboardFailure {
    const char* name;
    bool FakePlatform::*fails;
    std::string text;
    unsigned type;
    std::string clipboardAfter;
};

class ClipboardFailureTest : public WindowTest,
                             public ::testing::WithParamInterface<ClipboardFailure> {};

TEST_P(ClipboardFailureTest, IsReportedInAnApplicationBoxAfterExplorerStarted) {
    const ClipboardFailure& c = GetParam();
    // Picks the switch through the member pointer, before the window starts, so that one test body
    // serves all four steps.
    fake.*c.fails = true;
    Run([&](FakeHost& w) {
        w.Type(IDC_URL, "a.com");
        w.Type(IDC_PASSWORD, "secret");
        w.Click(IDC_OPEN_URL);
        EXPECT_EQ(fake.started.size(), 1u);  // the start is never undone
        ASSERT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(fake.boxes[0], (Box{c.text, "sitelist", c.type, true}));
        EXPECT_EQ(fake.boxes[0].ownerTemplate, IDD_LOCKVANE_DIALOG);
        EXPECT_EQ(fake.clipboardText, c.clipboardAfter);
        EXPECT_FALSE(fake.clipboardOpen);  // never left open
    });
}

// What is left on the clipboard shows how far the copy came. Failing to open or to empty it keeps
// the earlier text; failing to place the new text comes after the emptying, so nothing is left;
// failing to close comes last, with "secret" already in place.
INSTANTIATE_TEST_SUITE_P(
    Steps, ClipboardFailureTest,
    ::testing::Values(ClipboardFailure{"Open", &FakePlatform::failOpen, "Error Open",
                                       mb::kIconExclamation, "earlier"},
                      ClipboardFailure{"Empty", &FakePlatform::failEmpty, "Error Empty",
                                       mb::kIconExclamation, "earlier"},
                      ClipboardFailure{"NoMemory", &FakePlatform::failPlace, "Out of memory.",
                                       mb::kIconExclamation | mb::kSystemModal, ""},
                      ClipboardFailure{"Close", &FakePlatform::failClose, "Error Close",
                                       mb::kIconExclamation, "secret"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder and the last extension go, the rest stays as it is: "/opt/tools/My Copy.v2.exe" gives
// "My Copy.v2", with its space, capitals and inner dot. The failing open serves only to bring up a
// box whose caption can be read.
TEST_F(ClipboardTest, TheBoxCaptionIsTheExecutablesNameAsItIsCalled) {
    fake.executablePath = "/opt/tools/My Copy.v2.exe";
    fake.failOpen = true;
    Run([&](FakeHost& w) { w.Click(IDC_COPY_USER_NAME); });
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].caption, "My Copy.v2");
}

}  // namespace
}  // namespace lv::test
