// Closing the window: the save, and what protects the file from it.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>

#include "common/fill.h"
#include "store/file/file_error.h"
#include "store/merge/conflict_rows.h"
#include "os/file.h"
#include "os/seam.h"
#include "window_fixture.h"

#ifndef _WIN32
#include "support/mounts.h"
#include "support/read_only_mount.h"
#endif

namespace lv::test {
namespace {

// Another program's list saved as UTF-16: no list this program reads. Eight bytes.
constexpr char kUtf16[] =
    "\xFF\xFE"
    "a\0\r\0\n\0";

class ExitTest : public WindowTest {
protected:
    std::string WithPath(std::string text) const {
        return text.replace(text.find("%1"), 2, StoreFile::Path());
    }
    // After a load that failed for this cause, which said so: the user adds b.com and exits;
    // the one box says that the list cannot be saved, and Cancel goes back to the window, OK
    // closes it.
    void AddAndExitAfterAFailedLoad(FakeHost& w, FileError::Cause cause) {
        const std::string failed = FileError(cause, StoreFile::Path()).what();
        EXPECT_EQ(fake.boxes, (std::vector<Box>{{failed, "sitelist", mb::kIconStop, true}}));
        AddB(w);
        const Box unsaved{WithPath(kLoadFailedAtExit), kAttention, kCloseUnsavedBox, false};
        for (const int answer : {kIdCancel, kIdOk}) {
            fake.boxes.clear();
            fake.answers = {answer};
            w.Click(kIdCancel);
            EXPECT_EQ(w.ended, answer == kIdOk);
            EXPECT_EQ(fake.boxes, std::vector<Box>{unsaved});
        }
    }
    // A question before a save that would lose something, as the window asks it.
    Box Question(const char* text) const {
        return {WithPath(text) + kSaveAnywayAnswers, kAttention, kQuestionBox, false};
    }
};

TEST_F(ExitTest, CancelSavesTheListAndEndsTheDialog) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        w.Type(IDC_URL, "typed.but.not.added");
        EXPECT_TRUE(w.Click(kIdCancel));  // the Exit button, Esc and closing all send it
        EXPECT_TRUE(w.ended);
        EXPECT_EQ(w.result, kIdCancel);
    });
    EXPECT_EQ(StoreBytes(), kWithAdded);
    EXPECT_TRUE(fake.boxes.empty());
}

