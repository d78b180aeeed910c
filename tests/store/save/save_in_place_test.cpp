// Where no new file can take the list's place, the save writes over the list itself; and a
// replace that fails never leaves the name without a whole list. Faults that this machine
// cannot make come through the os seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "store/file/leftovers.h"
#include "store/file/file_error.h"
#include "os/file.h"
#include "os/seam.h"
#include "store/file/store.h"
#include "os/temp_name.h"
#include "os/folder.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;
using os::seam::Call;

using test::CountOf;
using test::kOldBytes;
using test::NamesIn;
using test::Text;

class InPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Collator::SetDefault(Collator::CaseFoldedBytes());
        test::WriteBytes(Store(), kOldBytes);
        LoadStore(list, file);
        test::AddManyEntries(list);
        os::seam::Reset();
        SaveStore(list, file);  // what a save writes, and in how many writes
        writes = CountOf(Call::write);
        newBytes = test::ReadBytes(Store());
        PutOld(kOldBytes);
        // The journal's writes and syncs, which come before the first byte over the list.
        os::seam::FailAt(Call::create, 1, std::make_error_code(std::errc::permission_denied));
        SaveStore(list, file);
        journalWrites = CountOf(Call::write) - writes;
        journalSyncs = CountOf(Call::sync) - 1;
        PutOld(kOldBytes);
    }
    void TearDown() override { os::seam::Reset(); }

    fs::path Store() const { return dir.File(kStoreFileName); }
    void PutOld(const std::string& bytes) {
        test::WriteBytes(Store(), bytes);
        file.AcceptDiskState();
        os::seam::Reset();
    }
    // The names beside the list that are a save's temporary files.
    std::vector<fs::path> Temps() const {
        std::vector<fs::path> temps;
        for (const std::string& name : NamesIn(dir.path())) {
            if (os::IsTempNameOf(name, kStoreFileName, os::kNamesIgnoreCase)) {
                temps.push_back(dir.File(name));
            }
        }
        return temps;
    }

    test::TempDir dir;
    EntryList list;
    StoreFile file;
    int writes = 0;
    int journalWrites = 0;
    int journalSyncs = 0;
    std::string newBytes;
};

struct Refusal {
    const char* name;
    Call call;  // create: no file beside the list; replace: no rename onto it
    std::errc error;
};

