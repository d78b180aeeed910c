// The names of a save's temporary files: short, and known to the next start in every form
// that this and older versions leave behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "store/file/leftovers.h"
#include "os/file.h"
#include "store/file/store.h"
#include "support/temp_dir.h"

namespace lv {
namespace {
namespace fs = std::filesystem;

using test::NamesIn;

TEST(TempNameTest, ASaveNeedsFewBytesBeyondTheListsName) {
    for (std::uint64_t seed : {0ull, 1ull, 0xFFFFFFFFFFFFFFFFull, 0x123456789ABCDEFull}) {
        const std::string temp = os::TempNameFor(kStoreFileName, seed);
        const std::string backup = os::BackupNameOf(temp);
        EXPECT_LE(temp.size(), std::string(kStoreFileName).size() + 9) << temp;
        EXPECT_EQ(backup.size(), temp.size());
        EXPECT_NE(backup, temp);
    }
}

// Killed saves of this version and of older ones leave these; a start removes them all, and
// nothing else.
TEST(TempNameTest, AStartRemovesLeftoversOfEveryFormAndNothingElse) {
    test::TempDir dir;
    const std::string store = kStoreFileName;
    test::WriteBytes(dir.File(store), "a.com\r\nann\r\npa\r\n");
    const std::string temp = os::TempNameFor(store, 42);
    const std::set<std::string> leftovers = {temp, os::BackupNameOf(temp), os::WholeNameOf(temp),
                                             os::BackupNameOf(os::WholeNameOf(temp)),
                                             store + os::kTempMarker + "abcdefghij"};
    const std::set<std::string> kept = {store,
                                        store + os::kSaveMarker + "abcd",
                                        store + os::kSaveMarker + "abcdef",
                                        store + os::kSaveMarker + "ab-de",
                                        store + os::kTempMarker + "abcde",
                                        "other.txt" + temp.substr(store.size()),
                                        store + ".~lv-journal",
                                        "sitelist (unfinished save abcde).txt"};
    for (const std::string& name : leftovers) {
        test::WriteBytes(dir.File(name), "a killed save's passwords\r\n");
    }
    for (const std::string& name : kept) {
        if (name != store) {
            test::WriteBytes(dir.File(name), "keep me\r\n");
        }
    }
    SettleLeftovers(dir.File(store).string());
    EXPECT_EQ(NamesIn(dir.path()), kept);
}

}  // namespace
}  // namespace lv
