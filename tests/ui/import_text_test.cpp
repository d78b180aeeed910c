// The import's box in words: a line for each count that is not nought, and the rows not taken
// named by reason, the first few by their address.

#include <gtest/gtest.h>

#include "common/fill.h"
#include "ui/import_text.h"
#include "ui/texts.h"

namespace lv::test {
namespace {

constexpr char kPath[] = "/home/u/export.csv";
// Handed in by the test, so the expected text does not depend on the day it runs.
constexpr char kMark[] = "(imported 2026-12-18)";

// The first member is the same 2 in every row, as the expected texts name a row by its address and
// reason only.
SkippedRow Skip(std::string name, SkipReason reason) { return {2, std::move(name), reason}; }

// The plan's three numbers are, in order, the entries added, those already there and those that
// differ, as the case {1, 2, 3} shows.
struct BoxCase {
    const char* name;
    ImportRead read;
    ImportPlan plan;
    std::string lines;  // what follows the first line
};

class ImportTextTest : public ::testing::TestWithParam<BoxCase> {};

// The expected text is built from the same constants as the box, so a change of wording passes.
// What is tested is which lines appear, their order, and the counts and names filled in.
TEST_P(ImportTextTest, SaysEachCountThatIsNotNought) {
    const BoxCase& c = GetParam();
    // The first line asks only if the import would change the list; otherwise it says that there
    // is nothing new.
    const char* first = ImportChangesList(c.plan) ? kAskImport : kImportNothingNew;
    EXPECT_EQ(ImportBoxText(kPath, c.read, c.plan, kMark),
              FillPercents(first, {kPath, ImportSource(c.read.format)}) + c.lines);
}

ImportRead WithSkips(std::vector<SkippedRow> skipped) {
    ImportRead read;
    read.skipped = std::move(skipped);
    return read;
}

// Sets a format as well, so the first line must name that source and not the one of a default
// ImportRead.
ImportRead WithLosses(int notes, int secrets, int fields, int notLogins) {
    ImportRead read;
    read.format = ImportFormat::bitwarden;
    read.notes = notes;
    read.oneTimeSecrets = secrets;
    read.extraFields = fields;
    read.notLogins = notLogins;
    return read;
}

// Seven rows are skipped, four of them for a line break: "a.com", "c.com" and "d.com" are named,
// and "e.com" becomes the dots. The row without an address is counted but not named. The reasons
// do not come in the order met, as codePage is met before endOfText but stands last. In the last
// case the two rows that are not logins have a line of their own, while notes and secrets share
// one, and the extra fields, being 0, are not mentioned.
INSTANTIATE_TEST_SUITE_P(
    Counts, ImportTextTest,
    ::testing::Values(
        BoxCase{"AddedOnly", {}, {2, 0, 0}, "\n\n" + FillPercent1(kImportAdded, "2 entries")},
        BoxCase{"NothingNew", {}, {0, 1, 0}, "\n\n" + FillPercent1(kImportAlreadyThere, "1 entry")},
        BoxCase{"EachOfThePlan",
                {},
                {1, 2, 3},
                "\n\n" + FillPercent1(kImportAdded, "1 entry") + "\n" +
                    FillPercent1(kImportAlreadyThere, "2 entries") + "\n" +
                    FillPercents(kImportDiffer, {"3 entries", kMark})},
        BoxCase{
            "SkipsByReasonTheFirstThreeNamed",
            WithSkips({Skip("a.com", SkipReason::lineBreak), Skip("b.com", SkipReason::nul),
                       Skip("c.com", SkipReason::lineBreak), Skip("", SkipReason::codePage),
                       Skip("d.com", SkipReason::lineBreak), Skip("e.com", SkipReason::lineBreak),
                       Skip("f.com", SkipReason::endOfText)}),
            {1, 0, 0},
            "\n\n" + FillPercent1(kImportAdded, "1 entry") + "\n" +
                FillPercents(kImportSkipped,
                             {"7 entries",
                              FillPercent1(kSkippedLineBreak, "4 entries") +
                                  FillPercent1(kSkippedSuch,
                                               "\"a.com\", \"c.com\" and \"d.com\", ...") +
                                  ", " + FillPercent1(kSkippedNul, "1 entry") +
                                  FillPercent1(kSkippedSuch, "\"b.com\"") + ", " +
                                  FillPercent1(kSkippedEndOfText, "1 entry") +
                                  FillPercent1(kSkippedSuch, "\"f.com\"") + " and " +
                                  FillPercent1(kSkippedCodePage, "1 entry")})},
        BoxCase{
            "WhatIsNotKept",
            WithLosses(3, 1, 0, 2),
            {1, 0, 0},
            "\n\n" + FillPercent1(kImportAdded, "1 entry") + "\n" +
                FillPercent1(kImportNotLogins, "2 entries") + "\n" +
                FillPercent1(kImportNotKept, FillPercent1(kNotKeptNotes, "3 entries") + " and " +
                                                 FillPercent1(kNotKeptSecrets, "1 entry"))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv::test
