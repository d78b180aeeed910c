// The start and the conflict copies that a sync service left beside the list: each is offered
// for a merge, and a merged copy goes only once the list that holds its entries is saved.

#include <filesystem>
#include <functional>

#include "platform/app.h"
#include "store/file/file_error.h"
#include "os/file.h"
#include "os/seam.h"
#include "window_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "support/in_child.h"
#include "support/mounts.h"
#endif

namespace lv::test {
namespace {
namespace fs = std::filesystem;

constexpr char kList[] = "a.com\r\nau\r\nap\r\nshared.com\r\nsu\r\nsp\r\n";
// The other machine added b.com, changed shared.com's password and deleted a.com.
constexpr char kCopy[] = "b.com\r\nbu\r\nbp\r\nshared.com\r\nsu\r\nother\r\n";
constexpr char kSyncthingCopy[] = "sitelist.sync-conflict-20261217-083502-HD2C4H3.txt";
constexpr char kDropboxCopy[] = "sitelist (Jane's conflicted copy 2026-12-17).txt";

class StartMergeTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        WriteStore(kList);
        WriteBytes(Copy(), kCopy);
    }
    fs::path Copy(const char* name = kSyncthingCopy) const { return dir.File(name); }
    // The copy's path as the window names it.
    static std::string Shown(const char* name = kSyncthingCopy) { return os::FullPath(name); }
    // The start's question about the copy of this name.
    Box Question(const char* name = kSyncthingCopy) const {
        return {AfxFormatString1(kAskMergeCopy, Shown(name)) + kCopyMergeRule + kOfferAnswers,
                kAttention, kOfferBox, false};
    }
    // The rows that a Yes shows: the list's, the copy's new one, and its other password as a
    // marked row.
    static void ExpectMerged(FakeHost& w) {
        ASSERT_EQ(w.rows.size(), 4u);
        EXPECT_EQ(Rows(w.rows.begin(), w.rows.begin() + 3), (Rows{"a.com", "b.com", "shared.com"}));
        EXPECT_EQ(w.rows[3].rfind("shared.com (conflict 20", 0), 0u) << w.rows[3];
        ExpectRowsInStep(w);
        w.Select(3);
        EXPECT_EQ(Fields(w), (Texts{w.rows[3], "su", "other"}));
        w.Select(2);
        EXPECT_EQ(Fields(w), (Texts{"shared.com", "su", "sp"}));
    }
    // What the file holds once the merged list is saved, with the marked row's text.
    static std::string MergedBytes(const std::string& marked) {
        return "a.com\r\nau\r\nap\r\nb.com\r\nbu\r\nbp\r\nshared.com\r\nsu\r\nsp\r\n" + marked +
               "\r\nsu\r\nother\r\n";
    }
};

