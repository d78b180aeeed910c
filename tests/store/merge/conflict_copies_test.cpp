// The conflict copies that sync services leave beside the list: found by their names only, read
// without a change, and merged two-way into the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/merge/conflict_copies.h"
#include "store/file/file_error.h"
#include "store/merge/change_record.h"
#include "store/merge/conflict_rows.h"
#include "store/merge/merge_copy.h"
#include "store/merge/merge_counts.h"
#include "store/merge/text_version.h"
#include "os/file.h"
#include "os/seam.h"
#include "store/file/store.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;

struct NameCase {
    const char* name;
    bool copy;
};

// The names as the services write them for sitelist.txt, and the near misses around them.
constexpr NameCase kNames[] = {
    // Syncthing
    {"sitelist.sync-conflict-20261217-083502-HD2C4H3.txt", true},
    {"sitelist.sync-conflict-19991231-235959-ABCDEFG.txt", true},
    {"sitelist.sync-conflict-20261217-083502-hd2c4h3.txt", false},   // lowercase device
    {"sitelist.sync-conflict-20261217-083502-HD2C4H1.txt", false},   // 1 is no base32 letter
    {"sitelist.sync-conflict-20261217-083502-HD2C4H.txt", false},    // six letters
    {"sitelist.sync-conflict-20261217-083502-HD2C4H3X.txt", false},  // eight
    {"sitelist.sync-conflict-2026121-083502-HD2C4H3.txt", false},    // seven date digits
    {"sitelist.sync-conflict-20261317-083502-HD2C4H3.txt", false},   // month 13
    {"sitelist.sync-conflict-20261200-083502-HD2C4H3.txt", false},   // day 0
    {"sitelist.sync-conflict-20261217-243502-HD2C4H3.txt", false},   // hour 24
    {"sitelist.sync-conflict-2026121a-083502-HD2C4H3.txt", false},
    {"sitelist.sync-conflict-20261217_083502-HD2C4H3.txt", false},
    {"sitelist.sync-conflict-20261217-083502-HD2C4H3.txt.bak", false},
    {"sitelist.sync-conflict-20261217-083502-HD2C4H3", false},  // no extension
    {"sitelist.txt.sync-conflict-20261217-083502-HD2C4H3", false},
    {"passwords.sync-conflict-20261217-083502-HD2C4H3.txt", false},  // another file's copy
    {"xsitelist.sync-conflict-20261217-083502-HD2C4H3.txt", false},
    {"sitelist.sync-conflict-20261217-083502-HD2C4H3.sync-conflict-20261218-083502-HD2C4H3.txt",
     false},  // a copy of a copy
    {"sitelist.conflict-20261217-083502-HD2C4H3.txt", false},
    // Nextcloud and ownCloud
    {"sitelist (conflicted copy 2026-12-17 083502).txt", true},
    {"sitelist (conflicted copy Jane Doe 2026-12-17 083502).txt", true},
    {"sitelist (conflicted copy jane.doe@example.org 2026-12-17 083502).txt", true},
    {"sitelist (conflicted copy 2026-12-17 08:35:02).txt", false},
    {"sitelist (conflicted copy 2026-12-17 0835).txt", false},
    {"sitelist (conflicted copy 2026-12-17).txt", false},
    {"sitelist (conflicted copy 2026-1-17 083502).txt", false},
    {"sitelist (conflicted copy a(b) 2026-12-17 083502).txt", false},
    {"sitelist (Conflicted Copy 2026-12-17 083502).txt", false},
    {"sitelist(conflicted copy 2026-12-17 083502).txt", false},
    {"sitelist (conflicted copy 2026-12-17 083502).txt (conflicted copy 2026-12-18 083502)", false},
    {"sitelist (conflicted copy 2026-12-17 083502) (conflicted copy 2026-12-18 083502).txt", false},
    {"sitelist_conflict-20261217-083502.txt", false},  // old ownCloud clients: not taken
    // Dropbox
    {"sitelist (Jane's conflicted copy 2026-12-17).txt", true},
    {"sitelist (Jane Doe's conflicted copy 2026-12-17).txt", true},
    {"sitelist (laptop.example.org's conflicted copy 2026-12-17).txt", true},
    {"sitelist (Jane\xE2\x80\x99s conflicted copy 2026-12-17).txt", true},
    {"sitelist (Jane's conflicted copy 2026-12-17 (1)).txt", true},
    {"sitelist (Jane's conflicted copy 2026-12-17) (2).txt", true},
    {"sitelist (Jane's conflicted copy 2026-12-17) (0).txt", false},
    {"sitelist (Jane's conflicted copy 2026-12-17) (x).txt", false},
    {"sitelist ('s conflicted copy 2026-12-17).txt", false},  // nobody's
    {"sitelist (Jane's conflicted copy 2026-12-32).txt", false},
    {"sitelist (Jane's conflicted copy 20261217).txt", false},
    {"sitelist (Jane's conflicted copy).txt", false},
    {"sitelist (Jane conflicted copy 2026-12-17).txt", false},
    {"sitelist (Jane's copy 2026-12-17).txt", false},
    {"sitelist (Jane's conflicted copy 2026-12-17.txt", false},
    {"sitelist (Jane's conflicted copy 2026-12-17).txt.tmp", false},
    {"other (Jane's conflicted copy 2026-12-17).txt", false},
    // Neither
    {"sitelist.txt", false},
    {"sitelist (1).txt", false},
    {"sitelist.txt.~lvabcde", false},
    {"Copy of sitelist.txt", false},
    {"sitelist conflicted copy.txt", false},
};

TEST(ConflictCopyNameTest, OnlyTheServicesOwnNamesForTheListAreTaken) {
    for (const NameCase& c : kNames) {
        EXPECT_EQ(IsConflictCopyName(c.name, kStoreFileName, false), c.copy) << c.name;
    }
}

TEST(ConflictCopyNameTest, TheListsOwnStemAndExtensionSplitAsEachServiceSplitsThem) {
    const struct {
        const char* name;
        const char* list;
        bool ignoreCase;
        bool copy;
    } cases[] = {
        {"passwords.sync-conflict-20261217-083502-HD2C4H3", "passwords", false, true},
        {"passwords (conflicted copy 2026-12-17 083502)", "passwords", false, true},
        {"passwords (Jane's conflicted copy 2026-12-17)", "passwords", false, true},
        {"list.old.sync-conflict-20261217-083502-HD2C4H3.txt", "list.old.txt", false, true},
        {"list.old (conflicted copy 2026-12-17 083502).txt", "list.old.txt", false, true},
        {"list.sync-conflict-20261217-083502-HD2C4H3.old.txt", "list.old.txt", false, false},
        // Syncthing takes a leading dot for an extension; the desktop clients do not.
        {".sync-conflict-20261217-083502-HD2C4H3.list", ".list", false, true},
        {".list (conflicted copy 2026-12-17 083502)", ".list", false, true},
        {".list (Jane's conflicted copy 2026-12-17)", ".list", false, true},
        // Where names ignore case, so does the list's part of them, and only that part.
        {"SiteList.sync-conflict-20261217-083502-HD2C4H3.TXT", "sitelist.txt", true, true},
        {"SiteList.sync-conflict-20261217-083502-HD2C4H3.TXT", "sitelist.txt", false, false},
        {"sitelist.SYNC-CONFLICT-20261217-083502-HD2C4H3.txt", "sitelist.txt", true, false},
        {"SITELIST.TXT", "sitelist.txt", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsConflictCopyName(c.name, c.list, c.ignoreCase), c.copy) << c.name;
    }
}

// Whether a folder holds a file under these very bytes: Windows takes no colon, and spells a name
// beyond ASCII in its own code page.
bool FolderHolds(std::string_view name) {
#ifdef _WIN32
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c != ':' && static_cast<unsigned char>(c) < 0x80; });
#else
    return !name.empty();
