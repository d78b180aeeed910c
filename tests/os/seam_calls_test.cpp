// What a user meets when one of the os calls that no file here can make fail does fail: each
// told to fail through the seam, in the load or the save where its failure matters.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "store/file/file_error.h"
#include "os/seam.h"
#include "store/file/store.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include "support/read_only_mount.h"
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;
using os::seam::Call;
using test::kNewBytes;
using test::kOldBytes;
using Cause = FileError::Cause;

enum class Act {
    load,                 // a start reads the list
    save,                 // the exit saves the list with c.com added
    saveInPlace,          // the same where no new file may be made beside the list
    saveRefused,          // the same where the rename onto the list fails
    saveMeetingAStart,    // another copy starts while the new file waits for its rename
    saveOnReadOnlyMount,  // the exit on a write-protected stick: asks the place, then saves
};

struct Outcome {
    std::optional<Cause> error = std::nullopt;  // the failure the user is shown, if any
    bool outOfMemory = false;
    bool bareName = false;  // the text names the list as given, not by its full path
    bool leftover = false;  // the save's new file stays beside the list
    bool heldBack = false;  // the save wrote nothing: the exit asks again
    bool changed = false;   // the file counts as changed since it was read
    bool warned = false;    // the exit was told beforehand that the place takes no writes
    int rows = 0;           // the rows that a load gave
    bool loadFailed = false;
};

struct Case {
    const char* name;
    Call call;
    int nth;  // the use that fails; 0: every use
    Act act;
    Outcome expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr int kEveryUse = 64;  // more than any load or save makes

class SeamCallTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        Collator::SetDefault(Collator::CaseFoldedBytes());
        test::WriteBytes(dir.File(kStoreFileName), kOldBytes);
        LoadStore(list, file);
        test::AddC(list);
    }
    void TearDown() override { os::seam::Reset(); }

    // The list as a bind mount shows it read-only, and the current folder; false with the
    // reason where this process may not mount.
    bool MoveOntoReadOnlyMount(std::string& why) {
#ifdef _WIN32
        why = "no bind mounts here";
        return false;
#else
        fs::create_directory(dir.File("source"));
        test::WriteBytes(dir.File("source") / kStoreFileName, kOldBytes);
        if (!mount.Bind(dir.File("source"), dir.File("ro"), why)) {
            return false;
        }
        fs::current_path(dir.File("ro"));
        file.AcceptDiskState();
        return true;
#endif
    }

    // The act's own faults, which bring the save to the step that matters.
    void Arrange(Act act) {
        const auto fail = [](Call call, std::errc error) {
            os::seam::FailAt(call, 1, std::make_error_code(error));
        };
        if (act == Act::saveInPlace) {
            fail(Call::create, std::errc::permission_denied);
        } else if (act == Act::saveRefused) {
            fail(Call::replace, std::errc::io_error);
        } else if (act == Act::saveMeetingAStart) {
            os::seam::BeforeCall(Call::replace, 1, [] {
                EntryList other;
                StoreFile otherFile;
                LoadStore(other, otherFile);  // which clears what killed saves left
            });
        }
    }

    // Runs act; what the user is shown goes to seen, and its text to text.
    void Run(Act act, Outcome& seen, std::string& text) {
        try {
            if (act == Act::load) {
                LoadStore(loaded, loadedFile);
                return;
            }
            if (act == Act::saveOnReadOnlyMount) {
                seen.warned = file.OnReadOnlyVolume();
            }
            SaveStore(list, file);
        } catch (const FileError& e) {
            seen.error = e.cause();
            text = e.what();
        } catch (const std::bad_alloc&) {
            seen.outOfMemory = true;
        }
    }

    test::TempDir dir;
#ifndef _WIN32
    test::ReadOnlyMount mount;  // gone before dir
#endif
    EntryList list;
    StoreFile file;
    EntryList loaded;
    StoreFile loadedFile;
};

