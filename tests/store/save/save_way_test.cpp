// Which way the next save goes, told before it for the exit's questions: in real places, the
// file's own folder, another user's folders, a read-only mount and a list mounted on its own,
// the forecast is the way the save then takes.

#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "os/file.h"
#include "store/file/store.h"
#include "support/in_child.h"
#include "support/mounts.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

namespace lv {
namespace {
namespace fs = std::filesystem;
using test::kNobody;
using test::kNoGroup;
using test::kOldBytes;

// What the child tells: the two bits of a forecast and of what the save did.
constexpr int kForecastInPlace = 1;
constexpr int kSavedInPlace = 2;
constexpr int kFailed = 4;

// In the child: the forecast after the load, then the save; in place where the list kept its
// inode.
int ForecastAndSave() {
    try {
        EntryList list;
        StoreFile file;
        LoadStore(list, file);
        const int forecast = file.SavesInPlace() ? kForecastInPlace : 0;
        const std::uint64_t before = os::StatPath(kStoreFileName).inode;
        list.InsertRow("c.com");
        SaveStore(list, file);
        const bool inPlace = os::StatPath(kStoreFileName).inode == before;
        return forecast | (inPlace ? kSavedInPlace : 0);
    } catch (...) {
        return kFailed;
    }
}

struct Way {
    const char* name;
    // Makes the list's folder in dir, false with why where this process may not.
    std::function<bool(const fs::path& dir, test::Mounts& mounts, std::string& why)> make;
    bool asNobody;
    bool inPlace;
};

const fs::path kFolder = "lists";

// A folder of root's (or the user's own) with this mode, holding the list of owner's.
bool PutList(const fs::path& folder, mode_t folderMode, uid_t owner, mode_t mode) {
    fs::create_directory(folder);
    const fs::path list = folder / kStoreFileName;
    test::WriteBytes(list, kOldBytes);
    return ::chmod(folder.c_str(), folderMode) == 0 &&
           ::chown(list.c_str(), owner, owner == kNobody ? kNoGroup : ::getegid()) == 0 &&
           ::chmod(list.c_str(), mode) == 0;
}

class SaveWayTest : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    void TearDown() override { fs::current_path(dir.path()); }
    test::TempDir dir;
    test::Mounts mounts;  // after dir: undone before it goes
};

TEST_P(SaveWayTest, TheForecastIsTheWayTheSaveGoes) {
    const Way& c = GetParam();
    if (::geteuid() != 0 && (c.asNobody || c.inPlace)) {
        GTEST_SKIP() << "needs root, to act as another user or to mount";
    }
    std::string why;
    if (!c.make(dir.path(), mounts, why)) {
        GTEST_SKIP() << (why.empty() ? "cannot give the folder its owners and modes" : why);
    }
    fs::current_path(dir.path() / kFolder);
    const int result = test::InChild(c.asNobody, ForecastAndSave, why);
    if (result == -1) {
        GTEST_SKIP() << why;
    }
    const int expected = c.inPlace ? kForecastInPlace | kSavedInPlace : 0;
    EXPECT_EQ(result, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SaveWayTest,
    ::testing::Values(Way{"TheUsersOwnFolder",
                          [](const fs::path& d, test::Mounts&, std::string&) {
                              return PutList(d / kFolder, 0700, ::geteuid(), 0600);
                          },
                          false, false},
                      Way{"AFolderOfAnotherUsersWithTheUsersList",
                          [](const fs::path& d, test::Mounts&, std::string&) {
                              return PutList(d / kFolder, 0755, kNobody, 0600);
                          },
                          true, true},
                      Way{"AStickyFolderWithAnotherUsersList",
                          [](const fs::path& d, test::Mounts&, std::string&) {
                              return PutList(d / kFolder, 01777, 0, 0666);
                          },
                          true, true},
                      Way{"AStickyFolderWithTheUsersOwnList",
                          [](const fs::path& d, test::Mounts&, std::string&) {
                              return PutList(d / kFolder, 01777, kNobody, 0600);
                          },
                          true, false},
                      Way{"AReadOnlyFolderWithTheListMountedWritable",
                          [](const fs::path& d, test::Mounts& mounts, std::string& why) {
                              fs::create_directory(d / kFolder);
                              return PutList(d / "source", 0755, 0, 0600) &&
                                     mounts.Bind(d / "source", d / kFolder, true, why) &&
                                     mounts.Bind(d / "source" / kStoreFileName,
                                                 d / kFolder / kStoreFileName, false, why);
                          },
                          false, true},
                      Way{"AListMountedAloneInAWritableFolder",
                          [](const fs::path& d, test::Mounts& mounts, std::string& why) {
                              fs::create_directory(d / "disk");
                              if (!PutList(d / kFolder, 0755, 0, 0600) ||
                                  !mounts.Tmpfs(d / "disk", why)) {
                                  return false;
                              }
                              test::WriteBytes(d / "disk" / kStoreFileName, kOldBytes);
                              return mounts.Bind(d / "disk" / kStoreFileName,
                                                 d / kFolder / kStoreFileName, false, why);
                          },
                          false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv

#endif  // _WIN32