#endif
}

class ConflictCopiesTest : public ::testing::Test {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    void Write(const fs::path& path, std::string_view bytes = "a.com\r\nau\r\nap\r\n") {
        test::WriteBytes(path, bytes);
    }
    // A path as the store names it: a file of the current folder by its full path.
    static std::string Path(const fs::path& path) {
        return path.parent_path() == fs::current_path() ? os::FullPath(path.filename().string())
                                                        : path.string();
    }
    // The paths of the copies that the listing finds.
    static std::vector<std::string> FoundPaths() {
        std::vector<std::string> paths;
        for (const ConflictCopy& copy : FindConflictCopies()) {
            paths.push_back(copy.path);
        }
        return paths;
    }
    // The copy at path as the listing found it.
    static ConflictCopy Found(const fs::path& path) {
        for (const ConflictCopy& copy : FindConflictCopies()) {
            if (copy.path == Path(path)) {
                return copy;
            }
        }
        ADD_FAILURE() << path << " is not listed";
        return {Path(path), {}, {}};
    }
    test::TempDir dir;
};

TEST_F(ConflictCopiesTest, TheCopiesBesideTheListAreFoundInTheOrderOfTheirNames) {
    Write(dir.File(kStoreFileName));
    std::vector<std::string> expected;
    for (const NameCase& c : kNames) {
        if (c.name == std::string_view(kStoreFileName) || !FolderHolds(c.name)) {
            continue;
        }
        Write(dir.File(c.name));
        if (c.copy) {
            expected.push_back(Path(dir.File(c.name)));
        }
    }
    // Named as copies, but no ordinary files.
    fs::create_directory(dir.File("sitelist.sync-conflict-20261217-083503-AAAAAAA.txt"));
#ifndef _WIN32
    fs::create_symlink(kStoreFileName,
                       dir.File("sitelist.sync-conflict-20261217-083504-AAAAAAA.txt"));
    ASSERT_EQ(::mkfifo(dir.File("sitelist (conflicted copy 2026-12-17 083505).txt").c_str(), 0600),
              0);
#endif
    // A copy of the list in another folder is another list's.
    fs::create_directory(dir.File("sub"));
    Write(dir.File("sub") / "sitelist.sync-conflict-20261217-083506-AAAAAAA.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FoundPaths(), expected);
}

TEST_F(ConflictCopiesTest, NoListNoFolderToListNoCopies) {
    EXPECT_TRUE(FoundPaths().empty());  // neither the list nor any copy there
    Write(dir.File("sitelist.sync-conflict-20261217-083502-HD2C4H3.txt"));
    EXPECT_EQ(FoundPaths(), std::vector<std::string>{Path(
                                dir.File("sitelist.sync-conflict-20261217-083502-HD2C4H3.txt"))});
    os::seam::Reset();
    os::seam::FailAt(os::seam::Call::list, 1, std::make_error_code(std::errc::permission_denied));
    EXPECT_TRUE(FoundPaths().empty());
    os::seam::Reset();
}

#ifndef _WIN32
// A list reached through a link: its copies lie beside the file that the link names, under
// that file's name.
TEST_F(ConflictCopiesTest, TheCopiesOfALinkedListLieBesideTheFileItNames) {
    const fs::path elsewhere = dir.File("Sync");
    fs::create_directory(elsewhere);
    Write(elsewhere / "passwords.txt");
    fs::create_symlink("Sync/passwords.txt", dir.File(kStoreFileName));
    const char* stamp = ".sync-conflict-20261217-083502-HD2C4H3.txt";
    Write(elsewhere / (std::string("passwords") + stamp));
    Write(elsewhere / (std::string("sitelist") + stamp));  // the link's name is not the file's
    Write(dir.File(std::string("sitelist") + stamp));
    Write(dir.File(std::string("passwords") + stamp));
    EXPECT_EQ(FoundPaths(),
              std::vector<std::string>{Path(elsewhere / (std::string("passwords") + stamp))});
}
#endif

TEST_F(ConflictCopiesTest, ACopyIsReadAsTheListIsAndLeftAsItWas) {
    const fs::path copy = dir.File("sitelist.sync-conflict-20261217-083502-HD2C4H3.txt");
    const std::string bytes = "b.com\r\nbu\r\nbp\r\na.com note\nau\nap\nb.com\r\nbu\r\nbp\r\n";
    Write(copy, bytes);
    fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto time = fs::last_write_time(copy);
    EntryList entries;
    const CopyRead read = ReadConflictCopy(Found(copy), entries);
    EXPECT_TRUE(read.whole);
    EXPECT_EQ(read.stat.size, bytes.size());
    ASSERT_EQ(entries.GetRowCount(), 3);
    EXPECT_EQ(entries.RowText(0), "a.com note");
    EXPECT_EQ(entries.RowText(1), "b.com");
    EXPECT_EQ(entries.RowText(2), "b.com");
    EXPECT_EQ(entries.RowPassword(2), "bp");
    EXPECT_EQ(test::ReadBytes(copy), bytes);
    EXPECT_EQ(fs::last_write_time(copy), time);
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{copy.filename().string()});
}

