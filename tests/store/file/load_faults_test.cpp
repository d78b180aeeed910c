// A load told to fail through the os seam, at each of its steps.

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

// Loads a store once for each fault: the test writes the case's bytes, arms the seam to fail the
// nth call of one kind with an I/O error, and expects a FileError, the failed mark, an empty list
// and an unchanged file. A case with no bytes writes no file, which sends the load to create one.
// The seam is reset after each test, so that no fault reaches the next.
struct LoadFault {
    const char* name;
    std::string bytes;  // the file, if any
    Call call;
    int nth;
};

class LoadFaultTest : public ::testing::TestWithParam<LoadFault> {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    void TearDown() override { os::seam::Reset(); }
    test::TempDir dir;
};

TEST_P(LoadFaultTest, AnyFailureIsAFailedLoadWithNoRows) {
    const LoadFault& c = GetParam();
    if (!c.bytes.empty()) {
        test::WriteBytes(dir.File(kStoreFileName), c.bytes);
    }
    // Reset after the file is written, so that nth counts from the load's first call.
    os::seam::Reset();
    os::seam::FailAt(c.call, c.nth, std::make_error_code(std::errc::io_error));
    EntryList list;
    StoreFile file;
    EXPECT_THROW(LoadStore(list, file), FileError);
    EXPECT_TRUE(file.LoadFailed());
    EXPECT_EQ(list.GetRowCount(), 0);
    if (!c.bytes.empty()) {
        EXPECT_EQ(test::ReadBytes(dir.File(kStoreFileName)), c.bytes);
    }
}

// A good record comes before the empty line, so a failure this late must still leave no row in the
// list.
std::string PastTheEnd() {
    // The rest after the empty line needs a read of its own.
    return "a\r\nu\r\np\r\n\r\n" + std::string(200000, 'x');
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LoadFaultTest,
    ::testing::Values(LoadFault{"OpeningAnExistingFile", kOldBytes, Call::open, 1},
                      LoadFault{"CreatingAMissingFile", "", Call::create, 1},
                      LoadFault{"TheFirstRead", kOldBytes, Call::read, 1},
                      LoadFault{"AReadAfterTheEndOfTheList", PastTheEnd(), Call::read, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv
