// A file's size and time past what 32 bits hold: the product is a 32-bit program, and such a
// file must still be seen, by its name and by its handle, as it is.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "os/file.h"
#include "support/temp_dir.h"

namespace lv {
namespace {

void ExpectSeenAlike(const std::string& path) {
    const os::FileStat byPath = os::StatPath(path);
    EXPECT_TRUE(byPath.exists);
    std::error_code ec;
    os::File file = os::OpenForReading(path, ec);
    ASSERT_FALSE(ec) << ec.message();
    const os::FileStat byHandle = file.Stat();
    EXPECT_TRUE(byHandle.exists);
    EXPECT_EQ(byHandle.size, byPath.size);
    EXPECT_EQ(byHandle.mtime, byPath.mtime);
}

TEST(LargeFileTest, AFileOverFourGiBIsSeenAtItsSize) {
    test::TempDir dir;
    const auto path = dir.File("sitelist.txt");
    test::WriteBytes(path, "x");
    const std::uint64_t size = (std::uint64_t{5} << 30) + 3;  // sparse where the disk allows
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    if (ec) {
        GTEST_SKIP() << "no sparse file of 5 GiB here: " << ec.message();
    }
    EXPECT_EQ(os::StatPath(path.string()).size, size);
    ExpectSeenAlike(path.string());
}

#ifndef _WIN32
TEST(LargeFileTest, AFileWrittenAfter2038IsSeenWithItsTime) {
    test::TempDir dir;
    const auto path = dir.File("sitelist.txt");
    test::WriteBytes(path, "a.com\r\nann\r\npa\r\n");
    // touch, not utimensat: a 32-bit time cannot name the date in this program either.
    ASSERT_EQ(std::system(("touch -d '2040-01-02 03:04:05 UTC' '" + path.string() + "'").c_str()),
              0);
    const os::FileStat stat = os::StatPath(path.string());
    EXPECT_EQ(stat.size, 16u);
    EXPECT_EQ(stat.mtime, std::int64_t{2209086245} * 1000000000);
    ExpectSeenAlike(path.string());
}
#endif

}  // namespace
}  // namespace lv