TEST_F(ConflictCopiesTest, ACopyThatTheReadCannotTakeWholeSaysSo) {
    const struct {
        const char* name;
        std::string bytes;
        CopyGap gap;  // which one it says
    } cases[] = {
        {"records after an empty line", "a.com\r\nau\r\nap\r\n\r\nb.com\r\nbu\r\nbp\r\n",
         CopyGap::unread},
        {"a NUL", std::string("a.com\r\nau\r\nap\0x\r\n", 17), CopyGap::cutText},
        {"two accounts", "a.com\r\nau\r\nap\r\na.com\r\nother\r\nap\r\n", CopyGap::twoAccounts},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "a\0.\0c\0\r\0\n\0",
                     12),
         CopyGap::utf16},
    };
    const fs::path copy = dir.File("sitelist (conflicted copy 2026-12-17 083502).txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(copy, c.bytes);
        EntryList entries;
        const CopyRead read = ReadConflictCopy(Found(copy), entries);
        EXPECT_FALSE(read.whole);
        EXPECT_EQ(read.gap, c.gap);
        EXPECT_EQ(test::ReadBytes(copy), c.bytes);
    }
}

TEST_F(ConflictCopiesTest, ACopyThatCannotBeOpenedFailsWithItsPathAndNothingIsMade) {
    const std::string copy = Path(dir.File("sitelist (Jane's conflicted copy 2026-12-17).txt"));
    EntryList entries;
    try {
        ReadConflictCopy({copy, {}, {}}, entries);
        ADD_FAILURE() << "no failure";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), copy);
    }
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(entries.GetRowCount(), 0);
}

