// A file opened and removed by the name its folder's listing gave it: never through a link, and
// never another file than the one listed or read.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "os/folder.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "support/read_only_mount.h"
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;

constexpr char kBytes[] = "a.com\r\nau\r\nap\r\n";
constexpr char kOther[] = "other.com\r\nou\r\nop\r\n";

class ListedFileTest : public ::testing::Test {
protected:
    std::string Folder() const { return dir.path().string() + "/"; }
    // The file of that name as the listing finds it.
    os::ListedFile Listed(const std::string& name) const {
        std::error_code ec;
        for (os::ListedFile& file : os::ListOrdinaryFiles(Folder(), ec)) {
            if (file.name == name) {
                return file;
            }
        }
        ADD_FAILURE() << name << " is not listed: " << ec.message();
        return {name, {}};
    }
    std::string Read(os::File& file) {
        std::string bytes(64, '\0');
        std::error_code ec;
        bytes.resize(file.Read(bytes.data(), bytes.size(), ec));
        EXPECT_FALSE(ec) << ec.message();
        return bytes;
    }
    test::TempDir dir;
};

TEST_F(ListedFileTest, OnlyTheListedFileOpensUnderItsName) {
    const fs::path file = dir.File("copy.txt");
    const fs::path elsewhere = dir.File("private");
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        std::errc error;  // {} where the listed file opens
    } cases[] = {
        {"as listed", [] {}, {}},
        {"gone", [&] { fs::remove(file); }, std::errc::no_such_file_or_directory},
#ifndef _WIN32
        {"a link to another file",
         [&] {
             fs::remove(file);
             fs::create_symlink(elsewhere / "keys.txt", file);
         },
         os::kNotAsListed},
        {"another file renamed over it",
         [&] {
             test::WriteBytes(dir.File("planted"), kOther);
             fs::rename(dir.File("planted"), file);
         },
         os::kNotAsListed},
        {"a pipe, which nobody writes",
         [&] {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         os::kNotAsListed},
#endif
    };
    fs::create_directory(elsewhere);
    test::WriteBytes(elsewhere / "keys.txt", kOther);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        test::WriteBytes(file, kBytes);
        const os::ListedFile listed = Listed("copy.txt");
        c.meanwhile();
        std::error_code ec;
        os::File opened = os::OpenListedFile(Folder(), listed, ec);
        if (c.error == std::errc{}) {
            EXPECT_FALSE(ec) << ec.message();
        } else {
            EXPECT_EQ(ec, c.error) << ec.message();
        }
        EXPECT_EQ(opened.IsOpen(), !ec);
        if (opened.IsOpen()) {
            EXPECT_EQ(Read(opened), kBytes);
        }
    }
}

TEST_F(ListedFileTest, OnlyTheFileAsReadIsRemoved) {
    const fs::path file = dir.File("copy.txt");
    const fs::path elsewhere = dir.File("private");
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        bool removed;
    } cases[] = {
        {"as read", [] {}, true},
        {"changed since", [&] { test::WriteBytes(file, kOther); }, false},
        {"gone", [&] { fs::remove(file); }, false},
#ifndef _WIN32
        {"a link to the very file read",
         [&] {
             fs::rename(file, elsewhere / "moved.txt");
             fs::create_symlink(elsewhere / "moved.txt", file);
         },
         false},
#endif
    };
    fs::create_directory(elsewhere);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        fs::remove(elsewhere / "moved.txt");
        test::WriteBytes(file, kBytes);
        std::error_code ec;
        const os::FileStat read = os::OpenListedFile(Folder(), Listed("copy.txt"), ec).Stat();
        ASSERT_FALSE(ec) << ec.message();
        c.meanwhile();
        const bool there = fs::exists(fs::symlink_status(file));
        os::RemoveIfAsRead(Folder(), "copy.txt", read, ec);
        EXPECT_FALSE(ec) << ec.message();
        EXPECT_EQ(fs::exists(fs::symlink_status(file)), there && !c.removed);
    }
#ifndef _WIN32
    EXPECT_EQ(test::ReadBytes(elsewhere / "moved.txt"), kBytes);  // the link's file stays
#endif
}

#ifndef _WIN32
TEST_F(ListedFileTest, ARemovalThatTheFolderRefusesTellsWhy) {
    test::WriteBytes(dir.File("copy.txt"), kBytes);
    fs::create_directory(dir.File("ro"));
    test::ReadOnlyMount mount;
    std::string why;
    if (!mount.Bind(dir.path(), dir.File("ro"), why)) {
        GTEST_SKIP() << why;
    }
    const std::string folder = dir.File("ro").string() + "/";
    std::error_code ec;
    os::ListedFile listed{"copy.txt", {}};
    for (os::ListedFile& file : os::ListOrdinaryFiles(folder, ec)) {
        if (file.name == listed.name) {
            listed = file;
        }
    }
    const os::FileStat read = os::OpenListedFile(folder, listed, ec).Stat();
    ASSERT_FALSE(ec) << ec.message();
    os::RemoveIfAsRead(folder, "copy.txt", read, ec);
    EXPECT_EQ(ec, std::errc::read_only_file_system) << ec.message();
    EXPECT_EQ(test::ReadBytes(dir.File("copy.txt")), kBytes);
}
#endif

}  // namespace
}  // namespace lv
