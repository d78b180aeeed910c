// The store file in places that people share: a folder of another user's, exFAT and NTFS
// partitions open to everyone, a folder whose default access list lets others in, a read-only
// mount with the list mounted on its own, and a name that holds no regular file.

#include <gtest/gtest.h>

#ifndef _WIN32

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "store/file/file_error.h"
#include "os/file.h"
#include "os/seam.h"
#include "store/file/store.h"
#include "support/access_list.h"
#include "support/in_child.h"
#include "support/mounts.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

namespace lv {
namespace {
namespace fs = std::filesystem;

using test::kNewBytes;
using test::kOldBytes;
using test::NamesIn;

// Saves the list where the usual way, a new file renamed over the old one, may be impossible or
// may let others read it, and checks what is left behind. TrySave does a session's load, change
// and save, in a child where another user must act and in this process elsewhere. The store is
// looked up in the current folder, so tests that keep it in a subfolder or a mount change into
// that first. The current folder, the call hooks of os::seam and the mounts outlive a single step,
// so the fixture puts them back after each test.
struct stat StatOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

using test::InChild;
using test::kNobody;
using test::kNoGroup;
using test::Mounts;

// InChild uses -1 for a child that could not do its work, so these values stay clear of it.
enum ChildResult { kSaved = 0, kRefused = 1, kOtherError = 2 };

// In the child: load, add c.com and save, as a session does; what the user saw goes to stderr.
int TrySave() {
    try {
        StoreFile file;
        test::AddAndSave(file);
        return kSaved;
    } catch (const FileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        // Goes by the cause and not by the text: a FileError of another cause counts as
        // kOtherError, so a test that expects a refusal cannot pass on an unrelated failure.
        return e.cause() == FileError::Cause::accessDenied ? kRefused : kOtherError;
    } catch (...) {
        return kOtherError;
    }
}

class SharedPlacesTest : public ::testing::Test {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    void TearDown() override {
        // A hook may refer to local variables of the test that has just ended, so it must be gone
        // before any later call could run it.
        os::seam::Reset();
        fs::current_path(dir.path());  // out of any mount, so that it can go at once
    }
    test::TempDir dir;
    Mounts mounts;  // after dir: undone before it goes
};

// One folder owned by root and the list inside it, with the rights that user nobody meets there.
struct ForeignFolder {
    const char* name;
    mode_t folderMode;  // a folder of root's
    uid_t listOwner;
    mode_t listMode;
};

class ForeignFolderTest : public SharedPlacesTest,
                          public ::testing::WithParamInterface<ForeignFolder> {};

// No file may be made beside the list, or none renamed onto it: the list is written in place.
TEST_P(ForeignFolderTest, AListTheUserMayWriteIsSavedInPlace) {
    const ForeignFolder& c = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to act as another user in a folder of root's";
    }
    const fs::path folder = dir.File("shared");
    fs::create_directory(folder);
    // Set explicitly, because the mode of a newly created folder is cut by the umask and has no
    // sticky bit.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const fs::path store = folder / kStoreFileName;
    test::WriteBytes(store, kOldBytes);
    ASSERT_EQ(::chown(store.c_str(), c.listOwner, c.listOwner == 0 ? 0 : kNoGroup), 0);
    ASSERT_EQ(::chmod(store.c_str(), c.listMode), 0);
    const struct stat before = StatOf(store);
    // The child starts in this process's current folder, which is how its save finds the list.
    fs::current_path(folder);