// A file under a copy's name larger than any copy of the list is refused before a byte of it is
// read; one of the bound's size is read. The files are sparse past their first bytes: a UTF-16
// mark and three line ends, so that a read ends after its first record.
TEST_F(ConflictCopiesTest, ACopyLargerThanTheBoundIsRefusedUnread) {
    constexpr std::uint64_t kMiB = 1 << 20;
    constexpr std::uint64_t kFloor = kCopySizeBound.atLeast;
    const std::uint64_t small = std::string_view("a.com\r\nau\r\nap\r\n").size();
    const struct {
        const char* name;
        bool list;
        std::uint64_t listSize, copySize;
        bool refused;
    } cases[] = {
        {"beside a small list, a byte over the least bound", true, small, kFloor + 1, true},
        {"beside a small list, the least bound", true, small, kFloor, false},
        {"beside no list, a byte over the least bound", false, 0, kFloor + 1, true},
        {"beside a list of 5 MiB, a byte over 16 times it", true, 5 * kMiB, 80 * kMiB + 1, true},
        {"beside a list of 5 MiB, 16 times it", true, 5 * kMiB, 80 * kMiB, false},
        {"beside a list of 5 MiB, a byte over the least bound", true, 5 * kMiB, kFloor + 1, false},
    };
    const fs::path list = dir.File(kStoreFileName);
    const fs::path copy = dir.File("sitelist.sync-conflict-20261217-083502-HD2C4H3.txt");
    const std::string begins("\xFF\xFE\n\n\n", 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(list);
        if (c.list) {
            Write(list);
            fs::resize_file(list, c.listSize);
        }
        Write(copy, begins);
        fs::resize_file(copy, c.copySize);
        const ConflictCopy found = Found(copy);
        EntryList entries;
        os::seam::Reset();  // from here the seam records the calls
        const CopyRead read = ReadConflictCopy(found, entries);
        const std::vector<os::seam::Call> calls = os::seam::Calls();
        os::seam::Reset();
        EXPECT_EQ(read.refused, c.refused ? CopyRefusal::tooLarge : CopyRefusal::none);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), os::seam::Call::read) == 0, c.refused);
        EXPECT_FALSE(read.whole);  // read, it is UTF-16
        EXPECT_EQ(entries.GetRowCount(), 0);
        EXPECT_EQ(fs::file_size(copy), c.copySize);
        std::string head(begins.size(), '\0');
        std::ifstream(copy, std::ios::binary).read(head.data(), begins.size());
        EXPECT_EQ(head, begins);
    }
}

// An entry as a list holds it: text, user name, password, one per row.
struct Row {
    std::string text, user, password;
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << '{' << r.text << ", " << r.user << ", " << r.password << '}';
}

void Fill(EntryList& list, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        list.InsertRow(r.text);
        list.userNames[r.text] = r.user;
        list.passwords[r.text] = r.password;
    }
}

std::vector<Row> RowsOf(const EntryList& list) {
    std::vector<Row> rows;
    for (int i = 0; i < list.GetRowCount(); ++i) {
        rows.push_back({std::string(list.RowText(i)), std::string(list.RowUserName(i)),
                        std::string(list.RowPassword(i))});
    }
    return rows;
}

