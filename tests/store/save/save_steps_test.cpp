// Every step of a save told to fail through the os seam, and the order of the steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "store/file/leftovers.h"
#include "store/file/file_error.h"
#include "os/file.h"
#include "os/seam.h"
#include "store/file/store.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

namespace lv {
namespace {
namespace fs = std::filesystem;
using os::seam::Call;

using test::CountOf;
using test::kOldBytes;
using test::NamesIn;
using test::Text;

class SaveStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Collator::SetDefault(Collator::CaseFoldedBytes());
        test::WriteBytes(dir.File(kStoreFileName), kOldBytes);
        LoadStore(list, file);
        test::AddManyEntries(list);
    }
    void TearDown() override { os::seam::Reset(); }
    // The next start loads this list, and nothing lies beside it.
    void ExpectTheListAloneOnTheDisk() const {
        EntryList again;
        StoreFile againFile;
        LoadStore(again, againFile);
        EXPECT_EQ(again.GetRowCount(), list.GetRowCount());
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
    }

    test::TempDir dir;
    EntryList list;
    StoreFile file;
};

struct Step {
    Call call;
    int nth;  // 0: each use in turn
    std::errc error;
    FileError::Cause shown;
    int uses = 1;  // uses in a row that fail: a holder that never lets go outlasts the retries
};

