// Another program writes the list to the same size and puts its time back, as `dd conv=notrunc`
// and then `touch -d` do, and as a quick edit on exFAT, which keeps whole seconds, looks: the
// exit sees the change, and neither way of saving writes over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "os/seam.h"
#include "store/file/store.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include "support/mounts.h"
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;
using os::seam::Call;
using test::kOldBytes;

// What the other program leaves: the first byte changed, nothing else.
const std::string kEdited = [] {
    std::string bytes = kOldBytes;
    bytes[0] = 'z';
    return bytes;
}();

enum class Place { testFolder, tmpfs, exfat };

struct PlaceCase {
    const char* name;
    Place place;
};

// When the other program writes.
enum class Moment {
    afterTheLoad,
    beforeTheCheck,        // with the old file held by the save, before it is compared
    whileTheReplaceWaits,  // after the check, while a holder keeps the replace waiting
};

struct EditCase {
    const char* name;
    bool inPlace;  // no new file may be made beside the list
    Moment moment;
};

class SameSizeEditTest : public ::testing::TestWithParam<PlaceCase> {
protected:
    void SetUp() override {
        Collator::SetDefault(Collator::CaseFoldedBytes());
        m_folder = dir.path();
#ifndef _WIN32
        std::string why;
        const fs::path at = dir.File("disk");
        if (GetParam().place == Place::tmpfs) {
            fs::create_directory(at);
            if (!mounts.Tmpfs(at, why)) {
                GTEST_SKIP() << why;
            }
            m_folder = at;
        } else if (GetParam().place == Place::exfat) {
            test::WriteBytes(dir.File("disk.img"), "");
            if (!mounts.Fuse("exfat", dir.File("disk.img"), at, "uid=0,gid=0", why)) {
                GTEST_SKIP() << why;
            }
            m_folder = at;
        }
#else
        if (GetParam().place != Place::testFolder) {
            GTEST_SKIP() << "no mounts made here";
        }
#endif
        fs::current_path(m_folder);
    }
    void TearDown() override {
        os::seam::Reset();
        fs::current_path(dir.path());  // out of any mount, so that it can go at once
    }

    fs::path Store() const { return m_folder / kStoreFileName; }
    // Writes over the file's first byte through a descriptor of its own, and sets the time
    // that the file had before.
    void EditKeepingSizeAndTime() const {
        const fs::file_time_type time = fs::last_write_time(Store());
        {
            std::fstream other(Store(), std::ios::in | std::ios::out | std::ios::binary);
            other.put(kEdited[0]);
        }
        fs::last_write_time(Store(), time);
    }

    test::TempDir dir;
#ifndef _WIN32
    test::Mounts mounts;  // after dir: undone before it goes
#endif
    fs::path m_folder;
};

TEST_P(SameSizeEditTest, IsSeenByTheExitAndNeverWrittenOver) {
    const EditCase cases[] = {
        {"RenameAfterTheLoad", false, Moment::afterTheLoad},
        {"RenameWhileTheReplaceWaits", false, Moment::whileTheReplaceWaits},
        {"InPlaceAfterTheLoad", true, Moment::afterTheLoad},
#ifndef _WIN32  // Windows lets no other program write the file that the save holds
        {"RenameBeforeTheCheck", false, Moment::beforeTheCheck},
        {"InPlaceBeforeTheCheck", true, Moment::beforeTheCheck},
#endif
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(Store(), kOldBytes);
        EntryList list;
        StoreFile file;
        LoadStore(list, file);
        os::seam::Reset();
        if (c.moment == Moment::afterTheLoad) {
            EditKeepingSizeAndTime();
            EXPECT_TRUE(file.ChangedOnDisk());
            EXPECT_FALSE(WouldRewriteSame(list, file));
        }
        list.InsertRow("c.com");
        if (c.inPlace) {
            os::seam::FailAt(Call::create, 1, std::make_error_code(std::errc::permission_denied));
        }
        if (c.moment == Moment::beforeTheCheck) {
            os::seam::BeforeCall(Call::create, 1, [&] { EditKeepingSizeAndTime(); });
        }
        if (c.moment == Moment::whileTheReplaceWaits) {
            os::seam::BeforeCall(Call::replace, 1, [&] { EditKeepingSizeAndTime(); });
            os::seam::FailAt(Call::replace, 1,
                             std::make_error_code(std::errc::device_or_resource_busy));
        }
        SaveStore(list, file);
        EXPECT_TRUE(file.SaveHeldBack());
        EXPECT_EQ(test::ReadBytes(Store()), kEdited);
        EXPECT_EQ(test::NamesIn(m_folder), std::set<std::string>{kStoreFileName});
        EXPECT_TRUE(file.ChangedOnDisk());
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SameSizeEditTest,
                         ::testing::Values(PlaceCase{"TheTestsFolder", Place::testFolder},
                                           PlaceCase{"Tmpfs", Place::tmpfs},
                                           PlaceCase{"ExfatWholeSeconds", Place::exfat}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv
