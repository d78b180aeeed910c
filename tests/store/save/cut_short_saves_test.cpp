// A save cut short by a kill, a power cut or a failure on the way: the next start finds the old
// list or the new one, whole, puts the old one back from the journal where the list was torn,
// and never removes the only whole copy. Faults that cannot be made here at will come through
// the os seam; the real kills are in crash_test.sh.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "store/file/file_error.h"
#include "store/file/leftovers.h"
#include "os/file.h"
#include "os/seam.h"
#include "os/state_folder.h"
#include "store/file/store.h"
#include "os/temp_name.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/xattr.h>

#include "support/access_list.h"
#include "support/in_child.h"
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;
using os::seam::Call;
using test::CountOf;
using test::kNewBytes;
using test::kOldBytes;
using test::NamesIn;

const std::string kJournal = std::string(kStoreFileName) + ".~lv-journal";
const auto kDenied = std::make_error_code(std::errc::permission_denied);
const auto kFull = std::make_error_code(std::errc::no_space_on_device);

class CutShortTest : public ::testing::Test {
protected:
    void SetUp() override {
        Collator::SetDefault(Collator::CaseFoldedBytes());
        fs::remove_all(StateFolder());
        test::WriteBytes(Store(), kOldBytes);
        LoadStore(list, file);
        // Several buffers' worth, so that the save writes over the list more than once.
        test::AddManyEntries(list);
        SaveStore(list, file);
        newBytes = test::ReadBytes(Store());
        test::WriteBytes(Store(), kOldBytes);
        file.AcceptDiskState();
        os::seam::Reset();
    }
    void TearDown() override {
        os::seam::Reset();
        fs::remove_all(StateFolder());
    }
    fs::path Store() const { return dir.File(kStoreFileName); }
    static fs::path StateFolder() { return fs::path(os::StateFolder()); }
    // The one journal in the state folder, if any.
    static fs::path StateJournal() {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(StateFolder(), ec)) {
            return entry.path();
        }
        return {};
    }

    // An in-place save whose second write over the list fails and whose putting back fails
    // too: the list is torn and the journal stays, as after a kill there. refusals: the
    // creates refused first (1: the new file; 2: the journal beside the list as well).
    void TearTheList(int refusals) {
        for (int nth = 1; nth <= refusals; ++nth) {
            os::seam::FailAt(Call::create, nth, kDenied);
        }
        // The journal's three writes come first, then the list's, then the putting back.
        os::seam::FailAt(Call::write, 5, kFull);
        os::seam::FailAt(Call::write, 6, kFull);
        EXPECT_THROW(SaveStore(list, file), FileError);
        os::seam::Reset();
    }
    // What a start shows now.
    StartRepair Start(EntryList& again) {
        StoreFile againFile;
        LoadStore(again, againFile);
        kept = againFile.KeptLeftover();
        return againFile.Repair();
    }

    test::TempDir dir;
    EntryList list;
    StoreFile file;
    std::string kept;
    std::string newBytes;
};

TEST_F(CutShortTest, ATornListIsPutBackFromTheJournalBesideIt) {
    os::seam::FailAt(Call::create, 1, kDenied);
    // The list's first write: the journal is on the disk by then, and its folder's entry too.
    std::set<std::string> names;
    int dirSyncs = 0;
    os::seam::BeforeCall(Call::write, 4, [&] {
        names = NamesIn(dir.path());
        dirSyncs = CountOf(Call::dirSync);
    });
    SaveStore(list, file);
    EXPECT_EQ(names, (std::set<std::string>{kStoreFileName, kJournal}));
    EXPECT_EQ(dirSyncs, 1);
    EXPECT_TRUE(test::ReadBytes(Store()) == newBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});  // gone once done

    test::WriteBytes(Store(), kOldBytes);
    file.AcceptDiskState();
    os::seam::Reset();
    TearTheList(1);
    ASSERT_TRUE(fs::exists(dir.File(kJournal)));
    const std::string torn = test::ReadBytes(Store());
    EXPECT_TRUE(torn != kOldBytes && torn != newBytes);
    EntryList again;
    EXPECT_EQ(Start(again), StartRepair::putBack);
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);
    EXPECT_EQ(again.GetRowCount(), 2);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
    EntryList third;
    EXPECT_EQ(Start(third), StartRepair::none);  // said once
}