// The list that the exit would write is byte for byte the file: nothing is written, so a sync
// service has nothing to carry, and no question about the file is asked.
TEST_F(ExitTest, AListThatWouldBeWrittenUnchangedIsNotWritten) {
    const std::string lf = "a.com\nau\nap\n";
    const struct {
        const char* name;
        std::string file;
        std::function<void(FakeHost&)> play;
        bool written;
    } cases[] = {
        {"nothing done", kOld, [](FakeHost&) {}, false},
        {"a row added and deleted", kOld,
         [](FakeHost& w) {
             AddB(w);
             w.Type(IDC_URL, "b.com");
             w.Click(IDC_DELETE_ENTRY);
         },
         false},
        {"a password changed and changed back", kOld,
         [](FakeHost& w) {
             Fill(w, "a.com", "au", "other");
             w.Click(IDC_EDIT_ENTRY);
             Fill(w, "a.com", "au", "ap");
             w.Click(IDC_EDIT_ENTRY);
         },
         false},
        {"a password changed to one as long", kOld,
         [](FakeHost& w) {
             Fill(w, "a.com", "au", "xy");
             w.Click(IDC_EDIT_ENTRY);
         },
         true},
        {"a file with LF line ends", lf, [](FakeHost&) {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(c.file);
        std::filesystem::last_write_time(
            dir.File(kStoreFileName),
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        const auto old = std::filesystem::last_write_time(dir.File(kStoreFileName));  // as kept
        fake.boxes.clear();
        Run([&](FakeHost& w) {
            c.play(w);
            fake.boxes.clear();
            w.Click(kIdCancel);
            EXPECT_TRUE(w.ended);
        });
        EXPECT_TRUE(fake.boxes.empty());
        EXPECT_EQ(std::filesystem::last_write_time(dir.File(kStoreFileName)) != old, c.written);
        EXPECT_EQ(StoreBytes() != c.file, c.written);
    }
}

// Another name of the file is parted from it only by a write: with nothing to write, nothing
// to ask.
TEST_F(ExitTest, AnUnchangedListWithAnotherNameClosesWithoutAQuestion) {
    WriteStore(kOld);
    if (const std::error_code ec = LinkCopy()) {
        GTEST_SKIP() << "no hard links here: " << ec.message();
    }
    Run([&](FakeHost& w) {
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_TRUE(std::filesystem::equivalent(dir.File(kStoreFileName), dir.File("copy.txt")));
}

// The new list is in place, but the folder's entry for it may not be on the disk yet.
TEST_F(ExitTest, ASaveThatTheSystemDidNotConfirmIsToldBeforeTheWindowCloses) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        os::seam::Reset();
        os::seam::FailAt(os::seam::Call::dirSync, 1, std::make_error_code(std::errc::io_error));
        w.Click(kIdCancel);
        os::seam::Reset();
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(fake.boxes, std::vector<Box>{Attention(WithPath(kSavedNotSynced))});
    EXPECT_EQ(StoreBytes(), kWithAdded);
}

TEST_F(ExitTest, TheCloseBoxGoesToTheDefaultHandlingWhichSendsCancel) {
    Run([&](FakeHost& w) {
        EXPECT_FALSE(w.SysCommand(kScClose));
        EXPECT_FALSE(w.ended);
    });
}

TEST_F(ExitTest, ASaveThatFailsKeepsTheWindowOpenAndALaterExitRetries) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        {
            os::File held = Hold();
            w.Click(kIdCancel);
            EXPECT_FALSE(w.ended);
            const std::string expected =
                FileError(FileError::Cause::sharingViolation, StoreFile::Path()).what();
            EXPECT_EQ(fake.boxes, (std::vector<Box>{{expected, "sitelist", mb::kIconStop, true}}));
        }
        EXPECT_EQ(StoreBytes(), kOld);
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(StoreBytes(), kWithAdded);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), kStoreFileName);  // no temporary file left
    }
}

// Each question before a save that would lose something has three answers.
struct AskCase {
    const char* name;
    int answer;
    bool saved;   // Yes: save anyway
    bool closed;  // No: close without saving; Cancel: back to the window
};

class AskTest : public ExitTest, public ::testing::WithParamInterface<AskCase> {};

// What another copy wrote meanwhile is merged where it reads as a list; where it does not, or
// the file is gone, the exit asks.
TEST_P(AskTest, AFileChangedOnDiskThatHoldsNoListIsOverwrittenOnlyWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    const std::optional<std::string> others[] = {std::nullopt, std::string(kUtf16, 8)};
    for (const auto& other : others) {
        SCOPED_TRACE(other ? "unreadable" : "removed");
        WriteStore(kOld);
        fake.answers = {c.answer};
        fake.boxes.clear();
        Run([&](FakeHost& w) {
            AddB(w);
            if (other) {
                WriteStore(*other);
            } else {
                std::filesystem::remove(dir.File(kStoreFileName));
            }
            w.Click(kIdCancel);
            EXPECT_EQ(w.ended, c.closed);
            EXPECT_EQ(fake.boxes, std::vector<Box>{Question(kAskOverwriteChanged)});
        });
        if (c.saved) {
            EXPECT_EQ(StoreBytes(), kWithAdded);
        } else if (other) {
            EXPECT_EQ(StoreBytes(), *other);
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir.File(kStoreFileName)));
        }
    }
}

