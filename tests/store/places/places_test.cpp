// The store file where people keep it: behind links, with more than one name, in a folder
// of its own rights, next to other files of theirs.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "store/file/file_error.h"
#include "os/file.h"
#include "store/file/store.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include "common/windows_api.h"
#else
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/access_list.h"
#include "support/in_child.h"
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;

using test::AddAndSave;
using test::kNewBytes;
using test::kOldBytes;
using test::NamesIn;

// Puts a store file with known bytes into a temporary folder, loads it, mostly also changes and
// saves it, and then compares the bytes, the names left in the folder and the file's links or
// rights. AddAndSave is the shared step: a save that goes through turns kOldBytes into kNewBytes,
// and a refused one must leave kOldBytes. Windows builds check file attributes, other systems
// check links, owners, modes and access lists. Where another user has to act, TrySave runs in a
// child process and brings its outcome back as a number.
class PlacesTest : public ::testing::Test {
protected:
    // The default collator is shared by the whole process, so it is set again before each test;
    // the byte comparisons need one fixed row order.
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    fs::path Store() const { return dir.File(kStoreFileName); }
    test::TempDir dir;
};

TEST_F(PlacesTest, LeftoversOfKilledSavesGoAndEverythingElseStays) {
    test::WriteBytes(Store(), kOldBytes);
    const std::string ours = std::string(kStoreFileName) + os::kTempMarker;
    // Serves twice: as the files to create and as the exact listing expected after the load. The
    // last three are near misses of a leftover's name: a suffix of five characters, one of ten
    // with capitals, and a proper suffix behind another file's name.
    const std::set<std::string> kept = {kStoreFileName,
                                        "sitelist.txt.bak",
                                        "sitelist.txt.old",
                                        "sitelist.txt.tmp",
                                        ours + "short",
                                        ours + "UPPERCASE1",
                                        "other.txt" + std::string(os::kTempMarker) + "abcdefghij"};
    for (const std::string& name : kept) {
        // The store already holds its two entries, and the filler text would destroy them.
        if (name != kStoreFileName) {
            test::WriteBytes(dir.File(name), "keep me\r\n");
        }
    }
    // Both suffixes are ten characters from a-z and 0-9 right behind the store's name and the
    // marker. Neither name is in kept, so the load has to remove both files.
    test::WriteBytes(dir.File(ours + "abcdefghij"), "a killed save's passwords\r\n");
    test::WriteBytes(dir.File(ours + "0123456789"), "another\r\n");

    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(NamesIn(dir.path()), kept);
    EXPECT_EQ(test::ReadBytes(dir.File("sitelist.txt.bak")), "keep me\r\n");
}

TEST_F(PlacesTest, AFileWithAnotherNameSaysSoAndASaveLeavesTheOtherName) {
    test::WriteBytes(Store(), kOldBytes);
    std::error_code ec;
    // The error_code form does not throw, so a file system without hard links leads to a skip and
    // not to a failure.
    fs::create_hard_link(Store(), dir.File("copy.txt"), ec);
    if (ec) {
        GTEST_SKIP() << "no hard links here: " << ec.message();
    }
    StoreFile file;
    EntryList list;
    LoadStore(list, file);
    EXPECT_TRUE(file.HasOtherNames());
    // The same StoreFile must now answer differently without a new load, so the answer has to
    // follow the disk and not what the load saw.
    fs::remove(dir.File("copy.txt"));
    EXPECT_FALSE(file.HasOtherNames());
}

#ifdef _WIN32

TEST_F(PlacesTest, AReadOnlyFileIsRefusedAndAHiddenOneStaysHidden) {
    test::WriteBytes(Store(), kOldBytes);
    const std::string path = Store().string();
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        StoreFile file;
        AddAndSave(file);
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const FileError& e) {
        // The whole text is compared, because this is what the user gets to read.
        EXPECT_EQ(std::string(e.what()), "Access to " + StoreFile::Path() + " was denied.");
    }
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});

    // SetFileAttributesA replaces the whole set of attributes, so this also clears the read-only
    // flag; otherwise the second save would be refused like the first.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    StoreFile file;
    AddAndSave(file);
    EXPECT_EQ(test::ReadBytes(Store()), kNewBytes);
    EXPECT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

#else

struct LinkCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Links made in the test's folder, in order: name, what it points to.
    std::vector<std::pair<std::string, std::string> > links;
};

class LinkTest : public PlacesTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTest, TheSaveUpdatesTheFileThatTheLinkNamesAndKeepsTheLink) {
    fs::create_directories(dir.File("Sync/deeper"));
    const fs::path target = dir.File("Sync/deeper/passwords.txt");
    test::WriteBytes(target, kOldBytes);
    // A relative link is resolved from the folder that holds the link, here the test's folder.
    for (const auto& [name, to] : GetParam().links) {
        fs::create_symlink(to, dir.File(name));
    }
    // Taken once the links exist and before the save, so a lost link or a leftover temporary file
    // shows up as a difference.
    const std::set<std::string> names = NamesIn(dir.path());

