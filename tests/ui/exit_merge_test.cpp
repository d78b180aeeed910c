// The exit after another copy saved: this window's changes merged into that copy's list.

#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include "common/fill.h"
#include "store/merge/conflict_rows.h"
#include "os/file.h"
#include "os/seam.h"
#include "ui/merge_counts_text.h"
#include "window_fixture.h"

namespace lv::test {
namespace {

constexpr char kBase[] = "a.com\r\nau\r\nap\r\nb.com\r\nbu\r\nbp\r\n";
// Another copy changed a.com's password, as this window does, and added d.com.
constexpr char kOther[] = "a.com\r\nau\r\ntheirs\r\nb.com\r\nbu\r\nbp\r\nd.com\r\ndu\r\ndp\r\n";

class ExitMergeTest : public WindowTest {
protected:
    // This window: a.com's password changed, c.com added, b.com deleted.
    static void Change(FakeHost& w) {
        Fill(w, "a.com", "au", "mine");
        w.Click(IDC_EDIT_ENTRY);
        Fill(w, "c.com", "cu", "cp");
        w.Click(kIdOk);
        w.Type(IDC_URL, "b.com");
        w.Click(IDC_DELETE_ENTRY);
    }
    static std::string WithPath(std::string text) {
        return text.replace(text.find("%1"), 2, StoreFile::Path());
    }
    static Box MergeBox(const char* intro, const MergeCounts& counts) {
        return {WithPath(intro) + MergeCountsText(counts) + kMergeAnswers, kAttention, kQuestionBox,
                false};
    }
    static std::string Mark() { return ConflictMark(std::time(nullptr)); }
    // The merge of Change with kOther: the other copy's a.com, and this window's as a marked
    // row; the window's add and delete; the other copy's add.
    static std::string Merged(const std::string& mark) {
        return "a.com\r\nau\r\ntheirs\r\na.com " + mark +
               "\r\nau\r\nmine\r\nc.com\r\ncu\r\ncp\r\nd.com\r\ndu\r\ndp\r\n";
    }
    // The store file is the merge, with a mark of the minute the exit began or the next.
    void ExpectMergedFile(const std::string& markBefore, const std::string& tail = "") const {
        const std::string bytes = StoreBytes();
        EXPECT_TRUE(bytes == Merged(markBefore) + tail || bytes == Merged(Mark()) + tail)
            << testing::PrintToString(bytes);
    }
};

// Yes saves the merged list; No closes and leaves the other copy's file; Cancel goes back to
// the window, which shows the merged list, and the next exit saves it without asking again.
TEST_F(ExitMergeTest, EachAnswerToTheMergeBox) {
    const Box box = MergeBox(kMergedChangedFile, {1, 0, 1, 1, 0});
    const struct {
        const char* name;
        int answer;
    } answers[] = {{"Yes", kIdYes}, {"No", kIdNo}, {"Cancel", kIdCancel}};
    // As this program saves it, and out of row order as an editor may leave it: the second is
    // merged through a list of its own.
    const std::string others[] = {
        kOther, "d.com\r\ndu\r\ndp\r\na.com\r\nau\r\ntheirs\r\nb.com\r\nbu\r\nbp\r\n"};
    for (const std::string& other : others) {
        SCOPED_TRACE(other);
        for (const auto& a : answers) {
            SCOPED_TRACE(a.name);
            WriteStore(kBase);
            fake.boxes.clear();
            fake.answers = {a.answer};
            std::string mark;
            Run([&](FakeHost& w) {
                Change(w);
                WriteStore(other);
                mark = Mark();
                w.Click(kIdCancel);
                EXPECT_EQ(fake.boxes, std::vector<Box>{box});
                EXPECT_EQ(w.ended, a.answer != kIdCancel);
                if (a.answer != kIdCancel) {
                    return;
                }
                ExpectRowsInStep(w);
                ASSERT_EQ(w.rows.size(), 4u);
                EXPECT_TRUE(w.rows[1].starts_with("a.com (conflict ")) << w.rows[1];
                // The row shown before, c.com, is still the current one.
                EXPECT_EQ(w.curSel, 2);
                EXPECT_EQ(Fields(w), (Texts{"c.com", "cu", "cp"}));
                EXPECT_EQ(StoreBytes(), other);
                w.Click(kIdCancel);
                EXPECT_TRUE(w.ended);
                EXPECT_EQ(fake.boxes, std::vector<Box>{box});
            });
            if (a.answer == kIdNo) {
                EXPECT_EQ(StoreBytes(), other);
            } else {
                ExpectMergedFile(mark);
            }
        }
    }
}

// Where the rows and the pair changed on different sides, each change stands; a conflict row
// that the other copy holds under another minute's mark is not added again. The same from a
// file in row order and from one merged through a list of its own.
// Text typed into the fields and not yet added is the user's: Cancel at the merge box leaves it
// there, while the list shows the merged rows.
TEST_F(ExitMergeTest, CancelAtTheMergeBoxKeepsWhatWasTypedIntoTheFields) {
    WriteStore(kBase);
    fake.answers = {kIdCancel};
    Run([&](FakeHost& w) {
        Change(w);
        Fill(w, "typed.com", "typed user", "typed password");
        WriteStore(kOther);
        w.Click(kIdCancel);
        EXPECT_FALSE(w.ended);
        EXPECT_EQ(w.rows.size(), 4u);  // the merged list
        ExpectRowsInStep(w);
        EXPECT_EQ(Fields(w), (Texts{"typed.com", "typed user", "typed password"}));
    });
}

TEST_F(ExitMergeTest, EachSidesChangeStandsAndNoPairIsAddedTwice) {
    const std::string earlier = "a.com (conflict 2026-12-16 09:00)\r\nau\r\nmine\r\n";
    const struct {
        const char* name;
        std::string base, other;
        std::string password;  // this window's for a.com
        MergeCounts counts;
        std::string merged;
    } cases[] = {
        {"two rows, the pair changed here, one row deleted there",
         "a.com\r\nau\r\nold\r\na.com\r\nau\r\nold\r\nb.com\r\nbu\r\nbp\r\n",
         "a.com\r\nau\r\nold\r\nb.com\r\nbu\r\nbp\r\n",
         "NEW",
         {0, 1, 0, 0, 0},
         "a.com\r\nau\r\nNEW\r\nb.com\r\nbu\r\nbp\r\n"},
        {"this window's version there already, under another mark",
         kBase,
         "a.com\r\nau\r\ntheirs\r\n" + earlier + "b.com\r\nbu\r\nbp\r\n",
         "mine",
         {0, 0, 0, 1, 0},
         "a.com\r\nau\r\ntheirs\r\n" + earlier + "b.com\r\nbu\r\nbp\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second order puts the first text last: out of row order.
        const std::size_t firstB = c.other.find("b.com");
        const std::string others[] = {c.other, c.other.substr(firstB) + c.other.substr(0, firstB)};
        for (const std::string& other : others) {
            SCOPED_TRACE(other);
            WriteStore(c.base);
            fake.boxes.clear();
            fake.answers = {kIdYes};
            Run([&](FakeHost& w) {
                Fill(w, "a.com", "au", c.password);
                w.Click(IDC_EDIT_ENTRY);
                WriteStore(other);
                w.Click(kIdCancel);
                EXPECT_TRUE(w.ended);
            });
            EXPECT_EQ(fake.boxes, std::vector<Box>{MergeBox(kMergedChangedFile, c.counts)});
            EXPECT_EQ(StoreBytes(), c.merged);
        }
    }
}

// Nothing of this window's would be lost: the other copy's file stays, and nothing is asked.
TEST_F(ExitMergeTest, AWindowWithoutChangesClosesWithoutAQuestionWhenAnotherCopySaved) {
    const struct {
        const char* name;
        std::function<void(FakeHost&)> play;
    } cases[] = {
        {"nothing done", [](FakeHost& w) { Fill(w, "a.com", "au", "typed but never added"); }},
        {"an entry added and deleted again",
         [](FakeHost& w) {
             Fill(w, "x.com", "xu", "xp");
             w.Click(kIdOk);
             w.Type(IDC_URL, "x.com");
             w.Click(IDC_DELETE_ENTRY);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(kBase);
        fake.boxes.clear();
        Run([&](FakeHost& w) {
            c.play(w);
            WriteStore(kOther);
            w.Click(kIdCancel);
            EXPECT_TRUE(w.ended);
        });
        EXPECT_TRUE(fake.boxes.empty());
        EXPECT_EQ(StoreBytes(), kOther);
    }
}

// Another copy saves after the merge: its list takes the merged one's changes in turn.
TEST_F(ExitMergeTest, ACopySavedWhileTheMergeBoxIsUpIsMergedAgain) {
    const std::string third = std::string(kOther) + "e.com\r\neu\r\nep\r\n";
    WriteStore(kBase);
    fake.answers = {kIdYes, kIdYes};
    std::string mark;
    Run([&](FakeHost& w) {
        Change(w);
        WriteStore(kOther);
        fake.whileBoxUp = [&] { WriteStore(third); };
        mark = Mark();
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    // The second merge is against the second copy's list: the conflict is settled by then.
    EXPECT_EQ(fake.boxes, (std::vector<Box>{MergeBox(kMergedChangedFile, {1, 0, 1, 1, 0}),
                                            MergeBox(kMergedChangedFile, {2, 0, 1, 0, 0})}));
    ExpectMergedFile(mark, "e.com\r\neu\r\nep\r\n");
}

// Another copy replaces the file after the exit's checks and before the replace: the save is
// held back, and the exit merges into that copy.
TEST_F(ExitMergeTest, ACopySavedJustBeforeTheReplaceIsMerged) {
    WriteStore(kBase);
    fake.answers = {kIdYes};
    std::string mark;
    Run([&](FakeHost& w) {
        Change(w);
        os::seam::Reset();
        os::seam::BeforeCall(os::seam::Call::open, 1, [&] {
            WriteBytes(dir.File("other.txt"), kOther);
            std::filesystem::rename(dir.File("other.txt"), dir.File(kStoreFileName));
        });
        mark = Mark();
        w.Click(kIdCancel);
        os::seam::Reset();
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(fake.boxes, std::vector<Box>{MergeBox(kMergedChangedFile, {1, 0, 1, 1, 0})});
    ExpectMergedFile(mark);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

#ifndef _WIN32  // Windows lets no other program write the file while the save holds it
// Another program writes the file before each save's check, to the same size and with its time
// put back: every save is held back and merged into what it wrote, until the exit stops trying
// and says why. Yes closes and leaves that program's file; No goes back to the window, whose
// next exit saves once the file is left alone.
TEST_F(ExitMergeTest, AFileThatKeepsChangingDuringTheSaveEndsTheExitInABox) {
    const struct {
        const char* name;
        bool inPlace;  // no new file may be made beside the list
        int answer;
    } cases[] = {{"RenameOk", false, kIdOk},
                 {"RenameCancel", false, kIdCancel},
                 {"InPlaceOk", true, kIdOk},
                 {"InPlaceCancel", true, kIdCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(kBase);
        const auto time = std::filesystem::last_write_time(dir.File(kStoreFileName));
        std::string written;
        int edits = 0;
        const auto edit = [&] {
            written =
                "a.com\r\nau\r\nap\r\nb.com\r\nbu\r\nb" + std::to_string(++edits % 10) + "\r\n";
            std::fstream other(dir.File(kStoreFileName),
                               std::ios::in | std::ios::out | std::ios::binary);
            other.write(written.data(), static_cast<std::streamsize>(written.size()));
            other.close();
            std::filesystem::last_write_time(dir.File(kStoreFileName), time);
        };
        fake.boxes.clear();
        fake.answers = {kIdYes, kIdYes, c.answer};
        Run([&](FakeHost& w) {
            Change(w);
            os::seam::Reset();
            for (int nth = 1; nth <= 10; ++nth) {
                os::seam::BeforeCall(os::seam::Call::create, nth, edit);
                if (c.inPlace) {
                    os::seam::FailAt(os::seam::Call::create, nth,
                                     std::make_error_code(std::errc::permission_denied));
                }
            }
            w.Click(kIdCancel);
            EXPECT_EQ(w.ended, c.answer == kIdOk);
            ASSERT_EQ(fake.boxes.size(), 3u);
            for (std::size_t i = 0; i < 2; ++i) {
                EXPECT_TRUE(fake.boxes[i].text.starts_with(WithPath(kMergedChangedFile)))
                    << fake.boxes[i];
            }
            EXPECT_EQ(fake.boxes[2],
                      (Box{WithPath(kAskKeepsChanging), kAttention, kCloseUnsavedBox, false}));
            EXPECT_EQ(StoreBytes(), written);
            os::seam::Reset();
            if (c.answer == kIdCancel) {
                fake.answers = {kIdYes};  // the merge into what the other program left
                w.Click(kIdCancel);
                EXPECT_TRUE(w.ended);
            }
        });
        if (c.answer == kIdOk) {
            EXPECT_EQ(StoreBytes(), written);
        } else {
            const std::string bytes = StoreBytes();
            EXPECT_NE(bytes.find("b.com\r\nbu\r\nb3\r\n"), std::string::npos) << bytes;
            EXPECT_NE(bytes.find("c.com\r\ncu\r\ncp\r\n"), std::string::npos) << bytes;
        }
    }
}
#endif

// The file was held when the program started, and is free at the exit: the entries added in
// the window go into the list it holds.
TEST_F(ExitMergeTest, AfterAFailedLoadTheExitMergesIntoTheFileOnceItReads) {
    const std::string withB = std::string(kBase) + "x.com\r\nxu\r\nxp\r\n";
    const struct {
        const char* name;
        int answer;
        std::string file;
    } answers[] = {{"Yes", kIdYes, withB}, {"No", kIdNo, kBase}, {"Cancel", kIdCancel, withB}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        WriteStore(kBase);
        fake.boxes.clear();
        fake.answers = {a.answer};
        os::File held = Hold();
        ASSERT_TRUE(held.IsOpen());
        Run([&](FakeHost& w) {
            ASSERT_EQ(fake.boxes.size(), 1u);  // the failed load's
            EXPECT_TRUE(w.rows.empty());
            held = os::File();
            Fill(w, "x.com", "xu", "xp");
            w.Click(kIdOk);
            fake.boxes.clear();
            w.Click(kIdCancel);
            EXPECT_EQ(fake.boxes, std::vector<Box>{MergeBox(kMergedUnreadFile, {1, 0, 0, 0, 0})});
            EXPECT_EQ(w.ended, a.answer != kIdCancel);
            if (a.answer == kIdCancel) {
                EXPECT_EQ(w.rows, (Rows{"a.com", "b.com", "x.com"}));
                ExpectRowsInStep(w);
                EXPECT_EQ(Fields(w), (Texts{"x.com", "xu", "xp"}));
                w.Click(kIdCancel);
                EXPECT_TRUE(w.ended);
            }
        });
        EXPECT_EQ(StoreBytes(), a.file);
    }
}

}  // namespace
}  // namespace lv::test
