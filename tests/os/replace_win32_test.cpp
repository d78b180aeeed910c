// The replace of a save on Windows: ReplaceFileA as it works, as it fails part way when a
// scanner, an indexer or a sync client opens the files, and in folders near the path limit.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "store/file/leftovers.h"
#include "store/file/file_error.h"
#include "os/file.h"
#include "os/seam.h"
#include "store/file/store.h"
#include "support/store_common.h"
#include "support/temp_dir.h"
#include "common/windows_api.h"

namespace lv {
namespace {
namespace fs = std::filesystem;
using os::seam::Call;

using test::kNewBytes;
using test::kOldBytes;
using test::NamesIn;
using test::Text;

// A file opened without sharing, as a scanner holds it; closed when this goes.
class Held {
public:
    explicit Held(const fs::path& path)
        : m_handle(CreateFileA(path.string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Held() { Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    bool Holding() const { return m_handle != INVALID_HANDLE_VALUE; }
    void Release() {
        if (Holding()) {
            CloseHandle(m_handle);
            m_handle = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE m_handle;
};

class ReplaceTest : public ::testing::Test {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    void TearDown() override { os::seam::Reset(); }

    fs::path Store() const { return dir.File(kStoreFileName); }
    // The save's new file in the current folder, closed and waiting for the replace.
    fs::path Temp() const {
        const fs::path here = fs::current_path();
        for (const std::string& name : NamesIn(here)) {
            if (os::IsTempNameOf(name, kStoreFileName, true)) {
                return here / name;
            }
        }
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    // Where ReplaceFileA puts the old list meanwhile.
    fs::path Backup() const { return os::BackupNameOf(Temp().string()); }

    // Loads the old list, adds c.com and saves; the failure that the user would see, if any.
    std::optional<FileError> AddAndSave() {
        test::WriteBytes(Store(), kOldBytes);
        try {
            StoreFile file;
            test::AddAndSave(file);
        } catch (const FileError& e) {
            return e;
        }
        return std::nullopt;
    }

    test::TempDir dir;
};

TEST_F(ReplaceTest, TheRealReplaceWithItsBackupLeavesTheNewListAloneInPlace) {
    EXPECT_FALSE(AddAndSave());
    EXPECT_EQ(test::ReadBytes(Store()), kNewBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

TEST_F(ReplaceTest, WithNoListYetTheNewFileIsMovedInPlace) {
    EntryList list;
    list.InsertRow("c.com");
    StoreFile file;  // never loaded: nothing on disk to compare with
    SaveStore(list, file);
    EXPECT_EQ(test::ReadBytes(Store()), "c.com\r\n\r\n\r\n");
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

struct Failure {
    const char* name;
    DWORD error;  // as ReplaceFileA's GetLastError
    // The disk as ReplaceFileA leaves it with that error; true where it moved the old list
    // to the backup's name.
    bool oldAtBackup;
    bool targetGone;  // and nothing at the list's name
    bool saved;       // else the old list stands and the save reports a sharing violation
};

class ReplaceFailureTest : public ReplaceTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ReplaceFailureTest, AWholeListStandsUnderTheNameAndNothingElseIsLeft) {
    const Failure& f = GetParam();
    os::seam::Reset();
    os::seam::BeforeCall(Call::replace, 1, [&] {
        const fs::path from = Store();
        if (f.oldAtBackup) {
            ASSERT_TRUE(MoveFileExA(from.string().c_str(), Backup().string().c_str(), 0));
        } else if (f.targetGone) {
            ASSERT_TRUE(DeleteFileA(from.string().c_str()));
        }
    });
    // Where both stay as they were, a holder for a moment is waited out: this one never lets go.
    for (int nth = 1; nth <= (f.saved ? 1 : 10); ++nth) {
        os::seam::FailAt(Call::replace, nth,
                         std::error_code(static_cast<int>(f.error), std::system_category()));
    }
    const std::optional<FileError> failure = AddAndSave();
    EXPECT_EQ(test::ReadBytes(Store()), f.saved ? kNewBytes : kOldBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
    if (f.saved) {
        EXPECT_FALSE(failure) << failure->what();
    } else {
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->cause(), FileError::Cause::sharingViolation);
        EXPECT_STREQ(failure->what(), Text(FileError::Cause::sharingViolation).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documented, ReplaceFailureTest,
    ::testing::Values(
        // Both as they were.
        Failure{"UnableToRemoveReplaced", ERROR_UNABLE_TO_REMOVE_REPLACED, false, false, false},
        Failure{"UnableToMoveReplacementWithBackup", ERROR_UNABLE_TO_MOVE_REPLACEMENT, false, false,
                false},
        // As without a backup name: the old list gone, the new one still at its own name.
        Failure{"UnableToMoveReplacementOldGone", ERROR_UNABLE_TO_MOVE_REPLACEMENT, false, true,
                true},
        // The old list under the backup's name, the new one still at its own name.
        Failure{"UnableToMoveReplacement2", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A scanner holds the new file too, so it cannot go in place either: the old list goes back.
TEST_F(ReplaceTest, WhenTheNewFileCannotMoveEitherTheOldListGoesBack) {
    std::optional<Held> scanner;
    os::seam::Reset();
    os::seam::BeforeCall(Call::replace, 1, [&] {
        ASSERT_TRUE(MoveFileExA(Store().string().c_str(), Backup().string().c_str(), 0));
        scanner.emplace(Temp());
        ASSERT_TRUE(scanner->Holding());
    });
    os::seam::FailAt(Call::replace, 1,
                     std::error_code(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, std::system_category()));
    const std::optional<FileError> failure = AddAndSave();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->cause(), FileError::Cause::sharingViolation);
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);

    // The scanner lets go; the next start removes the new file that could not be deleted.
    scanner.reset();
    os::seam::Reset();
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

// A real refusal: another program holds the new file while ReplaceFileA runs.
TEST_F(ReplaceTest, ARealReplaceThatIsRefusedKeepsTheOldList) {
    std::optional<Held> scanner;
    os::seam::Reset();
    os::seam::BeforeCall(Call::replace, 1, [&] {
        scanner.emplace(Temp());
        ASSERT_TRUE(scanner->Holding());
    });
    const std::optional<FileError> failure = AddAndSave();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->cause(), FileError::Cause::sharingViolation) << failure->what();
    EXPECT_EQ(test::ReadBytes(Store()), kOldBytes);
    scanner.reset();
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

// While the list's name holds nothing, a start keeps every leftover that may not be whole under
// a name of its own, which no later start removes.
TEST_F(ReplaceTest, AStartWithNoListKeepsTheLeftovers) {
    for (const std::string& name : {std::string(kStoreFileName) + os::kSaveMarker + "k3y5o",
                                    std::string(kStoreFileName) + os::kTempMarker + "k3y5ofl1v3"}) {
        test::WriteBytes(dir.File(name), kOldBytes);
    }
    const std::set<std::string> kept = {"sitelist (unfinished save k3y5o).txt",
                                        "sitelist (unfinished save fl1v3).txt"};
    SettleLeftovers(Store().string());
    EXPECT_EQ(NamesIn(dir.path()), kept);
    test::WriteBytes(Store(), kOldBytes);
    SettleLeftovers(Store().string());
    EXPECT_EQ(NamesIn(dir.path()).size(), 3u);
}

// A folder of as many characters as the name of the new file beside the list allows.
class LongFolderTest : public ReplaceTest {
protected:
    // Enters a folder inside the test's own whose full path has length characters; 0: the
    // test's own.
    void EnterFolderOf(std::size_t length) {
        fs::path folder = dir.path();
        if (length == 0) {
            m_folder = folder;
            return;
        }
        while (folder.string().size() < length) {
            const std::size_t left = length - folder.string().size() - 1;
            folder /= std::string(std::min<std::size_t>(left, 60), 'd');
        }
        ASSERT_EQ(folder.string().size(), length);
        fs::create_directories(folder);
        fs::current_path(folder);
        m_folder = folder;
    }
    // Enters such a folder, loads the old list there and adds c.com, with the seam's count reset.
    void LoadInFolderOf(std::size_t length) {
        ASSERT_NO_FATAL_FAILURE(EnterFolderOf(length));
        test::WriteBytes(m_folder / kStoreFileName, kOldBytes);
        LoadStore(list, file);
        ASSERT_FALSE(file.LoadFailed());
        list.InsertRow("c.com");
        os::seam::Reset();
    }
    void TearDown() override {
        fs::current_path(dir.path());
        ReplaceTest::TearDown();
    }
    fs::path m_folder;
    EntryList list;
    StoreFile file;
};

// The characters of a folder's path that leave room for the list's name below MAX_PATH.
const std::size_t kRoom = MAX_PATH - 1 - (1 + std::string(kStoreFileName).size());
const std::size_t kTempLength = std::string(os::kSaveMarker).size() + 5;

TEST_F(LongFolderTest, TheNewFileFitsBesideAListThatFits) {
    ASSERT_NO_FATAL_FAILURE(LoadInFolderOf(kRoom - kTempLength));
    // Wine takes longer relative paths, Windows does not: the new file's full path must fit.
    os::seam::BeforeCall(Call::replace, 1, [&] {
        const DWORD size =
            GetFullPathNameA(Temp().filename().string().c_str(), 0, nullptr, nullptr);
        EXPECT_NE(size, 0u);
        EXPECT_LE(size, static_cast<DWORD>(MAX_PATH));
    });
    SaveStore(list, file);
    EXPECT_EQ(test::ReadBytes(m_folder / kStoreFileName), kOldBytes + "c.com\r\n\r\n\r\n");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{kStoreFileName});
}

struct LongCase {
    const char* name;
    std::size_t folder;  // characters of the folder's path
    DWORD error;         // what Windows gives where a path is too long
    FileError::Cause shown;
};

class LongFolderFailureTest : public LongFolderTest,
                              public ::testing::WithParamInterface<LongCase> {};

// Where the new file's name will not fit, the save says so and the old list stays.
TEST_P(LongFolderFailureTest, TheSaveNamesTheRealCause) {
    const LongCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LoadInFolderOf(c.folder));
    os::seam::FailAt(Call::create, 1,
                     std::error_code(static_cast<int>(c.error), std::system_category()));
    try {
        SaveStore(list, file);
        ADD_FAILURE() << "saved";
    } catch (const FileError& e) {
        EXPECT_EQ(e.cause(), c.shown);
        EXPECT_EQ(std::string(e.what()), Text(c.shown));
    }
    EXPECT_EQ(test::ReadBytes(m_folder / kStoreFileName), kOldBytes);
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{kStoreFileName});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LongFolderFailureTest,
    ::testing::Values(LongCase{"PathNotFound", kRoom - 2, ERROR_PATH_NOT_FOUND,
                               FileError::Cause::pathTooLong},
                      LongCase{"FilenameExcedRange", kRoom - 2, ERROR_FILENAME_EXCED_RANGE,
                               FileError::Cause::pathTooLong},
                      LongCase{"ShortFolder", 0, ERROR_PATH_NOT_FOUND, FileError::Cause::generic}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathTooLongText, TellsWhatToDo) {
    EXPECT_STREQ(FileError(FileError::Cause::pathTooLong, "C:\\deep\\sitelist.txt").what(),
                 "The path of C:\\deep\\sitelist.txt is too long to save the list there. Move "
                 "sitelist.txt to a folder with a shorter path.");
}

}  // namespace
}  // namespace lv