    StoreFile file;
    AddAndSave(file);
    EXPECT_FALSE(file.SaveHeldBack());
    EXPECT_TRUE(fs::is_symlink(Store()));
    // The store's own link must come last in each case's links. Its text has to be unchanged, so a
    // link rewritten to the resolved path would fail here.
    EXPECT_EQ(fs::read_symlink(Store()), GetParam().links.back().second);
    EXPECT_EQ(test::ReadBytes(target), kNewBytes);
    EXPECT_EQ(NamesIn(dir.path()), names);
    EXPECT_EQ(NamesIn(dir.File("Sync/deeper")), std::set<std::string>{"passwords.txt"});

    // The check for another writer looks at the same file.
    EXPECT_FALSE(file.ChangedOnDisk());
    // Stands for another program writing to the target directly; the bytes differ from the
    // kNewBytes just saved.
    test::WriteBytes(target, kOldBytes);
    EXPECT_TRUE(file.ChangedOnDisk());
}

// In Chain the store leads to second, then first, then the real file, so a save that resolved only
// one step would replace the link named first.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(LinkCase{"Relative", {{kStoreFileName, "Sync/deeper/passwords.txt"}}},
                      LinkCase{"ThroughALinkedFolder",
                               {{"SyncLink", "Sync"},
                                {kStoreFileName, "SyncLink/deeper/passwords.txt"}}},
                      LinkCase{"Chain",
                               {{"first", "Sync/deeper/passwords.txt"},
                                {"second", "first"},
                                {kStoreFileName, "second"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlacesTest, AnAbsoluteLinkIsFollowedToo) {
    fs::create_directories(dir.File("Sync"));
    const fs::path target = dir.File("Sync/passwords.txt");
    test::WriteBytes(target, kOldBytes);
    fs::create_symlink(target, Store());
    StoreFile file;
    AddAndSave(file);
    EXPECT_TRUE(fs::is_symlink(Store()));
    EXPECT_EQ(test::ReadBytes(target), kNewBytes);
    EXPECT_EQ(NamesIn(dir.File("Sync")), std::set<std::string>{"passwords.txt"});
}

TEST_F(PlacesTest, ADanglingLinkIsAFailedLoadAndNoFileEverAppears) {
    fs::create_symlink("NotMounted/passwords.txt", Store());
    EntryList list;
    StoreFile file;
    EXPECT_THROW(LoadStore(list, file), FileError);
    EXPECT_TRUE(file.LoadFailed());
    EXPECT_EQ(list.GetRowCount(), 0);
    // Gives the save an entry to write, so that the refusal cannot come from an empty list.
    list.InsertRow("x.com");
    EXPECT_THROW(SaveStore(list, file), FileError);
    EXPECT_TRUE(fs::is_symlink(Store()));
    // The save must not create the missing folder either: on a drive's mount point, that would put
    // the list on the wrong disk.
    EXPECT_FALSE(fs::exists(dir.File("NotMounted")));
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});

    // The drive comes back: its file is found where the link says.
    fs::create_directory(dir.File("NotMounted"));
    test::WriteBytes(dir.File("NotMounted/passwords.txt"), kOldBytes);
    // A new object stands for the next start, since the first one still carries its failed load.
    StoreFile later;
    AddAndSave(later);
    EXPECT_EQ(test::ReadBytes(dir.File("NotMounted/passwords.txt")), kNewBytes);
}

using test::kNobody;
using test::kNoGroup;

// InChild returns -1 when the child could not do its work, so no outcome may use that value.
enum ChildResult { kRefused = 0, kSaved = 1, kOtherError = 2, kWrongText = 3 };

// In the child: load, add, save; how the save ended.
int TrySave() {
    try {
        StoreFile file;
        AddAndSave(file);
        return kSaved;
    } catch (const FileError& e) {
        // Keeps a refusal with the wrong message apart from a proper one; the test accepts only
        // kRefused.
        return std::string(e.what()) == "Access to " + StoreFile::Path() + " was denied."
                   ? kRefused
                   : kWrongText;
    } catch (...) {
        return kOtherError;
    }
}

struct UnwritableCase {
    const char* name;
    uid_t owner;
    mode_t mode;
};