TEST(MergeCopyTest, TheCopysEntriesJoinTheListAndConflictingPairsBecomeMarkedRows) {
    constexpr char kMark[] = "(conflict 2026-12-17 10:15)";
    const std::string marked = std::string(" ") + kMark;
    const struct {
        const char* name;
        std::vector<Row> list, copy, merged;
        int added, conflicts;
    } cases[] = {
        {"the same entries", {{"a", "u", "p"}}, {{"a", "u", "p"}}, {{"a", "u", "p"}}, 0, 0},
        {"an entry only the copy holds, with its rows",
         {{"a", "u", "p"}},
         {{"b", "v", "q"}, {"b", "v", "q"}, {"a", "u", "p"}},
         {{"a", "u", "p"}, {"b", "v", "q"}, {"b", "v", "q"}},
         1,
         0},
        {"an entry only the list holds stays", {{"a", "u", "p"}}, {}, {{"a", "u", "p"}}, 0, 0},
        {"the same pair, other row counts: the list's",
         {{"a", "u", "p"}},
         {{"a", "u", "p"}, {"a", "u", "p"}},
         {{"a", "u", "p"}},
         0,
         0},
        {"another password",
         {{"a", "u", "p"}, {"a", "u", "p"}},
         {{"a", "u", "other"}, {"a", "u", "other"}},
         {{"a", "u", "p"}, {"a", "u", "p"}, {"a" + marked, "u", "other"}},
         0,
         1},
        {"another user name",
         {{"a", "u", "p"}},
         {{"a", "w", "p"}},
         {{"a", "u", "p"}, {"a" + marked, "w", "p"}},
         0,
         1},
        {"the marked row there already with the copy's pair",
         {{"a", "u", "p"}, {"a" + marked, "u", "other"}},
         {{"a", "u", "other"}},
         {{"a", "u", "p"}, {"a" + marked, "u", "other"}},
         0,
         0},
        {"the marked row there with a third pair: a count",
         {{"a", "u", "p"}, {"a" + marked, "u", "third"}},
         {{"a", "u", "other"}},
         {{"a", "u", "p"},
          {"a" + marked, "u", "third"},
          {"a (conflict 2026-12-17 10:15 2)", "u", "other"}},
         0,
         1},
        {"letter-case twins are two texts",
         {{"a.com", "u", "p"}},
         {{"A.com", "u", "other"}},
         {{"a.com", "u", "p"}, {"A.com", "u", "other"}},
         1,
         0},
        {"bytes that are no UTF-8",
         {{"x\xFF", "u", "p"}},
         {{"x\xFF", "u\xFE", "p"}},
         {{"x\xFF", "u", "p"}, {"x\xFF" + marked, "u\xFE", "p"}},
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collator::SetDefault(Collator::CaseFoldedBytes());
        EntryList list, copy, expected;
        Fill(list, c.list);
        Fill(copy, c.copy);
        Fill(expected, c.merged);  // in InsertRow's order
        ChangeRecord record;
        const MergeCounts counts = MergeCopy(copy, list, record, kMark);
        EXPECT_EQ(RowsOf(list), RowsOf(expected));
        EXPECT_EQ(counts.added, c.added);
        EXPECT_EQ(counts.conflicts, c.conflicts);
        EXPECT_EQ(counts.changed + counts.removed + counts.keptEdits, 0);
        // Each text the merge changed was recorded as the list held it before: none.
        EXPECT_EQ(static_cast<int>(record.Count()), c.added + c.conflicts);
        record.ForEach([&](std::string_view text, const TextVersion& before) {
            EXPECT_EQ(before.rows, 0) << text;
            EXPECT_EQ(VersionOf(list, text).rows > 0, true) << text;
        });
    }
}

// The merge as it went before it took a pass: each text of the copy in turn, straight into the
// list, as the window's commands change it.
MergeCounts MergeRowByRow(const EntryList& copy, EntryList& list, ChangeRecord& record,
                          std::string_view mark) {
    HeldPairs held(list);
    MergeCounts counts;
    for (int first = 0; first < copy.GetRowCount();) {
        const std::string text(copy.RowText(first));
        const TextVersion theirs = VersionAt(copy, first);
        first += theirs.rows;
        if (VersionOf(list, text).rows == 0) {
            if (!ConflictRowOf(text) || !held.Holds(list, text, theirs)) {
                record.Touch(list, text);
                SetVersion(list, text, theirs);
                held.Note(text);
                ++counts.added;
            }
            continue;
        }
        if (held.Holds(list, text, theirs)) {
            continue;
        }
        const std::string place = ConflictPlace(list, text, mark, theirs);
        if (!list.HoldsRow(place)) {
            record.Touch(list, place);
            SetVersion(list, place, {1, theirs.userName, theirs.password});
            held.Note(place);
            ++counts.conflicts;
        }
    }
    return counts;
}

// Texts that collide: letter-case twins, bytes that are no UTF-8, texts that Czech orders
// otherwise than bytes, and conflict rows of two minutes, numbered and not, and of each other.
std::vector<std::string> CollidingTexts() {
    std::vector<std::string> texts;
    for (const std::string base : {"a.com", "A.com", "b.org x", "\xFFz", "ch.cz", "h.cz"}) {
        const std::string first = ConflictText(base, "(conflict 2026-12-17 10:15)", 1);
        for (const std::string& text :
             {base, first, ConflictText(base, "(conflict 2026-12-17 10:15)", 2),
              ConflictText(base, "(conflict 2026-12-17 10:20)", 1),
              ConflictText(first, "(conflict 2026-12-17 10:20)", 1)}) {
            texts.push_back(text);
        }
    }
    return texts;
}

std::map<std::string, TextVersion> RecordedOf(const ChangeRecord& record) {
    std::map<std::string, TextVersion> texts;
    record.ForEach([&](std::string_view text, const TextVersion& v) { texts.emplace(text, v); });
    return texts;
}

// What the maps hold for each of texts, and whether they hold it: rows or none.
std::vector<std::string> PairsOf(EntryList& list, const std::vector<std::string>& texts) {
    std::vector<std::string> pairs;
    for (const std::string& text : texts) {
        const bool user = list.userNames.Contains(text), password = list.passwords.Contains(text);
        pairs.push_back((user ? "+" + list.userNames[text] : "-") + " " +
                        (password ? "+" + list.passwords[text] : "-"));
    }
    return pairs;
}

// Two lists of the texts above, alike, loaded as a file gives them or made as the window's
// commands make them.
class TwinLists {
public:
    explicit TwinLists(unsigned seed) : m_random(seed) {}
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(m_random() % n); }
    const std::string& AnyText() { return m_texts[Below(m_texts.size())]; }
    const std::vector<std::string>& Texts() const { return m_texts; }
    void Fill(EntryList& list, EntryList& twin, bool load) {
        std::vector<Row> rows;
        for (std::size_t n = Below(9); n > 0; --n) {
            rows.push_back({AnyText(), Pair(), Pair()});
        }
        if (!load) {
            lv::Fill(list, rows);
            lv::Fill(twin, rows);
            return;
        }
        EntryList::Loader loader(list), again(twin);
        for (const Row& r : rows) {
            loader.Add(r.text, r.user, r.password);
            again.Add(r.text, r.user, r.password);
        }
        loader.Finish();
        again.Finish();
    }

private:
    std::string Pair() { return std::string(Below(2) ? "u" : "U") + (Below(2) ? "1" : "2"); }
    std::mt19937 m_random;
    const std::vector<std::string> m_texts = CollidingTexts();
};