#ifndef _WIN32
// The journal holds every password of the list: no one may read it who may not read the list.
TEST_F(CutShortTest, TheJournalBesideTheListIsAsPrivateAsTheList) {
    constexpr std::uint32_t kUndefined = 0xFFFFFFFF;
    // Owner rw, nobody r, owning group none, mask r, others none.
    const std::string acl = test::AccessList({{0x01, 6, kUndefined},
                                              {0x02, 4, test::kNobody},
                                              {0x04, 0, kUndefined},
                                              {0x10, 4, kUndefined},
                                              {0x20, 0, kUndefined}});
    struct Rights {
        const char* name;
        mode_t mode;
        bool withAcl;
    };
    for (const Rights r : {Rights{"OwnerOnly", 0600, false}, Rights{"GroupReads", 0640, false},
                           Rights{"AccessList", 0640, true}}) {
        SCOPED_TRACE(r.name);
        test::WriteBytes(Store(), kOldBytes);
        ASSERT_EQ(::chmod(Store().c_str(), r.mode), 0);
        if (r.withAcl && ::setxattr(Store().c_str(), "system.posix_acl_access", acl.data(),
                                    acl.size(), 0) != 0) {
            GTEST_SKIP() << "no access lists here";
        }
        file.AcceptDiskState();
        os::seam::Reset();
        os::seam::FailAt(Call::create, 1, kDenied);
        struct stat journal {};
        std::string journalAcl(64, '\0');
        ssize_t aclSize = -1;
        os::seam::BeforeCall(Call::write, 4, [&] {  // the list's first write
            ASSERT_EQ(::stat(dir.File(kJournal).c_str(), &journal), 0);
            aclSize = ::getxattr(dir.File(kJournal).c_str(), "system.posix_acl_access",
                                 journalAcl.data(), journalAcl.size());
        });
        SaveStore(list, file);
        EXPECT_EQ(journal.st_mode & 0777, r.mode);
        EXPECT_EQ(journal.st_uid, ::geteuid());
        if (r.withAcl) {
            ASSERT_GT(aclSize, 0);
            EXPECT_EQ(journalAcl.substr(0, static_cast<std::size_t>(aclSize)), acl);
        } else {
            EXPECT_LT(aclSize, 0);
        }
    }
}
#endif

// The folder takes no new file at all: the journal waits in the user's state folder.
TEST_F(CutShortTest, WhereTheFolderTakesNoFileTheJournalIsInTheStateFolder) {
    TearTheList(2);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
    const fs::path journal = StateJournal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.filename().string().rfind(std::string(kStoreFileName) + ".", 0), 0u);
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat(journal.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(StateFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
    EntryList again;
    EXPECT_EQ(Start(again), StartRepair::putBack);
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);
    EXPECT_TRUE(StateJournal().empty());
}

// What a kill leaves at the other moments of an in-place save: the next start takes the list
// as it is, says nothing, and the journal goes.
TEST_F(CutShortTest, AJournalWithAWholeListGoesWithoutAWord) {
    struct Moment {
        const char* name;
        std::string list;
        std::size_t journalCut;  // bytes cut off the journal's end
    };
    TearTheList(1);
    const std::string journal = test::ReadBytes(dir.File(kJournal));
    const Moment moments[] = {
        {"WhileTheJournalWasWritten", kOldBytes, 1},
        {"BeforeTheListsFirstWrite", kOldBytes, 0},
        {"AfterTheListsSync", newBytes, 0},
        {"JournalCutToItsHeader", kOldBytes, journal.size() - 40},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        test::WriteBytes(Store(), m.list);
        test::WriteBytes(dir.File(kJournal), journal.substr(0, journal.size() - m.journalCut));
        EntryList again;
        EXPECT_EQ(Start(again), StartRepair::none);
        EXPECT_TRUE(test::ReadBytes(Store()) == m.list);
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
    }
}

// Another copy's in-place save was cut short: this copy's save puts the old list back before it
// compares and writes, instead of taking the torn list for another copy's.
TEST_F(CutShortTest, ASaveInPlaceSettlesAnotherCopysJournalFirst) {
    EntryList theirs;
    StoreFile theirFile;
    LoadStore(theirs, theirFile);  // started on the old list too
    theirs.InsertRow("d.com");
    theirs.userNames["d.com"] = "du";
    theirs.passwords["d.com"] = "dp";
    TearTheList(1);
    os::seam::FailAt(Call::create, 1, kDenied);
    SaveStore(theirs, theirFile);
    EXPECT_FALSE(theirFile.SaveHeldBack());
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes + "d.com\r\ndu\r\ndp\r\n");
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

// The list's name lost its file as well: the journal's old list fills the empty place, and a
// journal that tells nothing leaves the place to a whole copy that a save left.
TEST_F(CutShortTest, WhereTheListIsGoneTheJournalOrAWholeCopyTakesItsPlace) {
    TearTheList(1);
    const std::string journal = test::ReadBytes(dir.File(kJournal));
    fs::remove(Store());
    EntryList again;
    EXPECT_EQ(Start(again), StartRepair::putBack);
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});

    fs::remove(Store());
    test::WriteBytes(dir.File(kJournal), journal.substr(0, journal.size() - 1));
    const std::string whole = std::string(kStoreFileName) + os::kWholeMarker + "k3y5o";
    test::WriteBytes(dir.File(whole), newBytes);
    EntryList third;
    EXPECT_EQ(Start(third), StartRepair::leftoverPutInPlace);
    EXPECT_TRUE(test::ReadBytes(Store()) == newBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

// Another copy's save by rename settles the journal first: none is left to be applied over it.
TEST_F(CutShortTest, ASaveByRenameSettlesAnotherCopysJournalFirst) {
    EntryList theirs;
    StoreFile theirFile;
    LoadStore(theirs, theirFile);
    theirs.InsertRow("d.com");
    TearTheList(1);
    SaveStore(theirs, theirFile);
    EXPECT_FALSE(theirFile.SaveHeldBack());
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes + "d.com\r\n\r\n\r\n");
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

// A journal that cannot be removed would put its old list back over every later save: the
// load fails instead, and says so.
TEST_F(CutShortTest, AJournalThatStaysFailsTheLoad) {
    TearTheList(1);
    os::seam::FailAt(Call::remove, 1, kDenied);
    EntryList again;
    StoreFile againFile;
    EXPECT_THROW(LoadStore(again, againFile), FileError);
    EXPECT_TRUE(againFile.LoadFailed());
    EXPECT_TRUE(fs::exists(dir.File(kJournal)));
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);  // put back all the same
}