TEST_P(SeamCallTest, TheOldListStaysWholeAndTheUserHearsWhatTheRealFailureGives) {
    const Case& c = GetParam();
    if (c.act == Act::saveOnReadOnlyMount) {
        std::string why;
        if (!MoveOntoReadOnlyMount(why)) {
            GTEST_SKIP() << why;
        }
    }
    os::seam::Reset();
    Arrange(c.act);
    for (int nth = c.nth == 0 ? 1 : c.nth; nth <= (c.nth == 0 ? kEveryUse : c.nth); ++nth) {
        os::seam::FailAt(c.call, nth, std::make_error_code(std::errc::io_error));
    }
    Outcome seen;
    std::string text;
    Run(c.act, seen, text);
    EXPECT_GE(test::CountOf(c.call), std::max(c.nth, 1)) << "the call passed no seam";

    os::seam::Reset();  // what follows looks at the disk as it is
    const Outcome& want = c.expected;
    const bool load = c.act == Act::load;
    const StoreFile& subject = load ? loadedFile : file;
    seen.leftover = test::NamesIn(fs::current_path()) != std::set<std::string>{kStoreFileName};
    seen.heldBack = subject.SaveHeldBack();
    seen.changed = subject.ChangedOnDisk();
    seen.rows = loaded.GetRowCount();
    seen.loadFailed = subject.LoadFailed();
    EXPECT_EQ(seen.error, want.error) << text;
    if (seen.error && seen.error == want.error) {
        const std::string shown = want.bareName ? kStoreFileName : StoreFile::Path();
        EXPECT_EQ(text, FileError(*want.error, shown).what());
    }
    EXPECT_EQ(seen.outOfMemory, want.outOfMemory);
    EXPECT_EQ(seen.leftover, want.leftover);
    EXPECT_EQ(seen.heldBack, want.heldBack);
    EXPECT_EQ(seen.changed, want.changed);
    EXPECT_EQ(seen.warned, want.warned);
    EXPECT_EQ(seen.rows, want.rows);
    EXPECT_EQ(seen.loadFailed, want.loadFailed);
    EXPECT_EQ(test::ReadBytes(fs::current_path() / kStoreFileName), kOldBytes);

    // Nothing of a failed save stays in the way of the next, where the place takes one.
    if (!load && c.act != Act::saveOnReadOnlyMount) {
        SaveStore(list, file);
        EXPECT_EQ(test::ReadBytes(fs::current_path() / kStoreFileName), kNewBytes);
    }
}

// Every injected failure answers as the call's own failure does: no size or identity, no
// right to write, nothing removed, the name as given, no second handle, no place, no pages.
const Case kCases[] = {
    // The in-place write cannot go to the file's start: the bytes it held stay.
    // The first copies the old list into the journal: nothing has gone over the list yet.
    {"SeekForTheJournal", Call::seek, 1, Act::saveInPlace, {.error = Cause::generic}},
    {"SeekInPlace", Call::seek, 2, Act::saveInPlace, {.error = Cause::diskFull}},
    // The held file cannot be told from another copy's: taken for replaced.
    {"StatOfTheHeldList", Call::stat, 0, Act::save, {.heldBack = true}},
    // A file that cannot be told apart counts as changed: the exit merges, never writes over
    // it unasked.
    {"StatAtLoad", Call::stat, 1, Act::load, {.changed = true, .rows = 2}},
    // The first two look for a journal beside the list and in the state folder.
    {"StatPathBeforeTheRename", Call::statPath, 3, Act::save, {.heldBack = true}},
    // Where the list's name shows nothing, the new file may be the only list: it stays.
    {"StatPathEverywhere", Call::statPath, 0, Act::save, {.leftover = true, .heldBack = true}},
    {"MayWrite", Call::mayWrite, 1, Act::save, {.error = Cause::accessDenied}},
    {"Remove", Call::remove, 1, Act::saveRefused, {.error = Cause::generic, .leftover = true}},
    {"FullPath", Call::fullPath, 1, Act::saveRefused, {.error = Cause::generic, .bareName = true}},
#ifndef _WIN32
    // Unlocked once closed, the new file is another start's leftover to clear.
    {"KeepLock", Call::keepLock, 1, Act::saveMeetingAStart, {.error = Cause::generic}},
    // No warning first; the save itself refuses and writes nothing.
    {"Volume", Call::volume, 1, Act::saveOnReadOnlyMount, {.error = Cause::accessDenied}},
#endif
    {"ResolveAtLoad", Call::resolve, 1, Act::load, {.error = Cause::generic, .loadFailed = true}},
    {"ResolveAtSave", Call::resolve, 1, Act::save, {.error = Cause::generic}},
    {"MapAtLoad", Call::map, 1, Act::load, {.outOfMemory = true, .loadFailed = true}},
};

INSTANTIATE_TEST_SUITE_P(Calls, SeamCallTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv
