// Load and save: what the store does with the file beyond its format.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "store/file/file_error.h"
#include "store/file/store.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs LoadStore, SaveStore and ReadStoreAgain on a real file in a temporary directory and checks
// the bytes on disk along with what StoreFile remembers of them. A load or a save sets the state
// that ChangedOnDisk and WouldRewriteSame compare the file with, so most tests load first, then
// change the list or the file, and only then ask or save. The collator is set before each test
// because the order of the rows, and so of the saved bytes, depends on it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    fs::path StorePath() const { return dir.File(kStoreFileName); }
    std::size_t FilesInDir() const {
        // Counts from the directory's first entry to the default iterator, which marks the end.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), {}));
    }
    test::TempDir dir;
};

TEST_F(StoreTest, AMissingFileIsCreatedEmptyAndAnEmptyListSavesEmpty) {
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    ASSERT_TRUE(fs::exists(StorePath()));
    EXPECT_EQ(fs::file_size(StorePath()), 0u);
#ifndef _WIN32
    EXPECT_EQ(fs::status(StorePath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);  // it holds passwords
#endif
    SaveStore(list, file);
    EXPECT_EQ(test::ReadBytes(StorePath()), "");
    EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left behind
}

TEST_F(StoreTest, SavedListHasThreeCrLfLinesPerRowInListOrder) {
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    // Inserted out of order on purpose. Case folding puts MM.org between aa.com and zz.com; by
    // plain byte value the capitals would come first.
    for (const char* url : {"zz.com", "aa.com note", "MM.org"}) {
        list.InsertRow(url);
        list.userNames[url] = std::string("u-") + url;
        list.passwords[url] = std::string("p-") + url;
    }
    // A row with no user name or password still takes three lines, the last two empty, so that the
    // next record starts where a load expects it.
    list.InsertRow("no pair");
    SaveStore(list, file);
    EXPECT_EQ(test::ReadBytes(StorePath()),
              "aa.com note\r\nu-aa.com note\r\np-aa.com note\r\n"
              "MM.org\r\nu-MM.org\r\np-MM.org\r\n"
              "no pair\r\n\r\n\r\n"
              "zz.com\r\nu-zz.com\r\np-zz.com\r\n");
}

TEST_F(StoreTest, MessagesCarryTheFullPathOfTheFileInTheCurrentDirectory) {
    // Path() is built from the current directory, so this holds only while that is the test's own
    // directory.
    EXPECT_EQ(fs::path(StoreFile::Path()), StorePath());
    const FileError error(FileError::Cause::diskFull, StoreFile::Path());
    EXPECT_EQ(std::string(error.what()), "Disk full while accessing " + StoreFile::Path() + ".");
    EXPECT_EQ(std::string(FileError(FileError::Cause::generic, "C:\\x.txt").what()),
              "An unknown error occurred while accessing C:\\x.txt.");
}

TEST_F(StoreTest, CanStoreTextRefusesWhatWouldSplitOrCutTheFile) {
    EXPECT_TRUE(CanStoreText(""));
    // A lone CR, blanks and high bytes are plain text to the format.
    EXPECT_TRUE(CanStoreText("a\rb \t\xff"));
    // A line feed would begin a new line inside a record of three and shift all that follows.
    EXPECT_FALSE(CanStoreText("a\nb"));
    // The byte 0x1A ends the list when the file is loaded, so the rest would be lost.
    EXPECT_FALSE(CanStoreText("a\x1A"));
}

TEST_F(StoreTest, ChangedOnDiskSeesAnotherWriterButNotATouch) {
    test::WriteBytes(StorePath(), "a\r\nu\r\np\r\n");
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_FALSE(file.ChangedOnDisk());

    // Same bytes written again: a new time, the same content.
    test::WriteBytes(StorePath(), "a\r\nu\r\np\r\n");
    // The time is moved ahead by hand, as two writes close together could otherwise carry the same
    // one.
    fs::last_write_time(StorePath(), fs::last_write_time(StorePath()) + std::chrono::seconds(5));
    EXPECT_FALSE(file.ChangedOnDisk());

    // With the size equal, only the content can tell this file from the one loaded.
    test::WriteBytes(StorePath(), "a\r\nu\r\nq\r\n");  // same size, other bytes
    fs::last_write_time(StorePath(), fs::last_write_time(StorePath()) + std::chrono::seconds(9));
    EXPECT_TRUE(file.ChangedOnDisk());

    // A save that is held back does not throw: it returns with the mark set and the file as the
    // other writer left it, so a caller has to ask SaveHeldBack.
    SaveStore(list, file);  // not over another's writing unless the user accepted it
    EXPECT_TRUE(file.SaveHeldBack());
    EXPECT_EQ(test::ReadBytes(StorePath()), "a\r\nu\r\nq\r\n");
    // Accepting makes the bytes now on disk the reference and leaves the list alone, so the next
    // save puts the list's p over the other writer's q.
    file.AcceptDiskState();
    EXPECT_FALSE(file.ChangedOnDisk());
    SaveStore(list, file);  // a save makes its own bytes the reference
    EXPECT_FALSE(file.SaveHeldBack());
    EXPECT_EQ(test::ReadBytes(StorePath()), "a\r\nu\r\np\r\n");
    EXPECT_FALSE(file.ChangedOnDisk());
    fs::remove(StorePath());
    // A file that is gone counts as changed too.
    EXPECT_TRUE(file.ChangedOnDisk());
}

// The exit's look at another copy's list: a missing file stays missing.
TEST_F(StoreTest, ReadingTheFileAgainMakesNoFileAndTakesTheOneThereAsTheSavesReference) {
    EntryList list;
    StoreFile file;
    // Returns false for a missing file, where LoadStore would create one.
    EXPECT_FALSE(ReadStoreAgain(list, file));
    EXPECT_FALSE(fs::exists(StorePath()));
    EXPECT_EQ(list.GetRowCount(), 0);

    // The records stand out of order, and one line follows the empty line that ends the list: two
    // rows are expected, a before b, and the last line counts as unread.
    test::WriteBytes(StorePath(), "b\r\nu\r\np\r\na\r\nu2\r\np2\r\n\r\nhidden\r\n");
    ASSERT_TRUE(ReadStoreAgain(list, file));
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.RowText(0), "a");
    EXPECT_EQ(list.RowPassword(0), "p2");
    EXPECT_TRUE(file.HasUnreadContent());  // the questions are about this file now
    EXPECT_FALSE(file.ChangedOnDisk());
    // Goes through because the read above took this file as the reference. The unread line is not
    // written back.
    SaveStore(list, file);
    EXPECT_FALSE(file.SaveHeldBack());
    EXPECT_EQ(test::ReadBytes(StorePath()), "a\r\nu2\r\np2\r\nb\r\nu\r\np\r\n");

    // Two bytes of mark and three characters of two bytes each make 8; the length is given because
    // the text holds NULs. The literal is split since the letter a is a hex digit and would join
    // the escape before it.
    test::WriteBytes(StorePath(), std::string("\xFF\xFE"
                                              "a\0\r\0\n\0",
                                              8));
    EntryList unicode;
    EXPECT_THROW(ReadStoreAgain(unicode, file), FileError);
    EXPECT_EQ(unicode.GetRowCount(), 0);
}