    std::string why;
    const int result = InChild(true, TrySave, why);
    if (result == -1) {
        GTEST_SKIP() << why;
    }
    EXPECT_EQ(result, kSaved);
    EXPECT_EQ(test::ReadBytes(store), kNewBytes);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{kStoreFileName});
    const struct stat after = StatOf(store);
    // A rename would bring in another inode; the same number shows that the old file itself was
    // rewritten.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

// In a 0755 folder of root's, nobody cannot create a file but may write its own 0600 list. In a
// 01777 folder nobody can create one, but the sticky bit forbids renaming it over root's list,
// while 0666 still allows writing. Any temporary file made on the way must be gone afterwards.
INSTANTIATE_TEST_SUITE_P(
    Folders, ForeignFolderTest,
    ::testing::Values(ForeignFolder{"NoNewFilesForTheUser", 0755, kNobody, 0600},
                      ForeignFolder{"StickyFolderAndAnotherUsersList", 01777, 0, 0666}),
    [](const auto& info) { return std::string(info.param.name); });

// One mounted file system and the user who saves on it. The options decide which owner and rights
// every file there appears to have.
struct Partition {
    const char* name;
    const char* kind;
    const char* options;
    bool asNobody;
};

class PartitionTest : public SharedPlacesTest, public ::testing::WithParamInterface<Partition> {};

TEST_P(PartitionTest, ASaveLandsWholeOnAPartitionThatKeepsNoOwners) {
    const Partition& c = GetParam();
    std::string why;
    const fs::path at = dir.File("disk");
    test::WriteBytes(dir.File("disk.img"), "");
    // Needs FUSE and the tools for this kind of file system; without them the case is skipped with
    // the reason in why.
    if (!mounts.Fuse(c.kind, dir.File("disk.img"), at, c.options, why)) {
        GTEST_SKIP() << why;
    }
    const fs::path folder = at / "lists";
    fs::create_directory(folder);
    test::WriteBytes(folder / kStoreFileName, kOldBytes);
    fs::current_path(folder);

    const int result = InChild(c.asNobody, TrySave, why);
    if (result == -1) {
        GTEST_SKIP() << why;
    }
    EXPECT_EQ(result, kSaved);
    EXPECT_EQ(test::ReadBytes(folder / kStoreFileName), kNewBytes);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{kStoreFileName});
    fs::current_path(dir.path());
}

// With uid=0 and gid=0 each file appears as root's, even one that nobody has just made, so the
// saver does not own its own new file. umask=000 opens the files to all, and allow_other lets
// users other than the mounting one in. The owner cases lack that option and therefore save
// without changing user.
INSTANTIATE_TEST_SUITE_P(
    Partitions, PartitionTest,
    ::testing::Values(
        Partition{"ExfatOpenToEveryone", "exfat", "uid=0,gid=0,umask=000,allow_other", true},
        Partition{"NtfsOpenToEveryone", "ntfs", "uid=0,gid=0,umask=000,allow_other", true},
        Partition{"ExfatOfItsOwner", "exfat", "uid=0,gid=0", false},
        Partition{"NtfsOfItsOwner", "ntfs", "uid=0,gid=0", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether user nobody can open any file in folder for reading.
bool NobodyReadsAny(const fs::path& folder) {
    std::string why;
    const int result = InChild(
        true,
        [&] {
            for (const auto& entry : fs::directory_iterator(folder)) {
                // O_NONBLOCK keeps the open from waiting for a writer if an entry is a pipe.
                const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK);
                if (fd >= 0) {
                    return 1;
                }
            }
            return 0;
        },
        why);
    // Only a clean 0 means closed. A child that could not run gives -1 and counts as readable, so
    // a broken check cannot pass for a closed folder.
    return result != 0;
}

TEST_F(SharedPlacesTest, AFoldersDefaultAccessListNeverOpensTheNewFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to see what another user may read";
    }
    const fs::path folder = dir.File("shared");
    fs::create_directory(folder);
    const fs::path store = folder / kStoreFileName;
    test::WriteBytes(store, kOldBytes);
    // Nobody is neither the owner nor in the group and gets the last digit, 0, so the list starts
    // out closed to it.
    ASSERT_EQ(::chmod(store.c_str(), 0640), 0);
    // New files here: owner rw, nobody r.
    const std::string acl = test::OwnerAndOneReader(kNobody);
    // A default list applies to files created from now on. The existing store keeps its rights,
    // but a temporary file made by the save would be born readable by nobody.
    if (::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    }
    // Checks the starting point: if nobody could already read here, the later checks would say
    // nothing about the save.
    ASSERT_FALSE(NobodyReadsAny(folder));
    fs::current_path(folder);

    // Starts as true, so the test also fails if the hook below never runs.
    bool readWhileWriting = true;
    // Clears earlier hooks and counts, so that the first write counted is one of the save's.
    os::seam::Reset();
    // Runs right before the first write, when the new file exists but holds no entries yet. Its
    // rights must be closed by then; closing them after the write would leave a moment in which
    // the passwords could be read.
    os::seam::BeforeCall(os::seam::Call::write, 1,
                         [&] { readWhileWriting = NobodyReadsAny(folder); });
    std::string why;
    // Called in this process and not in a child, because the hook sets a local variable here and a
    // child would change only its own copy.
    EXPECT_EQ(TrySave(), kSaved);
    EXPECT_FALSE(readWhileWriting);
    EXPECT_FALSE(NobodyReadsAny(folder));
    EXPECT_EQ(test::ReadBytes(store), kNewBytes);
    EXPECT_EQ(StatOf(store).st_mode & 07777, 0640u);
    // With a size of 0 getxattr returns the length of an existing value, so a negative result
    // means that the new file carries no access list.
    EXPECT_LT(::getxattr(store.c_str(), "system.posix_acl_access", nullptr, 0), 0);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{kStoreFileName});
}