class RefusalTest : public InPlaceTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, TheListIsWrittenOverTheFileItselfWhole) {
    const os::FileStat before = os::StatPath(Store().string());
    os::seam::FailAt(GetParam().call, 1, std::make_error_code(GetParam().error));
    SaveStore(list, file);
    EXPECT_FALSE(file.SaveHeldBack());
    EXPECT_FALSE(file.SavedNotSynced());
    EXPECT_TRUE(test::ReadBytes(Store()) == newBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
    EXPECT_EQ(os::StatPath(Store().string()).inode, before.inode);  // the same file
    EXPECT_FALSE(file.ChangedOnDisk());

    // A shorter list is cut to its length.
    list.DeleteRow(0);
    os::seam::Reset();
    os::seam::FailAt(GetParam().call, 1, std::make_error_code(GetParam().error));
    SaveStore(list, file);
    EntryList again;
    StoreFile againFile;
    LoadStore(again, againFile);
    EXPECT_EQ(again.GetRowCount(), list.GetRowCount());
    EXPECT_EQ(test::ReadBytes(Store()).size(), newBytes.size() - 16);  // "a.com\r\nann\r\npa\r\n"
    EXPECT_FALSE(file.ChangedOnDisk());
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

INSTANTIATE_TEST_SUITE_P(
    Places, RefusalTest,
    ::testing::Values(
        Refusal{"NoNewFileMayBeMade", Call::create, std::errc::permission_denied},
        Refusal{"NoNewFileIsPermitted", Call::create, std::errc::operation_not_permitted},
        Refusal{"NoNewFileOnAReadOnlyFolder", Call::create, std::errc::read_only_file_system},
        Refusal{"RenameDenied", Call::replace, std::errc::permission_denied},
        Refusal{"RenameNotPermitted", Call::replace, std::errc::operation_not_permitted},
        Refusal{"RenameAcrossDevices", Call::replace, std::errc::cross_device_link},
        Refusal{"NoRenameAtAll", Call::replace, std::errc::function_not_supported},
        Refusal{"RenameNotSupported", Call::replace, std::errc::operation_not_supported}),
    [](const auto& info) { return std::string(info.param.name); });

// A full disk or a failing drive is no refusal: the save fails as it always did.
TEST_F(InPlaceTest, AFullDiskIsNoReasonToWriteInPlace) {
    for (const std::errc error : {std::errc::no_space_on_device, std::errc::io_error}) {
        os::seam::Reset();
        os::seam::FailAt(Call::create, 1, std::make_error_code(error));
        EXPECT_THROW(SaveStore(list, file), FileError);
        EXPECT_EQ(CountOf(Call::truncate), 0);
        EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);
    }
}

struct InPlaceFault {
    const char* name;
    Call refused;  // how the save came to write in place
    Call call;     // the step of the in-place write that fails
    bool shorter;  // the old file is longer than the new list
};

class InPlaceFaultTest : public InPlaceTest, public ::testing::WithParamInterface<InPlaceFault> {};

TEST_P(InPlaceFaultTest, AFailureOnTheWayPutsTheOldBytesBack) {
    const InPlaceFault& c = GetParam();
    const std::string old = c.shorter ? newBytes + newBytes : kOldBytes;
    // Uses before the in-place write: the new file's writes and sync when it was made.
    int before = c.call == Call::write ? journalWrites : (c.call == Call::sync ? journalSyncs : 0);
    if (c.refused == Call::replace) {
        before += c.call == Call::write ? writes : (c.call == Call::sync ? 1 : 0);
    }
    const int steps = c.call == Call::write ? writes : 1;
    for (int nth = 1; nth <= steps; ++nth) {
        SCOPED_TRACE("use " + std::to_string(nth));
        PutOld(old);
        os::seam::FailAt(c.refused, 1, std::make_error_code(std::errc::permission_denied));
        os::seam::FailAt(c.call, before + nth, std::make_error_code(std::errc::no_space_on_device));
        try {
            SaveStore(list, file);
            ADD_FAILURE() << "the save went through";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), Text(FileError::Cause::diskFull));
        }
        EXPECT_GT(CountOf(Call::truncate), 0);
        EXPECT_TRUE(test::ReadBytes(Store()) == old);
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
        EXPECT_FALSE(file.ChangedOnDisk());
    }
    os::seam::Reset();
    SaveStore(list, file);
    EXPECT_TRUE(test::ReadBytes(Store()) == newBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InPlaceFaultTest,
    ::testing::Values(InPlaceFault{"AWriteAfterNoCreate", Call::create, Call::write, false},
                      InPlaceFault{"TheCutAfterNoCreate", Call::create, Call::truncate, false},
                      InPlaceFault{"TheCutOfALongerFile", Call::create, Call::truncate, true},
                      InPlaceFault{"TheSyncAfterNoCreate", Call::create, Call::sync, false},
                      InPlaceFault{"AWriteAfterNoRename", Call::replace, Call::write, false},
                      InPlaceFault{"TheCutAfterNoRename", Call::replace, Call::truncate, true},
                      InPlaceFault{"TheSyncAfterNoRename", Call::replace, Call::sync, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Not even the old bytes go back: the new file, whole, is not thrown away, and the journal
// puts the old list back at the next start.
TEST_F(InPlaceTest, WhereTheOldBytesCannotGoBackTheJournalDoesAtTheNextStart) {
    const int first = writes + journalWrites;  // the new file's, then the journal's
    os::seam::FailAt(Call::replace, 1, std::make_error_code(std::errc::operation_not_permitted));
    os::seam::FailAt(Call::write, first + 2, std::make_error_code(std::errc::no_space_on_device));
    os::seam::FailAt(Call::write, first + 3, std::make_error_code(std::errc::io_error));
    try {
        SaveStore(list, file);
        ADD_FAILURE() << "the save went through";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), Text(FileError::Cause::diskFull));  // the first failure
    }
    const std::vector<fs::path> temps = Temps();
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_TRUE(test::ReadBytes(temps[0]) == newBytes);
    EXPECT_NE(test::ReadBytes(Store()), kOldBytes);  // torn
    os::seam::Reset();

    EntryList again;
    StoreFile againFile;
    LoadStore(again, againFile);
    EXPECT_EQ(againFile.Repair(), StartRepair::putBack);
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);
    EXPECT_EQ(again.GetRowCount(), 2);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

// The file changed after the exit's questions: nothing is written over it.
TEST_F(InPlaceTest, AFileChangedMeanwhileIsNotWrittenOver) {
    struct Change {
        const char* name;
        std::string bytes;
        bool renamed;  // another file put in its place, else the same file written
    };
    const Change changes[] = {
        {"Rewritten", "other.copy\r\nu\r\np\r\n", false},
        {"RewrittenToTheSameSize", "c" + kOldBytes.substr(1), false},
        {"Replaced", "other.copy\r\nu\r\np\r\n", true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        PutOld(kOldBytes);
        os::seam::FailAt(Call::create, 1, std::make_error_code(std::errc::permission_denied));
        os::seam::BeforeCall(Call::open, 2, [&] {  // just before the file is opened to write
            const fs::path to = c.renamed ? dir.File("other.txt") : Store();
            test::WriteBytes(to, c.bytes);
            if (c.renamed) {
                fs::rename(to, Store());
            }
        });
        SaveStore(list, file);
        EXPECT_TRUE(file.SaveHeldBack());
        EXPECT_EQ(CountOf(Call::write), 0);
        EXPECT_EQ(test::ReadBytes(Store()), c.bytes);
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
        EXPECT_TRUE(file.ChangedOnDisk());
    }
}

struct LostTarget {
    const char* name;
    std::errc error;
};

class LostTargetTest : public InPlaceTest, public ::testing::WithParamInterface<LostTarget> {};

// A share's client that deletes the target to retry a refused rename, then fails.
TEST_P(LostTargetTest, AReplaceThatLostTheOldFilePutsTheNewOneInItsPlace) {
    os::seam::BeforeCall(Call::replace, 1, [&] { fs::remove(Store()); });
    os::seam::FailAt(Call::replace, 1, std::make_error_code(GetParam().error));
    SaveStore(list, file);
    EXPECT_TRUE(test::ReadBytes(Store()) == newBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
    EXPECT_FALSE(file.ChangedOnDisk());

    // Where the new file cannot go there either, it stays: it is the only list left.
    PutOld(kOldBytes);
    os::seam::BeforeCall(Call::replace, 1, [&] { fs::remove(Store()); });
    os::seam::FailAt(Call::replace, 1, std::make_error_code(GetParam().error));
    os::seam::FailAt(Call::replace, 2, std::make_error_code(std::errc::io_error));
    EXPECT_THROW(SaveStore(list, file), FileError);
    const std::vector<fs::path> temps = Temps();
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_FALSE(fs::exists(Store()));
    EXPECT_TRUE(test::ReadBytes(temps[0]) == newBytes);
    // It was synced before its name said so: the next start puts it in the empty place.
    EntryList again;
    StoreFile againFile;
    LoadStore(again, againFile);
    EXPECT_EQ(againFile.Repair(), StartRepair::leftoverPutInPlace);
    EXPECT_EQ(again.GetRowCount(), list.GetRowCount());
    EXPECT_TRUE(test::ReadBytes(Store()) == newBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

INSTANTIATE_TEST_SUITE_P(Faults, LostTargetTest,
                         ::testing::Values(LostTarget{"Busy", std::errc::device_or_resource_busy},
                                           LostTarget{"Denied", std::errc::permission_denied},
                                           LostTarget{"IoError", std::errc::io_error}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32

// Whether a descriptor of this process is open on the file that path names.
bool HeldHere(const fs::path& path) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        return false;
    }
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) == 0 && st.st_dev == named.st_dev &&
            st.st_ino == named.st_ino) {
            return true;
        }
    }
    return false;
}

// An SMB server refuses a rename onto an open file; another copy still finds the list held.
TEST_F(InPlaceTest, TheOldFileIsLetGoBeforeTheReplaceAndTheNewOneHeldUntilTheEnd) {
    bool heldAtReplace = true;
    std::error_code atSync;
    os::seam::BeforeCall(Call::replace, 1, [&] { heldAtReplace = HeldHere(Store()); });
    os::seam::BeforeCall(Call::dirSync, 1,
                         [&] { os::File other = os::OpenForReading(Store().string(), atSync); });
    SaveStore(list, file);
    EXPECT_FALSE(heldAtReplace);
    EXPECT_EQ(atSync, std::errc::device_or_resource_busy);
    EXPECT_TRUE(test::ReadBytes(Store()) == newBytes);
}

// NFS takes no exclusive lock through a read-only descriptor; through a writable one it does.
TEST_F(InPlaceTest, NfsLocksThatReadOnlyFilesCannotTakeAreNoLocks) {
    StoreFile fresh;
    EntryList loaded;
    os::seam::FailAt(Call::lock, 1, std::make_error_code(std::errc::bad_file_descriptor));
    os::seam::FailAt(Call::lock, 2, std::make_error_code(std::errc::bad_file_descriptor));
    LoadStore(loaded, fresh);
    EXPECT_FALSE(fresh.LoadFailed());
    EXPECT_EQ(loaded.GetRowCount(), 2);
    SaveStore(list, fresh);
    EXPECT_GE(CountOf(Call::lock), 3);
    EXPECT_TRUE(test::ReadBytes(Store()) == newBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

#endif  // _WIN32

}  // namespace
}  // namespace lv
