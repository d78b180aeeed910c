// The recovery copy that a session's end writes beside the list: the names it takes and that the
// next start offers, and its write, which leaves its name empty or the copy whole at every step.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "os/seam.h"
#include "store/file/recovery_copy.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

namespace lv {
namespace {
namespace fs = std::filesystem;
using os::seam::Call;

const std::string kCopy = std::string(kStoreFileName) + ".~lv-recovery";

class RecoveryCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Collator::SetDefault(Collator::CaseFoldedBytes());
        test::WriteBytes(dir.File(kStoreFileName), test::kOldBytes);
    }
    void TearDown() override { os::seam::Reset(); }
    // The window's list: the file's, with what add adds.
    static void Change(EntryList& list, void (*add)(EntryList&)) {
        StoreFile file;
        LoadStore(list, file);
        add(list);
    }
    static std::vector<std::string> OfferedNames() {
        std::vector<std::string> names;
        for (const RecoveryCopy& copy : FindRecoveryCopies()) {
            names.push_back(fs::path(copy.path).filename().string());
        }
        return names;
    }
    test::TempDir dir;
};

// An empty copy is the reservation of a write that was killed: it holds the name, and nothing to
// offer. Names the writes never give are no copies.
TEST_F(RecoveryCopyTest, WritesTakeTheNextFreeNameAndTheStartOffersOnlyWhatTheyWrote) {
    const std::string kept[] = {kCopy + "-02", kCopy + "-x", kCopy + "-100", kCopy + "x"};
    for (const std::string& name : kept) {
        test::WriteBytes(dir.File(name), test::kNewBytes);
    }
    test::WriteBytes(dir.File(kCopy), "");
    EntryList list;
    Change(list, test::AddC);
    for (const char* name : {"-2", "-3"}) {
        const RecoveryCopy copy = WriteRecoveryCopy(list);
        EXPECT_EQ(fs::path(copy.path).filename().string(), kCopy + name);
    }
    EXPECT_EQ(OfferedNames(), (std::vector<std::string>{kCopy + "-2", kCopy + "-3"}));
    EXPECT_EQ(test::ReadBytes(dir.File(kCopy + "-3")), test::kNewBytes);
    std::set<std::string> names(std::begin(kept), std::end(kept));
    names.insert({kStoreFileName, kCopy, kCopy + "-2", kCopy + "-3"});
    EXPECT_EQ(test::NamesIn(dir.path()), names) << "no temporary file stays";
}

// A kill may fall before any call of the write: the copy's name then holds nothing, or the
// reservation, empty, or the whole copy, never a part of it.
TEST_F(RecoveryCopyTest, BeforeEachCallOfTheWriteItsNameHoldsNothingOrTheWholeCopy) {
    EntryList list;
    Change(list, test::AddManyEntries);  // written in several pieces
    os::seam::Reset();
    ASSERT_FALSE(WriteRecoveryCopy(list).path.empty());
    const std::vector<Call> calls = os::seam::Calls();
    const std::string whole = test::ReadBytes(dir.File(kCopy));
    fs::remove(dir.File(kCopy));
    int uses[static_cast<std::size_t>(Call::count)] = {};
    for (const Call call : calls) {
        const int nth = ++uses[static_cast<std::size_t>(call)];
        SCOPED_TRACE(std::string(os::seam::NameOf(call)) + " " + std::to_string(nth));
        os::seam::Reset();
        std::string held = "not reached";
        os::seam::BeforeCall(call, nth, [&] {
            std::error_code ec;
            held = fs::exists(dir.File(kCopy), ec) ? test::ReadBytes(dir.File(kCopy)) : "";
        });
        ASSERT_FALSE(WriteRecoveryCopy(list).path.empty());
        EXPECT_TRUE(held.empty() || held == whole) << held.size() << " of " << whole.size();
        EXPECT_EQ(test::ReadBytes(dir.File(kCopy)), whole);
        fs::remove(dir.File(kCopy));
    }
}

}  // namespace
}  // namespace lv
