// Opening the main window, and selecting a row.

#include <algorithm>

#include "store/file/content_hash.h"
#include "store/file/journal.h"
#include "os/temp_name.h"
#include "window_fixture.h"

namespace lv::test {
namespace {

using StartupTest = WindowTest;

TEST_F(StartupTest, StartsInOrderAndShowsTheHintsWithRowZeroHighlighted) {
    WriteStore("b.com\r\nbu\r\nbp\r\na.com\r\nau\r\nap\r\n");
    Run([&](FakeHost& w) {
        EXPECT_EQ(w.ownerTemplate, 0);  // no parent
        EXPECT_EQ(AfxGetMainWnd(), &w.dialog);
        EXPECT_EQ(Fields(w), (Texts{kUrlHint, kUserNameHint, kPasswordHint}));
        EXPECT_EQ(w.rows, (Texts{"a.com", "b.com"}));
        EXPECT_EQ(w.curSel, 0);
        EXPECT_EQ(Dlg(w).Current(), 0);
        // Our items behind a separator of their own, and still About last.
        EXPECT_EQ(w.systemMenu, (std::vector<std::pair<std::string, unsigned>>{
                                    {"", 0},
                                    {"&Import passwords...", IDM_IMPORT},
                                    {"&Export passwords...", IDM_EXPORT},
                                    {"&Generate password", IDM_GENERATE_PASSWORD},
                                    {"", 0},
                                    {"&About Lockvane...", IDM_ABOUTBOX}}));
    });
    const auto at = [&](const std::string& call) {
        return std::find(fake.log.begin(), fake.log.end(), call) - fake.log.begin();
    };
    const std::string icon = std::to_string(0x10000 + IDR_MAINFRAME);
    // System menu, icon (big, then small), hints, load, selection.
    EXPECT_EQ(at("InitCommonControls"), 0);
    EXPECT_LT(at("AppendSystemMenu"), at("SetIcon big " + icon));
    EXPECT_LT(at("SetIcon big " + icon), at("SetIcon small " + icon));
    EXPECT_LT(at("SetIcon small " + icon), at("SetItemText 1001"));
    EXPECT_LT(at("SetItemText 1001"), at("ListReset"));
    EXPECT_LT(at("ListReset"), at("ListSetCurSel 0"));
    EXPECT_LT(at("ListSetCurSel 0"), at("Shown 102"));
    EXPECT_EQ(AfxGetMainWnd(), nullptr);  // gone with the window
}

TEST_F(StartupTest, AnEmptyOrMissingFileGivesAnEmptyListWithNothingSelected) {
    Run([&](FakeHost& w) {
        EXPECT_TRUE(w.rows.empty());
        EXPECT_EQ(w.curSel, -1);
        EXPECT_EQ(Dlg(w).Current(), 0);
        EXPECT_EQ(Fields(w), (Texts{kUrlHint, kUserNameHint, kPasswordHint}));
    });
    EXPECT_TRUE(std::filesystem::exists(dir.File(kStoreFileName)));
}

struct Repair {
    const char* name;
    void (*arrange)(const TempDir& dir);  // what a save cut short left
    const char* text;                     // the box, its %1 the list's path, %2 the kept copy
    Rows rows;
};

// A journal of a save of kOld + b.com, which tore the list.
void TornWithAJournal(const TempDir& dir) {
    WriteBytes(dir.File(kStoreFileName), kOld);
    std::error_code ec;
    os::File list = os::OpenForUpdate(dir.File(kStoreFileName).string(), ec);
    ASSERT_FALSE(ec);
    ContentHash hash;
    hash.Update(kOld.data(), kOld.size());
    Journal::Begin(
        dir.File(kStoreFileName).string(), list, kOld.size(), hash.Value(),
        [] {
            return Planned{32, 0x1234};
        },
        "shown");
    list.Close(ec);
    WriteBytes(dir.File(kStoreFileName), "b.com\r\nbu\r\nbp\r\n");  // its first bytes
}

void NoListButAWholeCopy(const TempDir& dir) {
    WriteBytes(dir.File(std::string(kStoreFileName) + os::kWholeMarker + "k3y5o"), kOld);
}

void NoListButACopyCutShort(const TempDir& dir) {
    WriteBytes(dir.File(std::string(kStoreFileName) + os::kSaveMarker + "k3y5o"), kOld);
}

class StartRepairTest : public WindowTest, public ::testing::WithParamInterface<Repair> {};

// The start mends what a save cut short left, and says what it did, once, before the window
// is used.
TEST_P(StartRepairTest, TheStartSaysWhatItPutRight) {
    const Repair& c = GetParam();
    c.arrange(dir);
    Run([&](FakeHost& w) {
        EXPECT_EQ(w.rows, c.rows);
        const std::string kept = dir.File("sitelist (unfinished save k3y5o).txt").string();
        ASSERT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(fake.boxes[0], (Box{AfxFormatString2(c.text, StoreFile::Path(), kept), kAttention,
                                      mb::kOk, false}));
        EXPECT_EQ(fake.boxes[0].ownerTemplate, IDD_LOCKVANE_DIALOG);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Saves, StartRepairTest,
    ::testing::Values(Repair{"TornListPutBack", TornWithAJournal, kPutBackAtStart, {"a.com"}},
                      Repair{
                          "WholeCopyInPlace", NoListButAWholeCopy, kLeftoverPutInPlace, {"a.com"}},
                      Repair{"CopyKept", NoListButACopyCutShort, kLeftoverKept, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, SelectingARowShowsItsEntryAndDropsWhatWasTyped) {
    WriteStore("a.com note\r\nau\r\nap\r\nb.com\r\nbu\r\nbp\r\n");
    Run([&](FakeHost& w) {
        Fill(w, "typed", "typed", "typed");
        w.Select(0);
        EXPECT_EQ(Fields(w), (Texts{"a.com note", "au", "ap"}));
        EXPECT_EQ(Dlg(w).Current(), 0);
        w.Select(1);
        EXPECT_EQ(Fields(w), (Texts{"b.com", "bu", "bp"}));
        EXPECT_EQ(Dlg(w).Current(), 1);
        // A notice with no row selected changes nothing.
        w.Select(-1);
        EXPECT_EQ(Fields(w), (Texts{"b.com", "bu", "bp"}));
        EXPECT_EQ(Dlg(w).Current(), 1);
        EXPECT_TRUE(fake.boxes.empty());
    });
}

TEST_F(StartupTest, AnUnchangedFieldIsNotWrittenAgain) {
    WriteStore("a.com\r\nsame\r\nsame\r\nb.com\r\nsame\r\nother\r\n");
    Run([&](FakeHost& w) {
        w.Select(0);
        const auto userWrites = w.writes[IDC_USER_NAME];
        const auto passwordWrites = w.writes[IDC_PASSWORD];
        w.Select(1);
        EXPECT_EQ(w.writes[IDC_USER_NAME], userWrites);  // its caret stays where it was
        EXPECT_EQ(w.writes[IDC_PASSWORD], passwordWrites + 1);
    });
}

TEST_F(StartupTest, AFailedFirstExchangeEndsTheWindowBeforeItShowsAndWritesNothing) {
    const std::string stored = "a.com\r\nau\r\nap\r\n";
    WriteStore(stored);
    fake.BeforeInit(IDD_LOCKVANE_DIALOG, [](FakeHost& w) {
        w.runOutOfMemoryReading = IDC_URL;  // the first exchange compares the field's text
        w.outOfMemoryReadsLeft = 1;
    });
    bool shown = false;
    Run([&](FakeHost& w) {
        shown = true;
        w.Click(kIdCancel);
    });
    EXPECT_FALSE(shown);
    EXPECT_EQ(fake.boxes, (std::vector<Box>{{"Out of memory.", "sitelist",
                                             mb::kIconExclamation | mb::kSystemModal, true}}));
    EXPECT_NE(std::find(fake.log.begin(), fake.log.end(), "End -1"), fake.log.end());
    // The program ends as after Exit, but without it: the file keeps what it held.
    EXPECT_EQ(StoreBytes(), stored);

    CLockvaneDlg dlg;
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(StartupTest, TheMainWindowIsBuiltOnTemplate102) {
    Run([&](FakeHost& w) {
        const DialogTemplate& t = w.dialog.Template();
        EXPECT_EQ(t.id, IDD_LOCKVANE_DIALOG);
        EXPECT_EQ(t.caption, "Lockvane " LV_VERSION);
        EXPECT_EQ(t.cx, 392);
        EXPECT_EQ(t.cy, 257);
        EXPECT_EQ(t.controls.size(), 18u);  // the 17 of the layout and the password's reveal
    });
}

}  // namespace
}  // namespace lv::test