class UnwritableTest : public PlacesTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTest, AFileTheUserMayNotWriteIsRefusedBeforeAnythingIsWritten) {
    const UnwritableCase& c = GetParam();
    const bool root = ::geteuid() == 0;
    // Without root the test's own user plays the owner, so only the case of the user's own file
    // can be set up.
    if (!root && c.owner != kNobody) {
        GTEST_SKIP() << "needs root, to give the file to another user";
    }
    // In an open folder a new file could be renamed over the store whatever the store's own mode
    // says, so the refusal has to come from a check of the store itself.
    fs::permissions(dir.path(), fs::perms::all);  // the folder lets anyone make files
    test::WriteBytes(Store(), kOldBytes);
    if (root) {
        ASSERT_EQ(::chown(Store().c_str(), c.owner, kNoGroup), 0);
    }
    ASSERT_EQ(::chmod(Store().c_str(), c.mode), 0);
    std::string why;
    // Root passes the permission checks, so as root the attempt is made by user nobody in a child;
    // an ordinary user can try directly.
    const int result = root ? test::InChild(true, TrySave, why) : TrySave();
    if (result == -1) {
        GTEST_SKIP() << why;
    }
    EXPECT_EQ(result, kRefused);
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

// With 0444 even the owner has no write bit. With 0644 and owner 0, nobody falls under the group
// or other bits, which allow reading only.
INSTANTIATE_TEST_SUITE_P(Files, UnwritableTest,
                         ::testing::Values(UnwritableCase{"ReadOnlyOwnFile", kNobody, 0444},
                                           UnwritableCase{"AnotherUsersFile", 0, 0644}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlacesTest, RootWritesAReadOnlyFileAsRootDoesElsewhere) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root";
    }
    test::WriteBytes(Store(), kOldBytes);
    // This is mode 0440, with no write bit for anyone. Root may write regardless, and the new file
    // must end up with 0440 again.
    fs::permissions(Store(), fs::perms::owner_read | fs::perms::group_read);
    StoreFile file;
    AddAndSave(file);
    EXPECT_EQ(test::ReadBytes(Store()), kNewBytes);
    EXPECT_EQ(fs::status(Store()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read);
}

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Drops the file type and keeps the nine permission bits with setuid, setgid and sticky.
    return st.st_mode & 07777;
}

gid_t GroupOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_gid;
}

TEST_F(PlacesTest, TheNewFileKeepsTheModeAndGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give the file another group";
    }
    test::WriteBytes(Store(), kOldBytes);
    // An owner of -1 tells chown to leave the owner as it is and change the group only.
    ASSERT_EQ(::chown(Store().c_str(), static_cast<uid_t>(-1), kNoGroup), 0);
    ASSERT_EQ(::chmod(Store().c_str(), 0640), 0);
    StoreFile file;
    AddAndSave(file);
    EXPECT_EQ(test::ReadBytes(Store()), kNewBytes);
    EXPECT_EQ(ModeOf(Store()), 0640u);
    EXPECT_EQ(GroupOf(Store()), kNoGroup);
}

TEST_F(PlacesTest, AGroupThatCannotBeKeptLeavesTheFileToItsOwnerOnly) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to act as another user";
    }
    fs::permissions(dir.path(), fs::perms::all);
    test::WriteBytes(Store(), kOldBytes);
    ASSERT_EQ(::chown(Store().c_str(), kNobody, 0), 0);  // group root: nobody is not in it
    ASSERT_EQ(::chmod(Store().c_str(), 0664), 0);
    std::string why;
    const int result = test::InChild(true, TrySave, why);
    if (result == -1) {
        GTEST_SKIP() << why;
    }
    EXPECT_EQ(result, kSaved);
    EXPECT_EQ(test::ReadBytes(Store()), kNewBytes);
    // The old 0664 gave its rights to group root. Under another group the same bits would let
    // different people in, so group and others lose everything and 0664 becomes 0600.
    EXPECT_EQ(ModeOf(Store()), 0600u);
    EXPECT_EQ(GroupOf(Store()), kNoGroup);
}

TEST_F(PlacesTest, TheNewFileKeepsItsAccessList) {
    test::WriteBytes(Store(), kOldBytes);
    const std::string acl = test::OwnerAndOneReader(kNobody);
    if (::setxattr(Store().c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    }
    StoreFile file;
    AddAndSave(file);
    EXPECT_EQ(test::ReadBytes(Store()), kNewBytes);
    // Room to spare: getxattr fails with ERANGE if the value does not fit. The string is cut to
    // the returned length before it is compared.
    std::string kept(256, '\0');
    const ssize_t n =
        ::getxattr(Store().c_str(), "system.posix_acl_access", kept.data(), kept.size());
    ASSERT_GT(n, 0) << std::strerror(errno);
    kept.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(kept, acl);
    EXPECT_EQ(ModeOf(Store()), 0640u);  // the mask shows as the group's bits
}

#endif  // _WIN32

}  // namespace
}  // namespace lv
