// File systems that take no locks (POSIX): the list loads and saves as anywhere else.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "store/file/file_error.h"
#include "os/seam.h"
#include "store/file/store.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

namespace lv {
namespace {
using os::seam::Call;
using test::kOldBytes;
using test::NamesIn;

class NoLocksTest : public ::testing::TestWithParam<std::errc> {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    void TearDown() override { os::seam::Reset(); }
    test::TempDir dir;
};

// NFS without a lock service, some FUSE mounts: no lock at all is not a file held elsewhere.
TEST_P(NoLocksTest, AFileSystemWithoutLocksLoadsAndSaves) {
    test::WriteBytes(dir.File(kStoreFileName), kOldBytes);
    os::seam::Reset();
    for (int nth = 1; nth <= 10; ++nth) {
        os::seam::FailAt(Call::lock, nth, std::make_error_code(GetParam()));
    }
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_FALSE(file.LoadFailed());
    ASSERT_EQ(list.GetRowCount(), 2);
    list.InsertRow("c.com");
    SaveStore(list, file);
    EXPECT_EQ(test::ReadBytes(dir.File(kStoreFileName)), kOldBytes + "c.com\r\n\r\n\r\n");
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

INSTANTIATE_TEST_SUITE_P(Errors, NoLocksTest,
                         ::testing::Values(std::errc::no_lock_available,
                                           std::errc::operation_not_supported,
                                           std::errc::function_not_supported));

}  // namespace
}  // namespace lv