// The merge in one pass gives what a text at a time gave: the rows, the pairs that no row shows,
// the counts and the record, two copies in turn, into lists loaded or made by the window's
// commands, in the copy's collation or in another; and so after every row is deleted.
TEST(MergeCopyTest, InOnePassAsATextAtATime) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string before = previous != nullptr ? previous : "C";
    // scripts/deps.sh makes the locale; without it the rounds of another collation use bytes.
    const bool czech = std::setlocale(LC_ALL, "cs_CZ.UTF-8") != nullptr;
    const std::unique_ptr<Collator> other = Collator::CurrentLocale();
    if (czech) {
        EXPECT_LT(other->Compare("h.cz", "ch.cz"), 0);
    }
    TwinLists lists(5);
    for (int round = 0; round < 240; ++round) {
        SCOPED_TRACE(round);
        const Collator& order = round % 4 == 3 ? *other : Collator::CaseFoldedBytes();
        EntryList list(order), expected(order);
        lists.Fill(list, expected, round % 2 == 0);
        if (round % 3 == 0) {  // a pair that no row shows, as the maps may keep one
            const std::string& text = lists.AnyText();
            if (!list.HoldsRow(text)) {
                list.passwords[text] = expected.passwords[text] = "kept";
            }
        }
        ChangeRecord record, expectedRecord;
        for (const char* mark : {"(conflict 2026-12-17 10:15)", "(conflict 2026-12-17 10:20)"}) {
            EntryList copy(Collator::CaseFoldedBytes()), twin(Collator::CaseFoldedBytes());
            lists.Fill(copy, twin, true);
            // The start hands the merge the copy itself, whose entries the list may take.
            const MergeCounts counts = round % 3 == 1
                                           ? MergeCopy(twin, list, record, mark)
                                           : MergeCopy(std::move(twin), list, record, mark);
            const MergeCounts want = MergeRowByRow(copy, expected, expectedRecord, mark);
            EXPECT_EQ(counts.added, want.added);
            EXPECT_EQ(counts.conflicts, want.conflicts);
        }
        EXPECT_EQ(RowsOf(list), RowsOf(expected));
        EXPECT_EQ(RecordedOf(record), RecordedOf(expectedRecord));
        EXPECT_EQ(PairsOf(list, lists.Texts()), PairsOf(expected, lists.Texts()));
        while (list.GetRowCount() > 0 && expected.GetRowCount() > 0) {
            list.DeleteRow(0);
            expected.DeleteRow(0);
        }
        EXPECT_EQ(PairsOf(list, lists.Texts()), PairsOf(expected, lists.Texts()));
    }
    std::setlocale(LC_ALL, before.c_str());
}