struct ReadOnlyMount {
    const char* name;
    bool listMountedWritable;  // the list alone mounted over it, writable
    // Also decides which bytes the source must hold afterwards: kNewBytes for kSaved, else
    // kOldBytes.
    ChildResult expected;
};

class ReadOnlyMountTest : public SharedPlacesTest,
                          public ::testing::WithParamInterface<ReadOnlyMount> {};

TEST_P(ReadOnlyMountTest, AListOfItsOwnIsSavedInPlaceAndElseNothingChanges) {
    const ReadOnlyMount& c = GetParam();
    const fs::path source = dir.File("source");
    const fs::path ro = dir.File("ro");
    fs::create_directory(source);
    fs::create_directory(ro);
    test::WriteBytes(source / kStoreFileName, kOldBytes);
    std::string why;
    // The folder is mounted first, read-only, and the list over it second, writable. In the other
    // order the folder's mount would cover the list's.
    if (!mounts.Bind(source, ro, true, why) ||
        (c.listMountedWritable &&
         !mounts.Bind(source / kStoreFileName, ro / kStoreFileName, false, why))) {
        GTEST_SKIP() << why;
    }
    fs::current_path(ro);
    // A write refused by a read-only file system has to arrive as accessDenied, since only that
    // cause becomes kRefused.
    EXPECT_EQ(TrySave(), c.expected);
    // Read through the source folder, which shows the same file as the mount, so this proves that
    // the bytes reached the real list.
    EXPECT_EQ(test::ReadBytes(source / kStoreFileName),
              c.expected == kSaved ? kNewBytes : kOldBytes);
    EXPECT_EQ(NamesIn(source), std::set<std::string>{kStoreFileName});
    fs::current_path(dir.path());
}

