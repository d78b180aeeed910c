// Each maker's export, a sample file written from its documented columns: the format told by
// the first row, and what the import takes, skips and counts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/exchange/import.h"
#include "store/exchange/import_text.h"
#include "store/file/file_error.h"
#include "support/temp_dir.h"

namespace lv {
namespace {

// Runs the import reader on sample files and on bytes built in the tests, and compares what comes
// back with tables of expected results. Sample files go through ReadImport by path, bytes through
// ReadImportBytes; both give an ImportRead with a refusal, a format, the rows taken, the rows
// skipped and some counters. The six numbers of Counts are filled by position, both in the sample
// table and from the result, so the order of its fields must match in both places.
struct Counts {
    int rows = 0, skipped = 0, notes = 0, oneTimeSecrets = 0, extraFields = 0, notLogins = 0;
    bool operator==(const Counts&) const = default;
};

// Lets a failed EXPECT_EQ on two Counts print labelled numbers instead of raw bytes. It has to
// stay in the namespace of Counts, where the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "rows " << c.rows << ", skipped " << c.skipped << ", notes " << c.notes
               << ", one-time secrets " << c.oneTimeSecrets << ", extra fields " << c.extraFields
               << ", not logins " << c.notLogins;
}

// Reduces a result to its six numbers, so that one comparison covers them all. The casts are
// needed because a braced list does not allow the narrowing from size_t to int.
Counts CountsOf(const ImportRead& read) {
    return {static_cast<int>(read.rows.size()),
            static_cast<int>(read.skipped.size()),
            read.notes,
            read.oneTimeSecrets,
            read.extraFields,
            read.notLogins};
}

struct SampleCase {
    const char* file;
    ImportFormat format;
    Counts counts;
    // A subset, in any order: chromium.csv expects five rows in its counts but names four here. An
    // empty list leaves the row contents unchecked.
    std::vector<ImportedRow> some;  // rows that must be among those read
};

std::vector<SampleCase> Samples() {
    return {
        {"chromium.csv",
         ImportFormat::chromium,
         {5, 0, 1, 0, 0, 0},
         {{"https://example.com/login", "alice", "pa,ss\"word"},
          {"https://example.com/login", "bob", "hunter2"},
          {"https://bank.example/ work account", "carol", ""},
          {"https://notes.example/", "dave", "secret"}}},
        {"chromium_old.csv",
         ImportFormat::chromium,
         {1, 0, 0, 0, 0, 0},
         {{"https://site.example/", "u", "p"}}},
        {"firefox.csv",
         ImportFormat::firefox,
         {2, 1, 0, 0, 0, 0},
         {{"https://www.mozilla.example", "fx", "p,1"}}},
        {"apple.csv",
         ImportFormat::apple,
         {2, 0, 1, 1, 0, 0},
         {{"https://example.com/ example.com (alice)", "alice", "pw1"},
          {"My Router", "admin", "admin"}}},
        {"bitwarden.csv",
         ImportFormat::bitwarden,
         {2, 0, 1, 1, 1, 1},
         {{"twitter.com", "me@example.com", "password123"},
          {"https://bank.example/login My Bank", "john", "pw"}}},
        {"bitwarden_org.csv",
         ImportFormat::bitwarden,
         {1, 0, 0, 0, 0, 1},
         {{"twitter.com", "me@example.com", "password123"}}},
        {"onepassword.csv",
         ImportFormat::onePassword,
         {2, 0, 1, 0, 0, 0},
         {{"https://example.com", "alice", "quote\"d"}, {"Home Wi-Fi", "", "wifi-pass"}}},
        {"lastpass.csv",
         ImportFormat::lastPass,
         {2, 0, 1, 1, 0, 1},
         {{"https://example.com", "alice", "pw"}, {"https://b.example B site", "bob", "pw2"}}},
        {"protonpass.csv",
         ImportFormat::protonPass,
         {2, 0, 0, 1, 0, 1},
         {{"https://proton.example", "me@proton.example", "pw"},
          {"https://other.example", "user1", "pw2"}}},
        {"protonpass_old.csv",
         ImportFormat::protonPass,
         {1, 0, 0, 0, 0, 0},
         {{"https://proton.example", "me@proton.example", "pw"}}},
        {"dashlane.zip",
         ImportFormat::dashlane,
         {2, 0, 1, 1, 0, 0},
         {{"https://service.example", "email@example.com", "p4ss"},
          {"https://title.example/x", "alias", "has , comma"}}},
        {"keepassxc.csv",
         ImportFormat::keePassXc,
         {2, 0, 1, 1, 0, 0},
         {{"https://example.com", "alice", "pw"},
          {"https://bank.example Online banking", "bob", ""}}},
        {"guessed.csv",
         ImportFormat::guessed,
         {1, 0, 0, 0, 1, 0},
         {{"https://g.example", "gina", "pw"}}},
#ifndef _WIN32
        // On Windows what arrives depends on the code page: code_page_import_test.cpp.
        {"code_page.csv", ImportFormat::chromium, {2, 0, 0, 0, 0, 0}, {}},
#endif
    };
}

// LV_IMPORT_SAMPLES is a macro that must give the samples folder as a string, without needing a
// slash at its end.
std::string SamplePath(const char* file) { return std::string(LV_IMPORT_SAMPLES) + "/" + file; }

// True if one row read equals the wanted one in text, user name and password together. Matching
// all three on the same row matters where one address has two accounts, as alice and bob in
// chromium.csv.
bool Holds(const ImportRead& read, const ImportedRow& row) {
    for (const ImportedRow& r : read.rows) {
        if (r.text == row.text && r.userName == row.userName && r.password == row.password) {
            return true;
        }
    }
    return false;
}

TEST(ImportSamples, FormatAndCounts) {
    for (const SampleCase& c : Samples()) {
        SCOPED_TRACE(c.file);
        const ImportRead read = ReadImport(SamplePath(c.file));
        // Checked besides the counts, since a refused file and a wrongly counted one are different
        // failures.
        EXPECT_EQ(read.refusal, ImportRefusal::none);
        EXPECT_EQ(read.format, c.format);
        EXPECT_EQ(CountsOf(read), c.counts);
        for (const ImportedRow& row : c.some) {
            EXPECT_TRUE(Holds(read, row)) << row.text << " / " << row.userName;
        }
    }
}

TEST(ImportSamples, SkippedRowsSayWhereAndWhy) {
    const ImportRead read = ReadImport(SamplePath("firefox.csv"));
    // Stops the test here if the size is wrong, because the lines below index the first element.
    ASSERT_EQ(read.skipped.size(), 1u);
    EXPECT_EQ(read.skipped[0].line, 3);
    EXPECT_EQ(read.skipped[0].name, "https://multi.example");
    EXPECT_EQ(read.skipped[0].reason, SkipReason::lineBreak);
}

TEST(ImportSamples, Refusals) {
    EXPECT_EQ(ReadImport(SamplePath("no_columns.csv")).refusal, ImportRefusal::noColumns);
    EXPECT_EQ(ReadImport(SamplePath("unfinished_quote.csv")).refusal,
              ImportRefusal::unfinishedQuote);
    // A file that can't be opened is an exception, while unusable content comes back as a refusal
    // in the result.
    EXPECT_THROW(ReadImport(SamplePath("missing.csv")), FileError);
}

struct BytesCase {
    const char* name;
    // A std::string, so that NUL bytes can be part of the input. Such cases pass the length: the
    // UTF-16 one is 8 bytes, and without the length it would end after 3, at the first NUL.
    std::string bytes;
    ImportRefusal refusal;
};

TEST(ImportBytes, RefusedWhole) {
    const std::vector<BytesCase> cases = {
        {"empty", "", ImportRefusal::noColumns},
        {"only a byte-order mark", "\xEF\xBB\xBF", ImportRefusal::noColumns},
        {"UTF-16", std::string("\xFF\xFEu\0r\0l\0", 8), ImportRefusal::notText},
        {"not UTF-8", "url,username,password\nhttps://a.example,\xE9t\xE9,p\n",
         ImportRefusal::notText},
        {"a ZIP without credentials.csv", std::string("PK\x03\x04", 4) + "rest",
         ImportRefusal::notText},
        {"columns without a password", "url,username\na,b\n", ImportRefusal::noColumns},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadImportBytes(c.bytes).refusal, c.refusal);
    }
}