// Handed the copy itself, the merge gives what it gives with a copy that stays, whether the list
// takes the copy's entries or copies them: the copy is left empty, and the list outlives it.
TEST(MergeCopyTest, TheCopyItselfIsLeftEmptyAndTheListOutlivesIt) {
    constexpr char kMark[] = "(conflict 2026-12-17 10:15)";
    const std::string longName(70000, 'u');  // a pair too long to pack stays with the maps
    const std::vector<Row> copyRows = {{"a", "u", "copy"},
                                       {"n1", "v", "q"},
                                       {"n1", "v", "q"},
                                       {"n2", longName, "q"},
                                       {"n3", "w", std::string(70000, 'p')},
                                       {"n4", "x", "r"}};
    const auto make = [](EntryList& list, const std::vector<Row>& rows, bool load) {
        if (!load) {
            Fill(list, rows);
            return;
        }
        EntryList::Loader loader(list);
        for (const Row& r : rows) {
            loader.Add(r.text, r.user, r.password);
        }
        loader.Finish();
    };
    const struct {
        const char* name;
        std::vector<Row> list;
    } cases[] = {
        {"most of the copy is new", {{"a", "u", "p"}}},
        {"most of the copy is held", {{"a", "u", "p"}, {"n1", "v", "q"}, {"n3", "w", "p"}}},
    };
    for (const auto& c : cases) {
        for (const bool load : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (load ? ", loaded" : ", made"));
            EntryList list(Collator::CaseFoldedBytes()), expected(Collator::CaseFoldedBytes());
            make(list, c.list, load);
            make(expected, c.list, load);
            list.passwords["n4"] = expected.passwords["n4"] = "kept";  // no row shows it
            auto copy = std::make_unique<EntryList>(Collator::CaseFoldedBytes());
            EntryList same(Collator::CaseFoldedBytes());
            make(*copy, copyRows, load);
            make(same, copyRows, load);
            copy->passwords["z"] = same.passwords["z"] = "only a pair";
            ChangeRecord record, expectedRecord;
            const MergeCounts counts = MergeCopy(std::move(*copy), list, record, kMark);
            const MergeCounts want = MergeCopy(same, expected, expectedRecord, kMark);
            EXPECT_EQ(copy->GetRowCount(), 0);
            EXPECT_FALSE(copy->passwords.Contains("z"));
            EXPECT_FALSE(copy->userNames.Contains("n2"));
            copy.reset();
            EXPECT_EQ(counts.added, want.added);
            EXPECT_EQ(counts.conflicts, want.conflicts);
            EXPECT_EQ(RowsOf(list), RowsOf(expected));
            EXPECT_EQ(RecordedOf(record), RecordedOf(expectedRecord));
            EntryList swapped(Collator::CaseFoldedBytes());
            swapped.Swap(list);
            while (swapped.GetRowCount() > 0 && expected.GetRowCount() > 0) {
                EXPECT_EQ(swapped.RowUserName(0), expected.RowUserName(0));
                swapped.DeleteRow(0);
                expected.DeleteRow(0);
            }
            EXPECT_EQ(swapped.passwords["n4"], expected.passwords["n4"]);
        }
    }
}

}  // namespace
}  // namespace lv