INSTANTIATE_TEST_SUITE_P(Mounts, ReadOnlyMountTest,
                         ::testing::Values(ReadOnlyMount{"ListMountedOnItsOwn", true, kSaved},
                                           ReadOnlyMount{"AllReadOnly", false, kRefused}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of another file system mounted alone over the list, as a container is given one: no
// rename can replace a mount point.
TEST_F(SharedPlacesTest, AListMountedAloneInAWritableFolderIsSavedInPlace) {
    const fs::path disk = dir.File("disk");
    const fs::path folder = dir.File("folder");
    fs::create_directory(disk);
    fs::create_directory(folder);
    std::string why;
    // Mounted before the list is written, as a later mount would hide the file. It also puts the
    // list on another file system than the folder around it.
    if (!mounts.Tmpfs(disk, why)) {
        GTEST_SKIP() << why;
    }
    test::WriteBytes(disk / kStoreFileName, kOldBytes);
    // A file can only be mounted over an existing one; this empty file is the mount point and is
    // hidden while the mount lasts.
    test::WriteBytes(folder / kStoreFileName, "");
    if (!mounts.Bind(disk / kStoreFileName, folder / kStoreFileName, false, why)) {
        GTEST_SKIP() << why;
    }
    fs::current_path(folder);
    EXPECT_EQ(TrySave(), kSaved);
    EXPECT_EQ(test::ReadBytes(disk / kStoreFileName), kNewBytes);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{kStoreFileName});
    EXPECT_EQ(NamesIn(disk), std::set<std::string>{kStoreFileName});
}

std::string NotAFileText() {
    return StoreFile::Path() +
           " is not an ordinary file: the list cannot be kept in a folder, a device or a pipe.";
}

// In the child: the load and the save refuse the file with their own text, and the check for
// another writer answers at once.
int RefusesNotAFile() {
    // Each step that can go wrong has its own number from 10 to 14, so the child's result tells
    // which one failed; 0 means that all of them held.
    EntryList list;
    StoreFile file;
    try {
        LoadStore(list, file);
        return 10;
    } catch (const FileError& e) {
        if (e.what() != NotAFileText()) {
            std::fprintf(stderr, "load: %s\n", e.what());
            return 11;
        }
    }
    // After a failed load there is no known state to compare with, so the check must report no
    // change, unlike for a list that was loaded first and became a pipe later.
    if (!file.LoadFailed() || file.ChangedOnDisk()) {
        return 12;
    }
    list.InsertRow("x.com");
    try {
        SaveStore(list, file);
        return 13;
    } catch (const FileError& e) {
        if (e.what() != NotAFileText()) {
            std::fprintf(stderr, "save: %s\n", e.what());
            return 14;
        }
    }
    return 0;
}

struct NotAFile {
    const char* name;
    std::function<void(const fs::path& dir)> make;  // makes sitelist.txt in dir
    // For a link this is the file it leads to, as the test looks at the type with lstat and would
    // otherwise see only the link.
    fs::path target;                                // what stands there, relative to dir
};

class NotAFileTest : public SharedPlacesTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFileTest, IsAFailedLoadWithItsOwnTextAndNeverReplaced) {
    GetParam().make(dir.path());
    const fs::path target =
        GetParam().target.is_absolute() ? GetParam().target : dir.File(GetParam().target.string());
    // Only the type bits are kept, to show later that the pipe, device or folder was not swapped
    // for a regular file.
    const mode_t type = StatOf(target).st_mode & S_IFMT;
    const std::set<std::string> names = NamesIn(dir.path());
    std::string why;
    // A result of -1 is not skipped here: this case needs no other user, so the child has to run.
    EXPECT_EQ(InChild(false, RefusesNotAFile, why), 0);
    EXPECT_EQ(StatOf(target).st_mode & S_IFMT, type);
    EXPECT_EQ(NamesIn(dir.path()), names);
}

// A plain open of a pipe without a writer waits, and /dev/zero never comes to an end, so the type
// must be known before any reading. The links check that the type is taken from what they lead to.
INSTANTIATE_TEST_SUITE_P(
    Files, NotAFileTest,
    ::testing::Values(
        NotAFile{"Fifo", [](const fs::path& d) { ::mkfifo((d / kStoreFileName).c_str(), 0600); },
                 kStoreFileName},
        NotAFile{"LinkToAFifo",
                 [](const fs::path& d) {
                     ::mkfifo((d / "pipe").c_str(), 0600);
                     fs::create_symlink("pipe", d / kStoreFileName);
                 },
                 "pipe"},
        NotAFile{"LinkToDevZero",
                 [](const fs::path& d) { fs::create_symlink("/dev/zero", d / kStoreFileName); },
                 "/dev/zero"},
        NotAFile{"Folder", [](const fs::path& d) { fs::create_directory(d / kStoreFileName); },
                 kStoreFileName}),
    [](const auto& info) { return std::string(info.param.name); });

// A list that becomes a pipe during the session: the exit's check answers, the save refuses.
TEST_F(SharedPlacesTest, AListThatBecameAPipeIsNeitherWaitedForNorReplaced) {
    const fs::path store = dir.File(kStoreFileName);
    test::WriteBytes(store, kOldBytes);
    std::string why;
    const int result = InChild(
        false,
        [&] {
            EntryList list;
            StoreFile file;
            LoadStore(list, file);
            ::mkfifo(dir.File("pipe").c_str(), 0600);
            // mkfifo fails on a name that exists, so the pipe is made beside the list and renamed
            // over it after the load.
            fs::rename(dir.File("pipe"), store);
            if (!file.ChangedOnDisk()) {
                return 1;
            }
            try {
                SaveStore(list, file);
                return 2;
            } catch (const FileError& e) {
                // The right text gives 0 and any other refusal 3; 1 and 2 stand for a change that
                // went unnoticed and a save that went through.
                return e.what() == NotAFileText() ? 0 : 3;
            }
        },
        why);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(S_ISFIFO(StatOf(store).st_mode));
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

}  // namespace
}  // namespace lv

#endif  // _WIN32
