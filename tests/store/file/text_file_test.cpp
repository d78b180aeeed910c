// The store file's format, on real files: what a file loads as, and what the next save
// writes; text that a save would cut, and lists that begin as UTF-16 does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "store/file/file_error.h"
#include "store/file/store.h"
#include "store/file/text_file.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

namespace lv {
namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif
namespace fs = std::filesystem;
using test::kOldBytes;

using Row = std::tuple<std::string, std::string, std::string>;

struct FormatCase {
    const char* name;
    std::string file;
    std::vector<Row> rows;  // in list order
    std::string saved;      // the file after the next save
    bool unread = false;    // records past the end of the list
};

std::string S(const char* bytes, std::size_t n) { return std::string(bytes, n); }

const std::vector<FormatCase>& Cases() {
    static const std::vector<FormatCase> cases = {
        {"Empty", "", {}, ""},
        {"CrLf",
         "b.com\r\nbu\r\nbp\r\na.com\r\nau\r\nap\r\n",
         {{"a.com", "au", "ap"}, {"b.com", "bu", "bp"}},
         "a.com\r\nau\r\nap\r\nb.com\r\nbu\r\nbp\r\n"},
        {"LoneLf", "a.com\nau\nap\n", {{"a.com", "au", "ap"}}, "a.com\r\nau\r\nap\r\n"},
        {"LoneCrIsText", "a\rb\rc\r", {{"a\rb\rc\r", "", ""}}, "a\rb\rc\r\r\n\r\n\r\n"},
        {"LastLineWithoutEnd", "a.com\r\nu\r\np", {{"a.com", "u", "p"}}, "a.com\r\nu\r\np\r\n"},
        {"EndsAfterUrl", "a.com\r\n", {{"a.com", "", ""}}, "a.com\r\n\r\n\r\n"},
        {"EmptyUserAndPassword", "a\r\n\r\n\r\n", {{"a", "", ""}}, "a\r\n\r\n\r\n"},
        {"EmptyFirstLine", "\r\na\r\nu\r\np\r\n", {}, "", true},
        {"EmptyUrlEndsTheList",
         "a\r\nu\r\np\r\n\r\nb\r\nv\r\nq\r\n",
         {{"a", "u", "p"}},
         "a\r\nu\r\np\r\n",
         true},
        {"TrailingEmptyLinesAreNoContent",
         "a\r\nu\r\np\r\n\r\n\r\n\n",
         {{"a", "u", "p"}},
         "a\r\nu\r\np\r\n"},
        {"SubEndsTheFile",
         "a\r\nu\r\np\x1A"
         "b\r\nv\r\nq\r\n",
         {{"a", "u", "p"}},
         "a\r\nu\r\np\r\n",
         true},
        {"SubCutsARecord", "a\r\nu\x1A\r\n", {{"a", "u", ""}}, "a\r\nu\r\n\r\n"},
        {"LoneSubAtTheEnd", "a\r\nu\r\np\r\n\x1A", {{"a", "u", "p"}}, "a\r\nu\r\np\r\n"},
        {"NulEndsTheLineText", S("a\0xyz\r\nu\r\np\r\n", 14), {{"a", "u", "p"}}, "a\r\nu\r\np\r\n"},
        {"NulsInTwoRecordsOfThree",
         S("a\0x\r\nu\r\np\r\nb\r\nv\0y\r\nq\r\nc\r\nw\r\nr\r\n", 31),
         {{"a", "u", "p"}, {"b", "v", "q"}, {"c", "w", "r"}},
         "a\r\nu\r\np\r\nb\r\nv\r\nq\r\nc\r\nw\r\nr\r\n"},
        {"NulAndCrBeforeIt",
         S("a\r\0zz\r\nu\r\np\r\n", 14),
         {{"a\r", "u", "p"}},
         "a\r\r\nu\r\np\r\n"},
        {"RepeatedUrlTakesTheLastPair",
         "x\r\nu1\r\np1\r\nx\r\nu2\r\np2\r\n",
         {{"x", "u2", "p2"}, {"x", "u2", "p2"}},
         "x\r\nu2\r\np2\r\nx\r\nu2\r\np2\r\n"},
        {"BlanksAndCommentsBelongToTheText",
         " a.com  note \r\n u \r\n\tp\r\n",
         {{" a.com  note ", " u ", "\tp"}},
         " a.com  note \r\n u \r\n\tp\r\n"},
        {"HighBytesAsTheyStand",
         "\xe9t\xe9.fr\r\n\xff\r\n\x80\r\n",
         {{"\xe9t\xe9.fr", "\xff", "\x80"}},
         "\xe9t\xe9.fr\r\n\xff\r\n\x80\r\n"},
    };
    return cases;
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    test::TempDir dir;
};

TEST_P(FormatTest, LoadsAndSavesAsTheFormatSays) {
    const FormatCase& c = GetParam();
    test::WriteBytes(dir.File(kStoreFileName), c.file);
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    std::vector<Row> rows;
    for (int i = 0; i < list.GetRowCount(); ++i) {
        rows.emplace_back(list.RowText(i), list.RowUserName(i), list.RowPassword(i));
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(file.HasUnreadContent(), c.unread);
    EXPECT_FALSE(file.LoadFailed());

    SaveStore(list, file);
    EXPECT_EQ(test::ReadBytes(dir.File(kStoreFileName)), c.saved);

    // What the program wrote comes back unchanged.
    EntryList again;
    StoreFile file2;
    LoadStore(again, file2);
    ASSERT_EQ(again.GetRowCount(), list.GetRowCount());
    for (int i = 0; i < again.GetRowCount(); ++i) {
        EXPECT_EQ(again.RowText(i), list.RowText(i));
        EXPECT_EQ(again.RowUserName(i), list.RowUserName(i));
        EXPECT_EQ(again.RowPassword(i), list.RowPassword(i));
    }
    SaveStore(again, file2);
    EXPECT_EQ(test::ReadBytes(dir.File(kStoreFileName)), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Files, FormatTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A list in the current folder, read and written through the store as the program does.
class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    fs::path Store() const { return dir.File(kStoreFileName); }
    test::TempDir dir;
};

struct CutCase {
    const char* name;
    std::string bytes;
    bool cut;
};

class CutTextTest : public TextFileTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutTextTest, TextThatASaveWouldCutIsNoticed) {
    test::WriteBytes(Store(), GetParam().bytes);
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_EQ(file.HasCutText(), GetParam().cut);
    SaveStore(list, file);
    EXPECT_FALSE(file.HasCutText());  // what is there now is what was saved
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutTextTest,
    ::testing::Values(CutCase{"Plain", kOldBytes, false},
                      CutCase{"NulInAPassword", std::string("a\r\nu\r\np\0q\r\n", 11), true},
                      CutCase{"NulInAUrl", std::string("a\0b\r\nu\r\np\r\n", 11), true},
                      CutCase{"ByteOrderMarkOfUtf8",
                              "\xEF\xBB\xBF"
                              "a\r\nu\r\np\r\n",
                              false},
                      CutCase{"HighBytesLater", "a\r\n\xFF\xFE\r\np\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Notepad's "Unicode" and PowerShell 5's ">": read as bytes, a row of garbage that a save
// would cut to a few bytes.
TEST_F(TextFileTest, AFileSavedAsUtf16IsAFailedLoadThatLeavesItAsItIs) {
    const std::string files[] = {
        std::string("\xFF\xFE"
                    "a\0.\0c\0o\0m\0\r\0\n\0u\0\r\0\n\0p\0\r\0\n\0",
                    26),
        std::string("\xFE\xFF\0a\0.\0c\0o\0m\0\r\0\n\0u\0\r\0\n\0p\0\r\0\n", 26),
        "\xFF\xFE",
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        test::WriteBytes(Store(), bytes);
        EntryList list;
        StoreFile file;
        try {
            LoadStore(list, file);
            ADD_FAILURE() << "the load took it";
        } catch (const FileError& e) {
            EXPECT_EQ(e.cause(), FileError::Cause::unicodeText);
            const std::string text = e.what();
            EXPECT_EQ(text.find(StoreFile::Path() + " is saved as Unicode"), 0u);
            // Its advice names an editor of the system that the user is on.
            EXPECT_EQ(text.find("Notepad") != std::string::npos, kWindows) << text;
        }
        EXPECT_TRUE(file.LoadFailed());
        EXPECT_EQ(list.GetRowCount(), 0);
        EXPECT_EQ(test::ReadBytes(Store()), bytes);
    }
}

// The same two bytes at the start of a list's first address: the saved file begins as UTF-16
// does, and must still load.
TEST_F(TextFileTest, AListWhoseFirstAddressBeginsAsAByteOrderMarkLoadsAgain) {
    for (const char* first : {"\xFF\xFE", "\xFE\xFF.example"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(first)));
        test::WriteBytes(Store(),
                         std::string("\xFF\xFF.com\r\nu\r\np\r\n") + first + "\r\nv\r\nq\r\n");
        EntryList list;
        StoreFile file;
        LoadStore(list, file);
        SaveStore(list, file);
        ASSERT_EQ(test::ReadBytes(Store()).find(first), 0u);  // the sort puts it first
        EntryList again;
        StoreFile file2;
        LoadStore(again, file2);
        ASSERT_EQ(again.GetRowCount(), 2);
        EXPECT_EQ(again.RowText(0), first);
        EXPECT_EQ(again.RowPassword(0), "q");
    }
}

TEST(LongLineTest, LinesOfAnyLengthLoadWholeAcrossBufferEnds) {
    Collator::SetDefault(Collator::CaseFoldedBytes());
    test::TempDir dir;
    struct Lengths {
        std::size_t url, userName, password;
    };
    // Around the reader's buffer, with a CR LF split across two reads; past what an entry keeps
    // inline, for a pair and for a URL.
    for (const Lengths lengths :
         {Lengths{5000, 4, 4}, Lengths{(1 << 20) - 1, 4, 4}, Lengths{3 << 20, 4, 4},
          Lengths{8, 65535, 65536}, Lengths{8, 70000, 3}, Lengths{17 << 20, 1, 1 << 20}}) {
        const std::string url(lengths.url, 'u'), userName(lengths.userName, 'n'),
            password(lengths.password, 'p');
        const std::string bytes =
            "short\r\nn\r\np\r\n" + url + "\r\n" + userName + "\r\n" + password + "\r\n";
        test::WriteBytes(dir.File(kStoreFileName), bytes);
        EntryList list;
        StoreFile file;
        LoadStore(list, file);
        ASSERT_EQ(list.GetRowCount(), 2) << lengths.url;
        const int row = list.FindRow(url);
        ASSERT_NE(row, kNoRow) << lengths.url;
        EXPECT_EQ(list.RowText(row), url);
        EXPECT_EQ(list.RowUserName(row), userName);
        EXPECT_EQ(list.RowPassword(row), password);
        EXPECT_EQ(list.RowPassword(list.FindRow("short")), "p");
        SaveStore(list, file);
        EXPECT_EQ(test::ReadBytes(dir.File(kStoreFileName)), bytes) << lengths.url;
    }
}

// The count that tells an unchanged list by its size agrees with what the writer puts out.
TEST(TextWriterTest, SizeWrittenIsWhatWriteStringWrites) {
    const std::string texts[] = {"",     "abc",     "\n",
                                 "a\nb", "\n\nx\n", std::string(70000, 'y') + "\n"};
    TextWriter nowhere;
    std::uint64_t counted = 0;
    for (const std::string& text : texts) {
        nowhere.WriteString(text);
        counted += TextWriter::SizeWritten(text);
    }
    nowhere.Flush();
    EXPECT_EQ(nowhere.Size(), counted);
}

}  // namespace
}  // namespace lv
