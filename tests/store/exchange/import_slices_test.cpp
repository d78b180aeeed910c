// A large export is read in slices at once, each from a line's start: whatever the records hold
// and wherever the slices begin, even inside a quoted note that runs over many lines, the rows,
// skipped rows, counts and keys must be those of one reader from the start.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "store/exchange/csv_reader.h"
#include "store/exchange/import_formats.h"
#include "store/exchange/import_slices.h"

namespace lv {
namespace {

// Compares ReadRecordsInSlices with itself: ReadIn parses the header, finds the columns and hands
// the sliced reader the place where the first data record begins, and ExpectSame then holds a read
// in several slices against the read in one. The one-slice result is thus the expected value of
// the random test, while the fixed tests also pin absolute results: row counts, a line number and
// the unfinished outcome. The random test draws from a fixed seed, so a failing round comes back
// on the next run.
constexpr std::string_view kHeader = "name,url,username,password,note\n";

// Fields that the reader and the checks treat each their own way.
const std::vector<std::string> kFields = {
    "a.example",
    "https://b.example/login",
    "\"quoted, with a comma\"",
    "\"a \"\"quote\"\" inside\"",
    "\"a note\nof two lines\"",
    "\"three\r\nlines\r\nhere\"",
    "",
    "plain",
    "tab\there",
    std::string("nul\0in it", 9),
    "end\x1Aof text",
    "lone\rcr",
    "\"user\nname\"",
    "My Bank",
};

// Takes the generator by reference, so each call goes on where the last one stopped and gives
// another body. Fields are drawn without regard to their column: a URL may land under password, or
// a note of several lines under name.
std::string RandomBody(std::mt19937& random, int records) {
    std::string body;
    for (int i = 0; i < records; ++i) {
        if (random() % 12 == 0) {
            body += random() % 2 ? "\n" : "\r\n";  // a blank line
        }
        for (int field = 0; field < 5; ++field) {
            body += field > 0 ? "," : "";
            body += kFields[random() % kFields.size()];
        }
        // About two records in three end in LF and the others in CR LF, so one body mixes both
        // line ends.
        body += random() % 3 ? "\n" : "\r\n";
    }
    return body;
}

// What one ReadRecordsInSlices call gave: its return value and the two outputs it filled.
struct Read {
    bool finished = false;
    ImportRead read;
    std::vector<TextKey> keys;
};

// The text has to begin with a header that DetectColumns recognises, as columns is dereferenced
// for the call.
Read ReadIn(const std::string& text, int slices, bool ascii = true) {
    CsvRecords records(text);
    CsvFields header;
    // Taking the header record first moves the reader past it, so Position() and Line() below
    // belong to the first data record.
    EXPECT_TRUE(records.Next(header));
    const std::optional<ImportColumns> columns = DetectColumns(header.fields);
    EXPECT_TRUE(columns);
    Read result;
    result.finished = ReadRecordsInSlices(text, records.Position(), records.Line(), *columns, ascii,
                                          slices, result.read, result.keys);
    return result;
}

void ExpectSame(const Read& in, const Read& one) {
    ASSERT_EQ(in.finished, one.finished);
    if (!one.finished) {
        return;  // a quote left open: nothing of the read counts
    }
    // A different size ends the function here, so the loop never indexes past the shorter list.
    // The skipped rows are guarded the same way.
    ASSERT_EQ(in.read.rows.size(), one.read.rows.size());
    for (std::size_t i = 0; i < one.read.rows.size(); ++i) {
        EXPECT_EQ(in.read.rows[i].text, one.read.rows[i].text) << "row " << i;
        EXPECT_EQ(in.read.rows[i].userName, one.read.rows[i].userName) << "row " << i;
        EXPECT_EQ(in.read.rows[i].password, one.read.rows[i].password) << "row " << i;
    }
    // Compared as whole vectors, so a key that is missing, extra or out of order fails.
    EXPECT_TRUE(in.keys == one.keys);
    ASSERT_EQ(in.read.skipped.size(), one.read.skipped.size());
    for (std::size_t i = 0; i < one.read.skipped.size(); ++i) {
        EXPECT_EQ(in.read.skipped[i].line, one.read.skipped[i].line) << "skipped " << i;
        EXPECT_EQ(in.read.skipped[i].name, one.read.skipped[i].name) << "skipped " << i;
        EXPECT_EQ(in.read.skipped[i].reason, one.read.skipped[i].reason) << "skipped " << i;
    }
    EXPECT_EQ(in.read.notes, one.read.notes);
    EXPECT_EQ(in.read.oneTimeSecrets, one.read.oneTimeSecrets);
    EXPECT_EQ(in.read.extraFields, one.read.extraFields);
    EXPECT_EQ(in.read.notLogins, one.read.notLogins);
}

TEST(ImportSlices, AnyNumberOfSlicesReadsAsOneReader) {
    std::mt19937 random(7);
    for (int round = 0; round < 120; ++round) {
        // Bodies run from 1 to 40 records and then start over: round 39 has 40 records, round 40
        // has 1 again. In the short ones the slices may outnumber the lines.
        const std::string text = std::string(kHeader) + RandomBody(random, 1 + round % 40);
        SCOPED_TRACE(::testing::Message() << "round " << round);
        for (const bool ascii : {true, false}) {
            const Read one = ReadIn(text, 1, ascii);
            // The quotes in kFields are balanced, so the read must finish. Without this check
            // ExpectSame could return early on two unfinished reads and compare nothing.
            ASSERT_TRUE(one.finished);
            for (int slices = 2; slices <= 6; ++slices) {
                SCOPED_TRACE(::testing::Message() << "slices " << slices);
                ExpectSame(ReadIn(text, slices, ascii), one);
            }
        }
    }
}

// A note that runs over most of the file: each later slice begins inside it.
TEST(ImportSlices, ASliceBegunInsideAQuotedNoteIsReadAgain) {
    std::string note = "\"";
    for (int line = 0; line < 200; ++line) {
        // The doubled quotes keep the field open. Taken alone, the line splits at its commas like
        // a record, which is what a slice begun here sees first.
        note += "a line of the note, \"\"quoted\"\", with a comma\n";
    }
    note += "\"";
    const std::string text =
        std::string(kHeader) + "a.example,https://a.example,u,p," + note +
        "\nb.example,https://b.example,v,q,\nbad,https://c.example,\"x\ny\",r,\n";
    const Read one = ReadIn(text, 1);
    ASSERT_EQ(one.read.rows.size(), 2u);
    ASSERT_EQ(one.read.skipped.size(), 1u);
    EXPECT_EQ(one.read.skipped[0].line, 204);
    for (int slices = 2; slices <= 4; ++slices) {
        SCOPED_TRACE(::testing::Message() << "slices " << slices);
        ExpectSame(ReadIn(text, slices), one);
    }
}

TEST(ImportSlices, AQuoteLeftOpenInAnEarlySliceIsUnfinished) {
    std::string text = std::string(kHeader) + "a.example,https://a.example,u,\"open\n";
    for (int i = 0; i < 100; ++i) {
        // No quote in these records closes the open one. A later slice read by itself would look
        // complete, so the result has to come from the early slice.
        text.append("b").append(std::to_string(i)).append(".example,https://b.example,v,q,\n");
    }
    for (int slices = 1; slices <= 4; ++slices) {
        SCOPED_TRACE(::testing::Message() << "slices " << slices);
        EXPECT_FALSE(ReadIn(text, slices).finished);
    }
}

}  // namespace
}  // namespace lv