TEST_F(StoreTest, ASaveClearsTheUnreadContentMark) {
    // The record after the empty line is not loaded, so the save writes only the first, and
    // nothing unread is left in the file.
    test::WriteBytes(StorePath(), "a\r\nu\r\np\r\n\r\nb\r\n");
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_TRUE(file.HasUnreadContent());
    SaveStore(list, file);
    EXPECT_FALSE(file.HasUnreadContent());
}

// Nothing to write: the save would give the file's own bytes, and the file still holds them.
TEST_F(StoreTest, WouldRewriteSameOnlyForTheFileAsItsOwnSaveWritesIt) {
    // In list order, with CR LF throughout and three lines for each record, the second with an
    // empty pair: just what a save of these rows writes. The cases that expect false each depart
    // from it in one way.
    const std::string own = "a\r\nu\r\np\r\nb\r\n\r\n\r\n";
    const struct {
        const char* name;
        std::string file;
        std::function<void()> meanwhile;  // what happens to the file after the load
        bool same;
    } cases[] = {
        {"as saved", own, [] {}, true},
        {"an empty file", "", [] {}, true},
        {"written again with the same bytes", own,
         [&] {
             test::WriteBytes(StorePath(), own);
             fs::last_write_time(StorePath(), fs::last_write_time(StorePath()) + 5s);
         },
         true},
        {"rewritten by another, as long", own,
         [&] {
             test::WriteBytes(StorePath(), "a\r\nu\r\nq\r\nb\r\n\r\n\r\n");
             fs::last_write_time(StorePath(), fs::last_write_time(StorePath()) + 5s);
         },
         false},
        {"removed", own, [&] { fs::remove(StorePath()); }, false},
        {"LF line ends", "a\nu\np\nb\n\n\n", [] {}, false},
        {"no line end at the end", "a\r\nu\r\np\r\nb\r\n\r\n", [] {}, false},
        {"out of order", "b\r\n\r\n\r\na\r\nu\r\np\r\n", [] {}, false},
        {"records after an empty line", own + "\r\nc\r\n\r\n\r\n", [] {}, false},
        {"an end-of-file mark", own + "\x1A", [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the file anew for each case, which also brings it back after the case that
        // removes it.
        test::WriteBytes(StorePath(), c.file);
        EntryList list;
        StoreFile file;
        LoadStore(list, file);
        // Runs between the load and the question, so the answer has to take in the file as it is
        // now, not only as it was loaded.
        c.meanwhile();
        EXPECT_EQ(WouldRewriteSame(list, file), c.same);
    }
    // A list that a save just wrote, as long as nothing changes it.
    EntryList list;
    StoreFile file;
    // Loads what the last case left on disk: the rows a and b, with an end-of-file mark after
    // them.
    LoadStore(list, file);
    list.InsertRow("c");
    EXPECT_FALSE(WouldRewriteSame(list, file));
    SaveStore(list, file);
    EXPECT_TRUE(WouldRewriteSame(list, file));
    // A new password alone, with no row added or removed, is enough to make the list differ from
    // the file.
    list.passwords["c"] = "x";
    EXPECT_FALSE(WouldRewriteSame(list, file));
}

// Addresses with two accounts (a list edited by hand, or two lists joined): the rows share
// the later pair, and the load names each address and keeps each earlier pair that a save of
// the rows would drop, in row order and, under one address, in file order.
TEST_F(StoreTest, RecordsOfOneAddressWithDifferentPairsAreNamed) {
    const std::string longPassword(70000, 'x');  // too long to pack beside its entry
    using Names = std::vector<std::string>;
    using Accounts = std::vector<EarlierAccount>;
    // For three accounts u1, u2, u3 under one address, the rows show u3, so u1 and u2 are the
    // earlier ones. When the file holds u2, u1, u2, the rows show u2 and only u1 would be lost.
    // Addresses are compared byte for byte here, although the collator sorts a and A together.
    const struct {
        const char* name;
        std::string bytes;
        Names named;
        Accounts earlier;
    } cases[] = {
        {"other user and password",
         "a\r\nu1\r\np1\r\nb\r\nu\r\np\r\na\r\nu2\r\np2\r\n",
         {"a"},
         {{"a", "u1", "p1"}}},
        {"other password only", "a\r\nu\r\np1\r\na\r\nu\r\np2\r\n", {"a"}, {{"a", "u", "p1"}}},
        {"other user only", "a\r\nu1\r\np\r\na\r\nu2\r\np\r\n", {"a"}, {{"a", "u1", "p"}}},
        {"a long password",
         "a\r\nu\r\n" + longPassword + "\r\na\r\nu\r\np\r\n",
         {"a"},
         {{"a", "u", longPassword}}},
        {"the same pair twice", "a\r\nu\r\np\r\na\r\nu\r\np\r\n", {}, {}},
        {"letter case makes another address", "a\r\nu1\r\np1\r\nA\r\nu2\r\np2\r\n", {}, {}},
        {"a comment makes another address", "a\r\nu1\r\np1\r\na x\r\nu2\r\np2\r\n", {}, {}},
        {"two addresses twice each, in row order",
         "c\r\n1\r\n1\r\nb\r\n1\r\n1\r\nc\r\n2\r\n2\r\nb\r\n2\r\n2\r\n",
         {"b", "c"},
         {{"b", "1", "1"}, {"c", "1", "1"}}},
        {"three accounts, in file order",
         "a\r\nu1\r\np1\r\nb\r\nu\r\np\r\na\r\nu2\r\np2\r\na\r\nu3\r\np3\r\n",
         {"a"},
         {{"a", "u1", "p1"}, {"a", "u2", "p2"}}},
        {"an earlier pair twice in a row is one account",
         "a\r\nu1\r\np1\r\na\r\nu1\r\np1\r\na\r\nu2\r\np2\r\n",
         {"a"},
         {{"a", "u1", "p1"}}},
        {"an earlier record of the last pair loses nothing",
         "a\r\nu2\r\np2\r\na\r\nu1\r\np1\r\na\r\nu2\r\np2\r\n",
         {"a"},
         {{"a", "u1", "p1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(StorePath(), c.bytes);
        EntryList list;
        StoreFile file;
        LoadStore(list, file);
        EXPECT_EQ(file.AddressesWithTwoAccounts(), c.named);
        EXPECT_EQ(file.EarlierAccounts(), c.earlier);
        // The save writes the later pair for every row, so the file it leaves gives no address two
        // accounts.
        SaveStore(list, file);
        EXPECT_EQ(file.AddressesWithTwoAccounts(), Names{});  // the file holds what the rows show
        EXPECT_EQ(file.EarlierAccounts(), Accounts{});
    }
    // The rows show the later pair.
    test::WriteBytes(StorePath(), cases[0].bytes);
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    // The file holds a, b, a; sorted, the two rows of a come first, at 0 and 1, and b is at 2.
    ASSERT_EQ(list.GetRowCount(), 3);
    for (int row : {0, 1}) {
        EXPECT_EQ(list.RowUserName(row), "u2");
        EXPECT_EQ(list.RowPassword(row), "p2");
    }
}

#ifndef _WIN32
TEST_F(StoreTest, AReplacedFileKeepsItsPermissionBits) {
    test::WriteBytes(StorePath(), "a\r\nu\r\np\r\n");
    // Group read is added because a newly created store has only the owner's bits: a save that
    // gave the file those defaults would fail the last check.
    fs::permissions(StorePath(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    // Gives the save something new to write, so that the file really is replaced.
    list.InsertRow("b");
    SaveStore(list, file);
    EXPECT_EQ(fs::status(StorePath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

}  // namespace
}  // namespace lv