// Files that the next save would cut: records past the end of the list, a NUL in a line.
TEST_P(AskTest, TextThatTheSaveWouldLoseIsDroppedOnlyWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    const struct {
        std::string file;
        const char* question;
    } files[] = {
        {std::string(kOld) + "\r\nhidden\r\nhu\r\nhp\r\n", kAskDropUnread},
        {std::string("a.com\r\nau\r\nap\0after the NUL\r\n", 30), kAskCutText},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.question);
        WriteStore(f.file);
        fake.answers = {c.answer};
        fake.boxes.clear();
        Run([&](FakeHost& w) {
            w.Click(kIdCancel);
            EXPECT_EQ(w.ended, c.closed);
            EXPECT_EQ(fake.boxes, std::vector<Box>{Question(f.question)});
        });
        EXPECT_EQ(StoreBytes(), c.saved ? std::string(kOld) : f.file);
    }
}

// A file's records, each its three lines, sorted.
std::vector<std::string> Records(const std::string& bytes) {
    std::vector<std::string> records;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = at;
        for (int line = 0; line < 3 && end != std::string::npos; ++line) {
            end = bytes.find("\r\n", end);
            end = end == std::string::npos ? end : end + 2;
        }
        records.push_back(bytes.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? bytes.size() : end;
    }
    std::sort(records.begin(), records.end());
    return records;
}