TEST_F(SaveStepsTest, AFailureAtAnyStepLeavesTheOldFileWholeAndNoTemporaryFile) {
    os::seam::Reset();
    SaveStore(list, file);  // a dry run counts the writes
    const int writes = CountOf(Call::write);
    ASSERT_GE(writes, 3);
    test::WriteBytes(dir.File(kStoreFileName), kOldBytes);
    file.AcceptDiskState();

    const Step steps[] = {
        {Call::create, 1, std::errc::no_space_on_device, FileError::Cause::diskFull},
        {Call::keepAccess, 1, std::errc::operation_not_permitted, FileError::Cause::accessDenied},
        {Call::write, 0, std::errc::no_space_on_device, FileError::Cause::diskFull},
        {Call::write, 0, std::errc::io_error, FileError::Cause::diskFull},
        {Call::sync, 1, std::errc::io_error, FileError::Cause::diskFull},
        {Call::close, 1, std::errc::no_space_on_device, FileError::Cause::diskFull},
        {Call::replace, 1, std::errc::device_or_resource_busy, FileError::Cause::sharingViolation,
         10},
        {Call::replace, 1, std::errc::io_error, FileError::Cause::generic},
    };
    for (const Step& step : steps) {
        const int last = step.nth == 0 ? writes : step.nth;
        for (int nth = step.nth == 0 ? 1 : step.nth; nth <= last; ++nth) {
            SCOPED_TRACE("call " + std::to_string(static_cast<int>(step.call)) + " use " +
                         std::to_string(nth) + ": " + std::make_error_code(step.error).message());
            os::seam::Reset();
            for (int use = nth; use < nth + step.uses; ++use) {
                os::seam::FailAt(step.call, use, std::make_error_code(step.error));
            }
            try {
                SaveStore(list, file);
                ADD_FAILURE() << "the save went through";
            } catch (const FileError& e) {
                EXPECT_EQ(std::string(e.what()), Text(step.shown));
            }
            EXPECT_EQ(test::ReadBytes(dir.File(kStoreFileName)), kOldBytes);
            EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
            EXPECT_FALSE(file.ChangedOnDisk());
        }
    }

    // Nothing of the failures stays in the way of the next save.
    os::seam::Reset();
    SaveStore(list, file);
    EXPECT_FALSE(file.SaveHeldBack());
    EXPECT_NE(test::ReadBytes(dir.File(kStoreFileName)), kOldBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

TEST_F(SaveStepsTest, AFolderSyncThatFailsIsToldWithTheNewFileInPlace) {
    os::seam::Reset();
    os::seam::FailAt(Call::dirSync, 1, std::make_error_code(std::errc::io_error));
    SaveStore(list, file);
    EXPECT_TRUE(file.SavedNotSynced());
    ExpectTheListAloneOnTheDisk();
    EXPECT_FALSE(file.ChangedOnDisk());  // what is there is this list: the next exit retries
    os::seam::Reset();
    SaveStore(list, file);
    EXPECT_FALSE(file.SavedNotSynced());
}

TEST_F(SaveStepsTest, DataThenSyncThenCloseThenReplaceThenFolderSync) {
    os::seam::Reset();
    SaveStore(list, file);
    const auto& calls = os::seam::Calls();
    const auto at = [&](Call call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    const auto lastWrite = calls.rend() - std::find(calls.rbegin(), calls.rend(), Call::write) - 1;
    ASSERT_LT(at(Call::write), static_cast<std::ptrdiff_t>(calls.size()));
    EXPECT_LT(at(Call::create), at(Call::write));
    EXPECT_LT(lastWrite, at(Call::sync));
    EXPECT_LT(at(Call::sync), at(Call::close));
    EXPECT_LT(at(Call::close), at(Call::replace));
    EXPECT_LT(at(Call::replace), at(Call::dirSync));
    EXPECT_EQ(CountOf(Call::replace), 1);
    EXPECT_EQ(CountOf(Call::dirSync), 1);
}

// An antivirus scanner, an indexer or a sync client holds the file for a moment: a sharing
// violation counts only once it has lasted through nine more tries.
TEST_F(SaveStepsTest, AFileHeldElsewhereForAMomentIsWaitedOutAtStartAndAtExit) {
    const std::string before = test::ReadBytes(dir.File(kStoreFileName));
    const struct {
        const char* name;
        Call call;
        bool load;
    } steps[] = {
        {"opening at start", Call::open, true},
        {"opening at exit", Call::open, false},
        {"replacing at exit", Call::replace, false},
    };
    const auto busy = std::make_error_code(std::errc::device_or_resource_busy);
    for (const auto& step : steps) {
        for (const int held : {3, 10}) {
            SCOPED_TRACE(std::string(step.name) + ", held for " + std::to_string(held) + " tries");
            test::WriteBytes(dir.File(kStoreFileName), before);
            file.AcceptDiskState();
            os::seam::Reset();
            for (int nth = 1; nth <= held; ++nth) {
                os::seam::FailAt(step.call, nth, busy);
            }
            EntryList loaded;
            StoreFile loadedFile;
            try {
                if (step.load) {
                    LoadStore(loaded, loadedFile);
                } else {
                    SaveStore(list, file);
                }
                EXPECT_LT(held, 10) << "a holder that never lets go went unnoticed";
            } catch (const FileError& e) {
                EXPECT_EQ(held, 10) << e.what();
                // The load and the save alike say that another program holds the file.
                EXPECT_EQ(std::string(e.what()), Text(FileError::Cause::sharingViolation));
            }
            EXPECT_EQ(CountOf(step.call), std::min(held + 1, 10));
            const bool saved = !step.load && held < 10;
            EXPECT_EQ(test::ReadBytes(dir.File(kStoreFileName)) != before, saved);
            if (step.load) {
                EXPECT_EQ(loaded.GetRowCount(), held < 10 ? 2 : 0);
            }
            EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
        }
    }
}

// Another copy replaces the file after the exit's questions: the save writes nothing.
TEST_F(SaveStepsTest, AFileReplacedAfterTheQuestionsHoldsTheSaveBack) {
    const std::string other = "other.copy\r\nu\r\np\r\n";
    const auto replaceFile = [&] {
        test::WriteBytes(dir.File("other.txt"), other);
        fs::rename(dir.File("other.txt"), dir.File(kStoreFileName));
    };
    std::vector<std::pair<Call, int>> moments = {{Call::open, 1}};
#ifndef _WIN32
    moments.push_back({Call::close, 1});  // while the old file is held: Windows refuses that
#endif
    for (const auto& [call, nth] : moments) {
        SCOPED_TRACE("before call " + std::to_string(static_cast<int>(call)));
        test::WriteBytes(dir.File(kStoreFileName), kOldBytes);
        file.AcceptDiskState();
        os::seam::Reset();
        os::seam::BeforeCall(call, nth, replaceFile);
        SaveStore(list, file);
        EXPECT_TRUE(file.SaveHeldBack());
        EXPECT_EQ(test::ReadBytes(dir.File(kStoreFileName)), other);
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
        EXPECT_TRUE(file.ChangedOnDisk());
    }
}

#ifndef _WIN32
// Another copy starts between the close of the new file and the replace: it leaves it alone.
TEST_F(SaveStepsTest, ANewFileStaysLockedUntilItIsInPlace) {
    os::seam::Reset();
    os::seam::BeforeCall(Call::replace, 1,
                         [&] { SettleLeftovers(dir.File(kStoreFileName).string()); });
    SaveStore(list, file);
    ExpectTheListAloneOnTheDisk();
}
#endif

}  // namespace
}  // namespace lv