TEST_F(StartMergeTest, YesShowsTheMergedListAndTheSavedExitRemovesTheCopy) {
    fake.answers = {kIdYes};
    std::string marked;
    Run([&](FakeHost& w) {
        EXPECT_EQ(fake.boxes, std::vector<Box>{Question()});
        ExpectMerged(w);
        marked = w.rows.at(3);
        EXPECT_TRUE(fs::exists(Copy()));  // nothing saved yet
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(fake.boxes.size(), 1u);  // the exit asks nothing
    EXPECT_EQ(StoreBytes(), MergedBytes(marked));
    EXPECT_FALSE(fs::exists(Copy()));
}

TEST_F(StartMergeTest, NoLeavesListAndCopyAloneAndTheNextStartAsksAgain) {
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        fake.boxes.clear();
        fake.answers = {kIdNo};
        Run([&](FakeHost& w) {
            EXPECT_EQ(fake.boxes, std::vector<Box>{Question()});
            EXPECT_EQ(w.rows, (Rows{"a.com", "shared.com"}));
            EXPECT_TRUE(Dlg(w).Changes().Empty());
            w.Click(kIdCancel);
            EXPECT_TRUE(w.ended);
        });
        EXPECT_EQ(StoreBytes(), kList);
        EXPECT_EQ(ReadBytes(Copy()), kCopy);
    }
}

// Each copy is asked about in the order of the names, and each answer holds for its own.
TEST_F(StartMergeTest, EachCopyIsAskedAboutInTurn) {
    WriteBytes(Copy(kDropboxCopy), "c.com\r\ncu\r\ncp\r\n");
    fake.answers = {kIdYes, kIdNo};
    Run([&](FakeHost& w) {
        EXPECT_EQ(fake.boxes, (std::vector<Box>{Question(kDropboxCopy), Question()}));
        EXPECT_EQ(w.rows, (Rows{"a.com", "c.com", "shared.com"}));
        w.Click(kIdCancel);
    });
    EXPECT_EQ(StoreBytes(), "a.com\r\nau\r\nap\r\nc.com\r\ncu\r\ncp\r\nshared.com\r\nsu\r\nsp\r\n");
    EXPECT_FALSE(fs::exists(Copy(kDropboxCopy)));
    EXPECT_EQ(ReadBytes(Copy()), kCopy);
}

// Until the merged list is on the disk, the copy may hold the only record of its entries there.
TEST_F(StartMergeTest, TheCopyStaysWhereTheMergedListIsNotSaved) {
    const struct {
        const char* name;
        std::function<void(FakeHost&)> exit;
        bool saved;
    } cases[] = {
        {"another copy saved meanwhile, and the exit closes without saving",
         [&](FakeHost& w) {
             WriteStore(kList + std::string("z.com\r\nzu\r\nzp\r\n"));
             fake.answers = {kIdNo};
             w.Click(kIdCancel);
             EXPECT_TRUE(w.ended);
         },
         false},
        {"the save fails",
         [&](FakeHost& w) {
             os::seam::Reset();
             os::seam::FailAt(os::seam::Call::write, 1, std::make_error_code(std::errc::io_error));
             w.Click(kIdCancel);
             os::seam::Reset();
             EXPECT_FALSE(w.ended);
             EXPECT_EQ(fake.boxes.back().type, mb::kIconStop);
         },
         false},
        {"the save is not confirmed on the disk",
         [&](FakeHost& w) {
             os::seam::Reset();
             os::seam::FailAt(os::seam::Call::dirSync, 1,
                              std::make_error_code(std::errc::io_error));
             w.Click(kIdCancel);
             os::seam::Reset();
             EXPECT_TRUE(w.ended);
         },
         true},
        {"the session ends while another copy's change waits for the exit's question",
         [&](FakeHost& w) {
             WriteStore(kList + std::string("z.com\r\nzu\r\nzp\r\n"));
             w.EndSession();
             EXPECT_TRUE(w.ended);
         },
         false},
        {"the copy changed after it was read",
         [&](FakeHost& w) {
             WriteBytes(Copy(), std::string(kCopy) + "d.com\r\ndu\r\ndp\r\n");
             w.Click(kIdCancel);
             EXPECT_TRUE(w.ended);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(kList);
        WriteBytes(Copy(), kCopy);
        fake.boxes.clear();
        fake.answers = {kIdYes};
        std::string marked;
        Run([&](FakeHost& w) {
            ExpectMerged(w);
            marked = w.rows.at(3);
            c.exit(w);
        });
        EXPECT_TRUE(fs::exists(Copy()));
        EXPECT_EQ(StoreBytes() == MergedBytes(marked), c.saved);
    }
}

TEST_F(StartMergeTest, ALogoutThatSavesTheMergedListRemovesTheCopy) {
    fake.answers = {kIdYes};
    std::string marked;
    Run([&](FakeHost& w) {
        marked = w.rows.at(3);
        w.EndSession();
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(StoreBytes(), MergedBytes(marked));
    EXPECT_FALSE(fs::exists(Copy()));
}

// A copy that adds nothing: the exit writes nothing, since the file holds this very list, and
// that list holds the copy's entries.
TEST_F(StartMergeTest, ACopyThatTheListHoldsAlreadyGoesAtAnExitThatWritesNothing) {
    for (bool endSession : {false, true}) {
        SCOPED_TRACE(endSession ? "session end" : "exit");
        WriteBytes(Copy(), "shared.com\r\nsu\r\nsp\r\n");
        fake.boxes.clear();
        fake.answers = {kIdYes};
        Run([&](FakeHost& w) {
            EXPECT_EQ(w.rows, (Rows{"a.com", "shared.com"}));
            endSession ? static_cast<void>(w.EndSession()) : static_cast<void>(w.Click(kIdCancel));
            EXPECT_TRUE(w.ended);
        });
        EXPECT_EQ(fake.boxes, std::vector<Box>{Question()});
        EXPECT_EQ(StoreBytes(), kList);
        EXPECT_FALSE(fs::exists(Copy()));
    }
}

// The copy's other password was merged before, at another minute, here or on another machine
// that saved since: no second row of it, at the start or at the exit's merge.
TEST_F(StartMergeTest, ACopyMergedBeforeAtAnotherMinuteAddsNoSecondRow) {
    const std::string earlier = "shared.com (conflict 2026-12-16 09:00)\r\nsu\r\nother\r\n";
    const std::string merged =
        "a.com\r\nau\r\nap\r\nb.com\r\nbu\r\nbp\r\nshared.com\r\nsu\r\nsp\r\n" + earlier;
    const struct {
        const char* name;
        std::string list;
        bool otherSaves;  // another machine's merge of the copy, saved before this exit
        Rows rows;
    } cases[] = {
        {"merged here before",
         kList + earlier,
         false,
         {"a.com", "b.com", "shared.com", "shared.com (conflict 2026-12-16 09:00)"}},
        {"merged on another machine, saved while this window is open", kList, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(c.list);
        WriteBytes(Copy(), kCopy);
        fake.boxes.clear();
        fake.answers = {kIdYes, kIdYes};
        Run([&](FakeHost& w) {
            if (c.otherSaves) {
                WriteStore(merged);
            } else {
                EXPECT_EQ(w.rows, c.rows);
            }
            w.Click(kIdCancel);
            EXPECT_TRUE(w.ended);
        });
        EXPECT_EQ(StoreBytes(), merged);
        EXPECT_FALSE(fs::exists(Copy()));
    }
}

// A copy that cannot be read, or not whole, is shown as such and left alone; the others are
// still offered.
TEST_F(StartMergeTest, ACopyThatCannotBeReadWholeIsNotOfferedAndStays) {
    const std::string dropbox = "c.com\r\ncu\r\ncp\r\n\r\nhidden\r\nhu\r\nhp\r\n";
    WriteBytes(Copy(kDropboxCopy), dropbox);
    const std::string copies[] = {Shown(kDropboxCopy), Shown()};
    fake.answers = {kIdYes};
    Run([&](FakeHost& w) {
        EXPECT_EQ(
            fake.boxes,
            (std::vector<Box>{Attention(AfxFormatString2(kCopyNotMerged, copies[0], kGapUnread)),
                              Question()}));
        EXPECT_EQ(w.rows.size(), 4u);
        w.Click(kIdCancel);
    });
    EXPECT_EQ(ReadBytes(Copy(kDropboxCopy)), dropbox);
    EXPECT_FALSE(fs::exists(Copy()));

    // The opens: the list's, then the copies' in the order of their names.
    WriteBytes(Copy(), kCopy);
    WriteStore(kList);
    fake.boxes.clear();
    fake.answers = {kIdYes};
    os::seam::Reset();
    os::seam::FailAt(os::seam::Call::open, 3, std::make_error_code(std::errc::permission_denied));
    Run([&](FakeHost& w) {
        os::seam::Reset();
        const std::string denied = FileError(FileError::Cause::accessDenied, copies[1]).what();
        EXPECT_EQ(
            fake.boxes,
            (std::vector<Box>{Attention(AfxFormatString2(kCopyNotMerged, copies[0], kGapUnread)),
                              {denied, "sitelist", mb::kIconStop, true}}));
        EXPECT_EQ(w.rows, (Rows{"a.com", "shared.com"}));
        w.Click(kIdCancel);
    });
    EXPECT_EQ(ReadBytes(Copy()), kCopy);
    EXPECT_EQ(fake.answers.size(), 1u);  // nothing was asked
}

#ifndef _WIN32
// Another user's private file, outside the list's folder, that a planted link may name.
constexpr char kSecret[] = "secret.com\r\nsu\r\nsecretpw\r\n";

// A copy whose name is swapped for something else while the copy before it is asked about: what
// then holds the name is not read, the user is told, and it stays as it is.
TEST_F(StartMergeTest, ACopyReplacedAfterTheListingIsNotRead) {
    const fs::path secret = dir.File("private") / "keys.txt";
    fs::create_directory(secret.parent_path());
    WriteBytes(secret, kSecret);
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    const struct {
        const char* name;
        std::function<void()> swap;
    } cases[] = {
        {"a link to another private file",
         [&] {
             fs::remove(Copy());
             fs::create_symlink(secret, Copy());
         }},
        {"another file renamed over it",
         [&] {
             WriteBytes(dir.File("planted"), kSecret);
             fs::rename(dir.File("planted"), Copy());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(kList);
        fs::remove(Copy());
        WriteBytes(Copy(), kCopy);
        WriteBytes(Copy(kDropboxCopy), "c.com\r\ncu\r\ncp\r\n");
        fake.boxes.clear();
        fake.answers = {kIdYes};
        fake.whileBoxUp = c.swap;
        Run([&](FakeHost& w) {
            EXPECT_EQ(fake.boxes,
                      (std::vector<Box>{Question(kDropboxCopy),
                                        Attention(AfxFormatString1(kCopyReplaced, Shown()))}));
            EXPECT_EQ(w.rows, (Rows{"a.com", "c.com", "shared.com"}));
            w.Click(kIdCancel);
        });
        EXPECT_EQ(StoreBytes(),
                  "a.com\r\nau\r\nap\r\nc.com\r\ncu\r\ncp\r\nshared.com\r\nsu\r\nsp\r\n");
        EXPECT_EQ(ReadBytes(Copy()), kSecret);  // what holds the name is left alone
        EXPECT_EQ(ReadBytes(secret), kSecret);
        EXPECT_FALSE(fs::exists(Copy(kDropboxCopy)));
    }
}

// A file under a copy's name that someone else may have put there is not read.
TEST_F(StartMergeTest, ACopyOfAnotherUserOrMoreOpenThanTheListIsNotRead) {
    const auto plantAsNobody = [&] {
        fs::remove(Copy());
        fs::permissions(dir.path(), fs::perms::all);
        std::string why;
        const int planted = InChild(
            true, [&] { return (WriteBytes(Copy(), kCopy), fs::exists(Copy())) ? 0 : 1; }, why);
        ASSERT_EQ(planted, 0) << why;
        struct stat st {};
        ASSERT_EQ(::stat(Copy().c_str(), &st), 0);
        ASSERT_EQ(st.st_uid, kNobody);
    };
    const struct {
        const char* name;
        mode_t list, copy;  // the modes of the list and, unless planted, of the copy
        bool planted;
        const char* text;  // the box, or null for the question
    } cases[] = {
        {"planted by another user", 0600, 0, true, kCopyOfOtherUser},
        {"readable by others, where the list is not", 0600, 0604, false, kCopyMoreOpen},
        {"writable by the group, which may only read the list", 0640, 0660, false, kCopyMoreOpen},
        {"as open as the list: asked about", 0640, 0640, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(kList);
        ASSERT_EQ(::chmod(dir.File(kStoreFileName).c_str(), c.list), 0);
        if (c.planted) {
            plantAsNobody();
        } else {
            WriteBytes(Copy(), kCopy);
            ASSERT_EQ(::chmod(Copy().c_str(), c.copy), 0);
        }
        fake.boxes.clear();
        fake.answers = {kIdNo};
        Run([&](FakeHost& w) {
            EXPECT_EQ(
                fake.boxes,
                std::vector<Box>{c.text != nullptr ? Attention(AfxFormatString1(c.text, Shown()))
                                                   : Question()});
            EXPECT_EQ(w.rows, (Rows{"a.com", "shared.com"}));
            w.Click(kIdCancel);
        });
        EXPECT_EQ(fake.answers.empty(), c.text == nullptr);  // a refused copy asks nothing
        EXPECT_EQ(ReadBytes(Copy()), kCopy);
        fs::remove(Copy());
    }
}

// A merged copy that stays although the saved list holds it is named, with why, where the exit
// removes it; a session's end shows no box, and the next start offers it again.
TEST_F(StartMergeTest, AMergedCopyThatCannotBeRemovedIsNamedWithWhy) {
    for (bool endSession : {false, true}) {
        SCOPED_TRACE(endSession ? "session end" : "exit");
        WriteStore(kList);
        WriteBytes(Copy(), kCopy);
        Mounts mounts;
        std::string why;
        // Mounted on its own name, read-only: no one can take that name away.
        if (!mounts.Bind(Copy(), Copy(), true, why)) {
            GTEST_SKIP() << why;
        }
        fake.boxes.clear();
        fake.answers = {kIdYes};
        Run([&](FakeHost& w) {
            endSession ? static_cast<void>(w.EndSession()) : static_cast<void>(w.Click(kIdCancel));
            EXPECT_TRUE(w.ended);
        });
        const std::string busy = std::make_error_code(std::errc::device_or_resource_busy).message();
        std::vector<Box> boxes{Question()};
        if (!endSession) {
            boxes.push_back(Attention(AfxFormatString2(kCopyNotRemoved, Shown(), busy)));
        }
        EXPECT_EQ(fake.boxes, boxes);
        EXPECT_EQ(StoreBytes().rfind("a.com\r\nau\r\nap\r\nb.com\r\n", 0), 0u);
        EXPECT_EQ(ReadBytes(Copy()), kCopy);
    }
}
#endif

// A file under a copy's name larger than any copy of the list is refused unread, in a box as the
// other refusals are, and stays; one of the bound's size is read (its UTF-16 is not merged). The
// files are sparse past their first bytes.
TEST_F(StartMergeTest, ACopyLargerThanTheBoundIsNotRead) {
    const std::string begins("\xFF\xFE\n\n\n", 5);
    const std::uint64_t bound = MaxCopySize(std::string_view(kList).size());
    const struct {
        const char* name;
        std::uint64_t size;
        std::string text;
    } cases[] = {
        {"a byte over the bound", bound + 1, AfxFormatString1(kCopyTooLarge, Shown())},
        {"the bound's size: read", bound, AfxFormatString2(kCopyNotMerged, Shown(), kGapUtf16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(kList);
        WriteBytes(Copy(), begins);
        fs::resize_file(Copy(), c.size);
        fake.boxes.clear();
        fake.answers = {kIdYes};
        Run([&](FakeHost& w) {
            EXPECT_EQ(fake.boxes, std::vector<Box>{Attention(c.text)});
            EXPECT_EQ(w.rows, (Rows{"a.com", "shared.com"}));
            w.Click(kIdCancel);
        });
        EXPECT_EQ(fake.answers.size(), 1u);  // nothing was asked
        EXPECT_EQ(StoreBytes(), kList);
        EXPECT_EQ(fs::file_size(Copy()), c.size);
    }
}

}  // namespace
}  // namespace lv::test