// Addresses with more than one account: the rows show the later, the question names each
// address (how many, and the first few), and Yes keeps every earlier account in a row of its own,
// "a.com (conflict ...)", the row its record had. "(mark)" and "(mark 2)" stand for the marks.
TEST_P(AskTest, EveryEarlierAccountUnderAnAddressIsKeptInARowOfItsOwnWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    const struct {
        const char* name;
        std::string file;
        std::string question;  // "" for none
        std::string saved;
    } cases[] = {
        {"one address twice",
         "shop.example/a%20b\r\nfirst\r\np1\r\na.com\r\nau\r\nap\r\nshop.example/"
         "a%20b\r\nsecond\r\n"
         "p2\r\n",
         FillPercents(kAskTwoAccounts, {StoreFile::Path(), "shop.example/a%20b"}),
         "a.com\r\nau\r\nap\r\nshop.example/a%20b\r\nsecond\r\np2\r\nshop.example/a%20b "
         "(mark)\r\nfirst\r\np1\r\n"},
        {"two addresses twice each",
         "a.com\r\nu1\r\np1\r\nb.com\r\nv1\r\nq1\r\na.com\r\nu2\r\np2\r\nb.com\r\nv2\r\nq2\r\n",
         FillPercents(kAskTwoAccountsMany, {StoreFile::Path(), "2", "\"a.com\", \"b.com\""}),
         "a.com\r\nu2\r\np2\r\na.com (mark)\r\nu1\r\np1\r\nb.com\r\nv2\r\nq2\r\nb.com "
         "(mark)\r\nv1\r\nq1\r\n"},
        {"four addresses twice each",
         "a.com\r\nu\r\n1\r\nb.com\r\nu\r\n1\r\nc.com\r\nu\r\n1\r\nd.com\r\nu\r\n1\r\na."
         "com\r\nu\r\n2\r\n"
         "b.com\r\nu\r\n2\r\nc.com\r\nu\r\n2\r\nd.com\r\nu\r\n2\r\n",
         FillPercents(kAskTwoAccountsMany,
                      {StoreFile::Path(), "4", "\"a.com\", \"b.com\", \"c.com\", ..."}),
         "a.com\r\nu\r\n2\r\na.com (mark)\r\nu\r\n1\r\nb.com\r\nu\r\n2\r\nb.com "
         "(mark)\r\nu\r\n1\r\n"
         "c.com\r\nu\r\n2\r\nc.com (mark)\r\nu\r\n1\r\nd.com\r\nu\r\n2\r\nd.com "
         "(mark)\r\nu\r\n1\r\n"},
        {"three accounts under one address",
         "a.com\r\nu1\r\np1\r\na.com\r\nu2\r\np2\r\na.com\r\nu3\r\np3\r\n",
         FillPercents(kAskTwoAccounts, {StoreFile::Path(), "a.com"}),
         "a.com\r\nu3\r\np3\r\na.com (mark)\r\nu1\r\np1\r\na.com (mark 2)\r\nu2\r\np2\r\n"},
        {"the same pair twice", "a.com\r\nau\r\nap\r\na.com\r\nau\r\nap\r\n", "",
         "a.com\r\nau\r\nap\r\na.com\r\nau\r\nap\r\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WriteStore(k.file);
        fake.answers = {c.answer};
        fake.boxes.clear();
        const std::string before = ConflictMark(std::time(nullptr));
        Run([&](FakeHost& w) {
            w.Click(kIdCancel);
            if (k.question.empty()) {
                EXPECT_TRUE(w.ended);
                EXPECT_EQ(fake.boxes, std::vector<Box>{});
            } else {
                EXPECT_EQ(w.ended, c.closed);
                EXPECT_EQ(fake.boxes, (std::vector<Box>{{k.question + kSaveAnywayAnswers,
                                                         kAttention, kQuestionBox, false}}));
            }
        });
        const std::string bytes = StoreBytes();
        if (!c.saved || k.question.empty()) {
            EXPECT_EQ(bytes, k.file);
            continue;
        }
        const auto marked = [&](const std::string& mark) {
            std::string text = k.saved;
            for (int n : {2, 1}) {
                const std::string place = n == 1 ? "(mark)" : "(mark 2)";
                const std::string row = ConflictText("", mark, n).substr(1);
                for (auto at = text.find(place); at != std::string::npos; at = text.find(place)) {
                    text.replace(at, place.size(), row);
                }
            }
            return text;
        };
        // The minute may turn during the exit; the rows' order is the collation's.
        const std::string after = ConflictMark(std::time(nullptr));
        const std::string expected =
            marked(Records(bytes) == Records(marked(after)) ? after : before);
        EXPECT_EQ(Records(bytes), Records(expected)) << bytes;
    }
}

// The question about an address's earlier account is asked only while a save would lose it:
// the list still holds the address, with another pair.
TEST_F(ExitTest, TheTwoAccountsQuestionGoesWithTheAddressOrItsOtherPair) {
    const std::string file = "a.com\r\nu1\r\np1\r\na.com\r\nu2\r\np2\r\nb.com\r\nbu\r\nbp\r\n";
    const struct {
        const char* name;
        std::function<void(FakeHost&)> play;
        bool asked;
        std::string saved;  // where not asked
    } cases[] = {
        {"both rows of the address deleted",
         [](FakeHost& w) {
             for (int row = 0; row < 2; ++row) {
                 w.Type(IDC_URL, "a.com");
                 w.Click(IDC_DELETE_ENTRY);
             }
         },
         false, "b.com\r\nbu\r\nbp\r\n"},
        {"the later pair made the earlier",
         [](FakeHost& w) {
             Fill(w, "a.com", "u1", "p1");
             w.Click(IDC_EDIT_ENTRY);
         },
         false, "a.com\r\nu1\r\np1\r\na.com\r\nu1\r\np1\r\nb.com\r\nbu\r\nbp\r\n"},
        {"one of the two rows deleted",
         [](FakeHost& w) {
             w.Type(IDC_URL, "a.com");
             w.Click(IDC_DELETE_ENTRY);
         },
         true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(file);
        fake.boxes.clear();
        fake.answers = {kIdCancel};
        Run([&](FakeHost& w) {
            c.play(w);
            w.Click(kIdCancel);
            EXPECT_EQ(w.ended, !c.asked);
            const std::vector<Box> question{
                {FillPercents(kAskTwoAccounts, {StoreFile::Path(), "a.com"}) + kSaveAnywayAnswers,
                 kAttention, kQuestionBox, false}};
            EXPECT_EQ(fake.boxes, c.asked ? question : std::vector<Box>{});
        });
        EXPECT_EQ(StoreBytes(), c.asked ? file : c.saved);
    }
}

TEST_P(AskTest, AFileWithAnotherNameIsPartedFromItOnlyWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    WriteStore(kOld);
    if (const std::error_code ec = LinkCopy()) {
        GTEST_SKIP() << "no hard links here: " << ec.message();
    }
    fake.answers = {c.answer};
    Run([&](FakeHost& w) {
        AddB(w);
        w.Click(kIdCancel);
        EXPECT_EQ(w.ended, c.closed);
        EXPECT_EQ(fake.boxes, std::vector<Box>{Question(kAskPartNames)});
    });
    EXPECT_EQ(StoreBytes(), c.saved ? kWithAdded : kOld);
    EXPECT_EQ(ReadBytes(dir.File("copy.txt")), kOld);
}

#ifndef _WIN32
// Where no new file may take the list's place, a read-only folder with the list mounted
// writable on its own, the save writes over the file itself: the question says that every name
// gets the new list, and so it is.
TEST_P(AskTest, AFileWithAnotherNameSavedInPlaceGivesEveryNameTheNewList) {
    const AskCase& c = GetParam();
    const std::filesystem::path source = dir.File("source");
    const std::filesystem::path ro = dir.File("ro");
    std::filesystem::create_directory(source);
    std::filesystem::create_directory(ro);
    WriteBytes(source / kStoreFileName, kOld);
    std::filesystem::create_hard_link(source / kStoreFileName, source / "copy.txt");
    Mounts mounts;
    std::string why;
    if (!mounts.Bind(source, ro, true, why) ||
        !mounts.Bind(source / kStoreFileName, ro / kStoreFileName, false, why)) {
        GTEST_SKIP() << why;
    }
    std::filesystem::current_path(ro);
    fake.answers = {c.answer};
    Run([&](FakeHost& w) {
        AddB(w);
        w.Click(kIdCancel);
        EXPECT_EQ(w.ended, c.closed);
        EXPECT_EQ(fake.boxes, std::vector<Box>{Question(kAskPartNamesInPlace)});
    });
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(ReadBytes(source / kStoreFileName), c.saved ? kWithAdded : kOld);
    EXPECT_EQ(ReadBytes(source / "copy.txt"), c.saved ? kWithAdded : kOld);
    EXPECT_TRUE(std::filesystem::equivalent(source / kStoreFileName, source / "copy.txt"));
}
#endif

// Another copy saves, in a form that does not read as a list, after the exit's questions and
// before the replace: the exit asks again.
TEST_P(AskTest, AFileReplacedDuringTheSaveIsOverwrittenOnlyWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    const std::string other(kUtf16, 8);
    WriteStore(kOld);
    fake.answers = {c.answer};
    Run([&](FakeHost& w) {
        AddB(w);
        os::seam::Reset();
        os::seam::BeforeCall(os::seam::Call::open, 1, [&] {
            WriteBytes(dir.File("other.txt"), other);
            std::filesystem::rename(dir.File("other.txt"), dir.File(kStoreFileName));
        });
        w.Click(kIdCancel);
        os::seam::Reset();
        EXPECT_EQ(w.ended, c.closed);
        EXPECT_EQ(fake.boxes, std::vector<Box>{Question(kAskOverwriteChanged)});
    });
    EXPECT_EQ(StoreBytes(), c.saved ? std::string(kWithAdded) : other);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), kStoreFileName);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AskTest,
                         ::testing::Values(AskCase{"Yes", kIdYes, true, true},
                                           AskCase{"No", kIdNo, false, true},
                                           AskCase{"Cancel", kIdCancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32  // Windows lets no other program replace the file while the save holds it
// Another copy saves the list, without the earlier account, after the questions: the save is
// held back, and the merge of this window's changes into that copy's list keeps the earlier
// account's row.
TEST_F(ExitTest, AnEarlierAccountsRowOutlivesTheMergeWithAnotherCopysSave) {
    WriteStore("a.com\r\nu1\r\np1\r\na.com\r\nu2\r\np2\r\n");
    fake.answers = {kIdYes, kIdYes, kIdYes};  // the two accounts, the merge, anything after
    std::string before;
    Run([&](FakeHost& w) {
        AddB(w);
        os::seam::Reset();
        os::seam::BeforeCall(os::seam::Call::create, 1, [&] {
            WriteBytes(dir.File("other.txt"), "a.com\r\nu2\r\np2\r\nc.com\r\ncu\r\ncp\r\n");
            std::filesystem::rename(dir.File("other.txt"), dir.File(kStoreFileName));
        });
        before = ConflictMark(std::time(nullptr));
        w.Click(kIdCancel);
        os::seam::Reset();
        EXPECT_TRUE(w.ended);
        ASSERT_EQ(fake.boxes.size(), 2u);
        EXPECT_EQ(fake.boxes[0].text,
                  FillPercents(kAskTwoAccounts, {StoreFile::Path(), "a.com"}) + kSaveAnywayAnswers);
        EXPECT_EQ(fake.boxes[1].text.rfind(FillPercent1(kMergedChangedFile, StoreFile::Path()), 0),
                  0u);
    });
    const auto merged = [](const std::string& mark) {
        return Records("a.com\r\nu2\r\np2\r\na.com " + mark +
                       "\r\nu1\r\np1\r\nb.com\r\nbu\r\nbp\r\nc.com\r\ncu\r\ncp\r\n");
    };
    const std::string after = ConflictMark(std::time(nullptr));
    const std::string bytes = StoreBytes();
    EXPECT_EQ(Records(bytes), Records(bytes) == merged(after) ? merged(after) : merged(before))
        << bytes;
}
#endif

#ifndef _WIN32  // Windows lets no other program replace the file while the save holds it
// Another copy saves, after the questions, a list with records after an empty line: the save
// is held back, and once this window's changes are merged into that list, the exit asks about
// the merged file from the start, so that those records are not dropped unasked.
TEST_F(ExitTest, AfterAHeldBackSaveTheMergedFileIsAskedAboutInFull) {
    WriteStore(kOld);
    const std::string other = kOld + "\r\nhidden.com\r\nhu\r\nhp\r\n";
    fake.answers = {kIdYes, kIdCancel};  // the merge; back to the window at the next question
    Run([&](FakeHost& w) {
        AddB(w);
        os::seam::Reset();
        os::seam::BeforeCall(os::seam::Call::create, 1, [&] {
            WriteBytes(dir.File("other.txt"), other);
            std::filesystem::rename(dir.File("other.txt"), dir.File(kStoreFileName));
        });
        w.Click(kIdCancel);
        os::seam::Reset();
        EXPECT_FALSE(w.ended);
        ASSERT_EQ(fake.boxes.size(), 2u);
        EXPECT_EQ(fake.boxes[0].text.rfind(FillPercent1(kMergedChangedFile, StoreFile::Path()), 0),
                  0u);
        EXPECT_EQ(fake.boxes[1], Question(kAskDropUnread));
    });
    EXPECT_EQ(StoreBytes(), other);
}
#endif

// Another copy saved, in row order, a list with two accounts under one address before the exit:
// the merge reads it record by record, and the save keeps the earlier account as the load's
// list would.
TEST_F(ExitTest, TheMergedFilesEarlierAccountIsKeptAsTheLoadsWouldBe) {
    WriteStore("a.com\r\nau\r\nap\r\n");
    fake.answers = {kIdYes, kIdYes, kIdYes};  // the merge, the two accounts, anything after
    std::string before;
    Run([&](FakeHost& w) {
        AddB(w);
        WriteStore("a.com\r\nau\r\nap\r\nd.com\r\nd1\r\np1\r\nd.com\r\nd2\r\np2\r\n");
        before = ConflictMark(std::time(nullptr));
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
        ASSERT_EQ(fake.boxes.size(), 2u);
        EXPECT_EQ(fake.boxes[0].text.rfind(FillPercent1(kMergedChangedFile, StoreFile::Path()), 0),
                  0u);
        EXPECT_EQ(fake.boxes[1].text,
                  FillPercents(kAskTwoAccounts, {StoreFile::Path(), "d.com"}) + kSaveAnywayAnswers);
    });
    const auto merged = [](const std::string& mark) {
        return Records("a.com\r\nau\r\nap\r\nb.com\r\nbu\r\nbp\r\nd.com\r\nd2\r\np2\r\nd.com " +
                       mark + "\r\nd1\r\np1\r\n");
    };
    const std::string after = ConflictMark(std::time(nullptr));
    const std::string bytes = StoreBytes();
    EXPECT_EQ(Records(bytes), Records(bytes) == merged(after) ? merged(after) : merged(before))
        << bytes;
}

// Questions one after another: each Yes leads to the next, and any other answer decides.
TEST_F(ExitTest, EveryQuestionIsAskedInTurnUntilOneIsNotAnsweredYes) {
    const std::string file = std::string("a.com\r\nau\r\nap\0cut\r\n\r\nhidden\r\nu\r\np\r\n", 35);
    const std::vector<Box> both = {Question(kAskDropUnread), Question(kAskCutText)};
    const struct {
        std::deque<int> answers;
        std::size_t asked;
        bool closed;
        bool saved;
    } cases[] = {
        {{kIdYes, kIdYes}, 2, true, true},
        {{kIdYes, kIdCancel}, 2, false, false},
        {{kIdYes, kIdNo}, 2, true, false},
        {{kIdNo}, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.answers.begin(), c.answers.end())));
        WriteStore(file);
        fake.answers = c.answers;
        fake.boxes.clear();
        Run([&](FakeHost& w) {
            w.Click(kIdCancel);
            EXPECT_EQ(w.ended, c.closed);
            EXPECT_EQ(fake.boxes, std::vector<Box>(both.begin(), both.begin() + c.asked));
        });
        EXPECT_EQ(StoreBytes(), c.saved ? std::string("a.com\r\nau\r\nap\r\n") : file);
    }
}

TEST_F(ExitTest, ASecondFailedSaveOffersToCloseWithoutSaving) {
    const struct {
        int answer;
        bool closed;
    } answers[] = {{kIdOk, true}, {kIdCancel, false}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        WriteStore(kOld);
        fake.answers = {a.answer};
        fake.boxes.clear();
        Run([&](FakeHost& w) {
            AddB(w);
            os::File held = Hold();  // a save that cannot get through
            const std::string failed =
                FileError(FileError::Cause::sharingViolation, StoreFile::Path()).what();
            const Box failure{failed, "sitelist", mb::kIconStop, true};
            w.Click(kIdCancel);
            EXPECT_FALSE(w.ended);
            EXPECT_EQ(fake.boxes, std::vector<Box>{failure});
            w.Click(kIdCancel);
            EXPECT_EQ(w.ended, a.closed);  // OK: closed without saving
            EXPECT_EQ(fake.boxes, (std::vector<Box>{failure,
                                                    failure,
                                                    {WithPath(kAskCloseUnsaved), kAttention,
                                                     kCloseUnsavedBox, false}}));
            if (!a.closed) {
                held = os::File();  // the next exit gets through
                w.Click(kIdCancel);
                EXPECT_TRUE(w.ended);
            }
        });
        EXPECT_EQ(StoreBytes(), a.closed ? std::string(kOld) : std::string(kWithAdded));
    }
}

TEST_F(ExitTest, AFailedLoadIsReportedAndTheExitNeverOverwritesTheFile) {
    WriteStore(kOld);
    {
        os::File held = Hold();
        Run([&](FakeHost& w) {
            EXPECT_TRUE(w.rows.empty());
            // Held past the retries: said as such, not as an unknown error.
            AddAndExitAfterAFailedLoad(w, FileError::Cause::sharingViolation);
        });
    }
    EXPECT_EQ(StoreBytes(), kOld);
}

// Saved as "Unicode": read as bytes it would be one row of garbage, saved a few bytes.
TEST_F(ExitTest, AFileSavedAsUtf16IsReportedAndNeverWritten) {
    const std::string files[] = {
        std::string("\xFF\xFE"
                    "a\0\r\0\n\0u\0\r\0\n\0p\0\r\0\n\0",
                    20),
        std::string("\xFE\xFF\0a\0\r\0\n\0u\0\r\0\n\0p\0\r\0\n", 20),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(testing::PrintToString(file));
        WriteStore(file);
        fake.boxes.clear();
        fake.answers = {kIdYes, kIdYes, kIdYes};  // whatever it might ask
        Run([&](FakeHost& w) {
            EXPECT_TRUE(w.rows.empty());
            AddAndExitAfterAFailedLoad(w, FileError::Cause::unicodeText);
        });
        EXPECT_EQ(StoreBytes(), file);
    }
}

#ifndef _WIN32
// A list on a write-protected stick or a read-only share, as a bind mount shows one.
class ReadOnlyExitTest : public ExitTest {
protected:
    // False, with the reason, where this process may not mount.
    bool StartOnReadOnlyMount(std::string& why, const std::string& bytes = kOld) {
        m_bytes = bytes;
        const std::filesystem::path source = dir.File("source");
        std::filesystem::create_directory(source);
        WriteBytes(source / kStoreFileName, bytes);
        std::filesystem::last_write_time(
            source / kStoreFileName,
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        m_time = std::filesystem::last_write_time(source / kStoreFileName);
        if (!m_mount.Bind(source, dir.File("ro"), why)) {
            return false;
        }
        std::filesystem::current_path(dir.File("ro"));
        return true;
    }
    void ExpectFileUnchanged() const {
        EXPECT_EQ(ReadBytes(dir.File("ro") / kStoreFileName), m_bytes);
        EXPECT_EQ(std::filesystem::last_write_time(dir.File("ro") / kStoreFileName), m_time);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("source")),
                                std::filesystem::directory_iterator()),
                  1);
    }