TEST(ImportBytes, DamagedZipIsRefused) {
    std::string zip = test::ReadBytes(SamplePath("dashlane.zip"));
    ASSERT_FALSE(zip.empty());
    // A byte of the deflated credentials changed: the inflate or the CRC must see it.
    zip[60] = static_cast<char>(zip[60] ^ 0x55);
    // The same archive unchanged is accepted in the samples test, so the refusal comes from the
    // one byte. XOR with a nonzero value always changes it, whatever the sample holds there.
    EXPECT_EQ(ReadImportBytes(zip).refusal, ImportRefusal::notText);
}

struct RowCase {
    const char* name;
    std::string line;  // under name,url,username,password,note
    // Expected rows in file order and complete, unlike the subset in SampleCase.
    std::vector<ImportedRow> rows;
    // Empty together with rows when a record is passed over silently: ",,,," gives neither a row
    // nor a skip, while ",,u,p," is skipped for its missing address.
    std::vector<SkipReason> skipped;
};

TEST(ImportBytes, Rows) {
    const std::vector<RowCase> cases = {
        {"a NUL", std::string("a.example,https://a.example,u,p\0q,\n", 35), {}, {SkipReason::nul}},
        {"a 0x1A", "a.example,https://a.example,u,p\x1Aq,\n", {}, {SkipReason::endOfText}},
        {"a line break in the user name",
         "a.example,https://a.example,\"u\nv\",p,\n",
         {},
         {SkipReason::lineBreak}},
        {"no address, no title", ",,u,p,\n", {}, {SkipReason::noAddress}},
        {"no address: the title", "My Bank,,u,p,\n", {{"My Bank", "u", "p"}}, {}},
        {"a title that tells more",
         "Work mail,https://mail.example/,u,p,\n",
         {{"https://mail.example/ Work mail", "u", "p"}},
         {}},
        {"a title that is the host",
         "mail.example,https://www.mail.example/,u,p,\n",
         {{"https://www.mail.example/", "u", "p"}},
         {}},
        {"a one-line note is the comment",
         "a.example,https://a.example,u,p, old one \n",
         {{"https://a.example old one", "u", "p"}},
         {}},
        {"blanks around the address",
         "a.example,  https://a.example  ,u , p ,\n",
         {{"https://a.example", "u ", " p "}},
         {}},
        {"a record of empty fields", ",,,,\n", {}, {}},
        {"fields whose quotes came off, in rows one after another",
         "a.example,\"https://a.example/?q=\"\"x\"\"\",\"u\"\"1\",\"p\"\"1\",\n"
         "b.example,\"https://b.example/\",\"u2\",\"p\"\"2\",\n",
         {{"https://a.example/?q=\"x\"", "u\"1", "p\"1"}, {"https://b.example/", "u2", "p\"2"}},
         {}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportRead read = ReadImportBytes("name,url,username,password,note\n" + c.line);
        // A bad record costs only itself: the import is not refused even when its sole record is
        // skipped.
        ASSERT_EQ(read.refusal, ImportRefusal::none);
        // Must come before the loop, which indexes both lists with the same i.
        ASSERT_EQ(read.rows.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(read.rows[i].text, c.rows[i].text);
            EXPECT_EQ(read.rows[i].userName, c.rows[i].userName);
            EXPECT_EQ(read.rows[i].password, c.rows[i].password);
        }
        ASSERT_EQ(read.skipped.size(), c.skipped.size());
        for (std::size_t i = 0; i < c.skipped.size(); ++i) {
            EXPECT_EQ(read.skipped[i].reason, c.skipped[i]);
            EXPECT_EQ(read.skipped[i].line, 2);
        }
    }
}

TEST(ImportBytes, ColumnsInAnyOrderAndCase) {
    // Columns are found by name, whatever their case, so the password is read from the first field
    // here. Name stands last, right before the carriage return: the line end must not become part
    // of the title, which has to equal the host to stay out of the text.
    const ImportRead read =
        ReadImportBytes("PASSWORD,Note,UserName,URL,Name\r\np,,u,https://a.example,a.example\r\n");
    EXPECT_EQ(read.format, ImportFormat::chromium);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].text, "https://a.example");
    EXPECT_EQ(read.rows[0].userName, "u");
    EXPECT_EQ(read.rows[0].password, "p");
}

}  // namespace
}  // namespace lv