// With no journal anywhere, nothing may go over the list.
TEST_F(CutShortTest, WithNoPlaceForAJournalNothingIsWrittenOverTheList) {
    os::seam::FailAt(Call::create, 1, kDenied);
    os::seam::FailAt(Call::create, 2, kDenied);
    os::seam::FailAt(Call::stateFolder, 1, kDenied);
    EXPECT_THROW(SaveStore(list, file), FileError);
    EXPECT_EQ(CountOf(Call::write), 0);
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

struct Leftover {
    const char* name;
    std::string leftover;  // beside a list whose name holds nothing
    StartRepair repair;
    std::set<std::string> after;  // the folder after the start
    std::string listAfter;
};

class LeftoverTest : public CutShortTest, public ::testing::WithParamInterface<Leftover> {};

TEST_P(LeftoverTest, AStartWithNoListPutsOnlyAWholeCopyInItsPlaceAndDeletesNothing) {
    const Leftover& c = GetParam();
    fs::remove(Store());
    test::WriteBytes(dir.File(c.leftover), kNewBytes);
    EntryList again;
    EXPECT_EQ(Start(again), c.repair);
    EXPECT_EQ(NamesIn(dir.path()), c.after);
    EXPECT_EQ(test::ReadBytes(Store()), c.listAfter);
    if (c.repair == StartRepair::leftoverKept) {
        EXPECT_EQ(fs::path(kept).filename(), *c.after.begin());
        EXPECT_TRUE(fs::path(kept).is_absolute());
    }
    // The list holds one again: a later start removes no kept copy.
    list.DeleteRow(0);
    SaveStore(list, file);
    EntryList third;
    EXPECT_EQ(Start(third), StartRepair::none);
    EXPECT_EQ(NamesIn(dir.path()).size(), c.repair == StartRepair::leftoverKept ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LeftoverTest,
    ::testing::Values(Leftover{"SyncedAndRenamedWhole",
                               std::string(kStoreFileName) + os::kWholeMarker + "k3y5o",
                               StartRepair::leftoverPutInPlace,
                               {kStoreFileName},
                               kNewBytes},
                      Leftover{"MaybeCutShort",
                               std::string(kStoreFileName) + os::kSaveMarker + "k3y5o",
                               StartRepair::leftoverKept,
                               {"sitelist (unfinished save k3y5o).txt", kStoreFileName},
                               ""},
                      Leftover{"AnOlderVersions",
                               std::string(kStoreFileName) + os::kTempMarker + "k3y5ofl1v3",
                               StartRepair::leftoverKept,
                               {"sitelist (unfinished save fl1v3).txt", kStoreFileName},
                               ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A leftover beside a whole list goes, unless a save under way holds it; on NFS, whose locks
// need a descriptor open for writing, the sweep asks again with one.
TEST_F(CutShortTest, TheSweepRemovesWhatNoSaveHoldsAlsoWhereLocksNeedAWritableDescriptor) {
    struct Lock {
        const char* name;
        std::errc first;  // what the first try to lock it meets
        bool removed;
    };
    const Lock locks[] = {
        {"Free", std::errc{}, true},
        {"HeldByASaveUnderWay", std::errc::device_or_resource_busy, false},
#ifndef _WIN32
        {"NfsRefusesAReadOnlyDescriptor", std::errc::bad_file_descriptor, true},
#endif
    };
    const fs::path leftover = dir.File(std::string(kStoreFileName) + os::kSaveMarker + "k3y5o");
    for (const Lock& l : locks) {
        SCOPED_TRACE(l.name);
        test::WriteBytes(leftover, kNewBytes);
        os::seam::Reset();
        if (l.first != std::errc{}) {
            os::seam::FailAt(Call::lock, 1, std::make_error_code(l.first));
        }
        SettleLeftovers(Store().string());
        EXPECT_EQ(fs::exists(leftover), !l.removed);
        EXPECT_GE(CountOf(Call::lock), 1);
    }
}

}  // namespace
}  // namespace lv