private:
    ReadOnlyMount m_mount;
    std::filesystem::file_time_type m_time;
    std::string m_bytes;
};

TEST_F(ReadOnlyExitTest, AnUnchangedListClosesAtTheFirstEscWithNoMessage) {
    std::string why;
    if (!StartOnReadOnlyMount(why)) {
        GTEST_SKIP() << why;
    }
    Run([&](FakeHost& w) {
        ASSERT_EQ(w.rows, Rows{"a.com"});
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_TRUE(fake.boxes.empty());
    ExpectFileUnchanged();
}

// A save would write this file otherwise (CR LF for its LF), but nothing of the window's is
// lost unsaved: no box that speaks of changes.
TEST_F(ReadOnlyExitTest, AFileThatOnlyASaveWouldRewriteClosesWithNoMessage) {
    std::string why;
    if (!StartOnReadOnlyMount(why, "a.com\nau\nap\n")) {
        GTEST_SKIP() << why;
    }
    Run([&](FakeHost& w) {
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_TRUE(fake.boxes.empty());
    ExpectFileUnchanged();
}

TEST_F(ReadOnlyExitTest, AChangedListSaysSoAtTheFirstExitAndOffersToCloseOrGoBack) {
    const struct {
        int answer;
        bool closed;  // OK: close without saving; Cancel: back to the window
    } answers[] = {{kIdOk, true}, {kIdCancel, false}};
    std::string why;
    if (!StartOnReadOnlyMount(why)) {
        GTEST_SKIP() << why;
    }
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        fake.boxes.clear();
        fake.answers = {a.answer};
        Run([&](FakeHost& w) {
            AddB(w);
            w.Click(kIdCancel);
            EXPECT_EQ(w.ended, a.closed);
        });
        EXPECT_EQ(fake.boxes, (std::vector<Box>{{WithPath(kAskReadOnlyVolume), kAttention,
                                                 kCloseUnsavedBox, false}}));
        ExpectFileUnchanged();
    }
}

// The load failed and the window changed nothing: the exit closes with no box that speaks of
// changes, and the file stays as it is.
TEST_F(ExitTest, AFailedLoadWithNoChangeClosesWithNoBox) {
    const std::string other(kUtf16, 8);
    WriteStore(other);
    Run([&](FakeHost& w) {
        fake.boxes.clear();  // the load's own failure
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_EQ(StoreBytes(), other);
}

TEST_F(ExitTest, ADanglingLinkIsAFailedLoadAndNoFileAppears) {
    std::filesystem::create_symlink("NotMounted/sitelist.txt", dir.File(kStoreFileName));
    Run([&](FakeHost& w) { AddAndExitAfterAFailedLoad(w, FileError::Cause::generic); });
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(kStoreFileName)));
    EXPECT_FALSE(std::filesystem::exists(dir.File("NotMounted")));
}
#endif

}  // namespace
}  // namespace lv::test
