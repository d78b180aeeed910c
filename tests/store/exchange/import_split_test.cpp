// The import counts and adds most texts without the merge: over many small lists and files,
// marked rows and repeats among them, it must end exactly where merging every row of the file,
// round by round, as a conflict copy merges, ends: the same rows, pairs, record and counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "store/exchange/import.h"
#include "store/merge/change_record.h"
#include "store/merge/merge_copy.h"

namespace lv {
namespace {

using Row = std::tuple<std::string, std::string, std::string>;  // text, user name, password

// Gives the fixed time used for the plan, the import and the expected merge. Months count from 0,
// so 11 is December, and the date is the one in the marks of kTexts: a mark made now can meet one
// already there. With tm_isdst at -1, mktime works out daylight saving time itself.
std::time_t Noon() {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 18;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Texts whose roots meet: plain ones, today's and other marks of them, marks of marks.
const std::vector<std::string> kTexts = {
    "a.example",
    "b.example",
    "c.example",
    "a.example (imported 2026-12-18)",
    "a.example (imported 2026-12-18 2)",
    "a.example (imported 2026-12-17)",
    "a.example (conflict 2026-12-17 10:15)",
    "b.example (imported 2026-12-18)",
    "a.example (imported 2026-12-18) (imported 2026-12-18)",
    "c.example (",
};
// Ten texts and three pairs make only 30 different rows, so repeats and texts with two pairs come
// up often even in short lists.
const std::vector<std::pair<std::string, std::string>> kPairs = {{"u", "p"}, {"v", "q"}, {"", ""}};

// Gives 0 to most rows, both ends included, so empty lists and empty files are among the inputs.
std::vector<Row> RandomRows(std::mt19937& random, int most) {
    std::vector<Row> rows(std::uniform_int_distribution<int>(0, most)(random));
    for (Row& row : rows) {
        const auto& [user, password] = kPairs[random() % kPairs.size()];
        row = {kTexts[random() % kTexts.size()], user, password};
    }
    return rows;
}

// Adds the rows in the order given, sorted or not; Finish comes after the last Add.
void Fill(EntryList& list, const std::vector<Row>& rows) {
    EntryList::Loader loader(list);
    for (const auto& [text, user, password] : rows) {
        loader.Add(text, user, password);
    }
    loader.Finish();
}

// Every row of the file merged, in rounds of one pair of each text, as the import once did.
ImportPlan MergeEveryRow(const ImportRead& read, EntryList& list, ChangeRecord& record) {
    // Holds the different pairs seen for each text, in file order; a pair's place there is its
    // round. With x/u/p, x/v/q, x/u/p in the file, the first goes to round 0, the second to round
    // 1, and the third is dropped as a repeat. No round then holds one text twice.
    std::map<std::string, std::vector<const ImportedRow*>> pairs;
    std::vector<std::vector<const ImportedRow*>> rounds;
    for (const ImportedRow& row : read.rows) {
        auto& given = pairs[std::string(row.text)];
        if (std::none_of(given.begin(), given.end(), [&](const ImportedRow* was) {
                return was->userName == row.userName && was->password == row.password;
            })) {
            given.push_back(&row);
            // Grows the rounds to the length of this text's pairs, never shrinking them, so that
            // the index on the next line exists.
            rounds.resize(std::max(rounds.size(), given.size()));
            rounds[given.size() - 1].push_back(&row);
        }
    }
    ImportPlan plan;
    // The order matters: each round merges into the list as the rounds before it left it.
    for (const auto& round : rounds) {
        // The copy takes the collation of the list it is merged into, so both are in the same
        // order.
        EntryList copy(list.Collation());
        EntryList::Loader loader(copy);
        for (const ImportedRow* row : round) {
            loader.Add(row->text, row->userName, row->password);
        }
        loader.Finish();
        const MergeCounts counts = MergeCopy(std::move(copy), list, record, ImportMark(Noon()));
        plan.added += counts.added;
        plan.differ += counts.conflicts;
    }
    // The remainder, which takes in the repeats dropped above: of 6 rows with 2 added and 1
    // differing, 3 count as already there.
    plan.alreadyThere = static_cast<int>(read.rows.size()) - plan.added - plan.differ;
    return plan;
}

// Keeps the list's own order, so comparing two results checks the sorting as well.
std::vector<Row> RowsOf(const EntryList& list) {
    std::vector<Row> rows;
    for (int i = 0; i < list.GetRowCount(); ++i) {
        rows.emplace_back(list.RowText(i), list.RowUserName(i), list.RowPassword(i));
    }
    return rows;
}

std::set<Row> Touched(const ChangeRecord& record) {
    std::set<Row> touched;
    record.ForEach([&](std::string_view text, const TextVersion& before) {
        // The row count from before the change is joined to the text, so that a Row can carry it.
        // As a set, the result does not depend on the order in which ForEach visits the texts.
        touched.emplace(std::string(text) + " " + std::to_string(before.rows), before.userName,
                        before.password);
    });
    return touched;
}

std::string Describe(const std::vector<Row>& rows) {
    std::string text;
    for (const auto& [url, user, password] : rows) {
        text += "  " + url + " | " + user + " | " + password + "\n";
    }
    return text;
}

TEST(ImportSplit, EndsAsMergingEveryRow) {
    std::mt19937 random(20261218);
    for (int round = 0; round < 800; ++round) {
        const std::vector<Row> listRows = RandomRows(random, 4);
        const std::vector<Row> fileRows = RandomRows(random, 6);
        // Prints both inputs with a failure, so the case can be rebuilt by hand.
        SCOPED_TRACE("list:\n" + Describe(listRows) + "file:\n" + Describe(fileRows));
        ImportRead read;
        for (const auto& [text, user, password] : fileRows) {
            read.Add(text, user, password);
        }
        EntryList expected, list;
        Fill(expected, listRows);
        // The two lists start equal but apart: the expected merge changes its own and leaves this
        // one as filled.
        Fill(list, listRows);
        ChangeRecord expectedRecord, record;
        const ImportPlan want = MergeEveryRow(read, expected, expectedRecord);

        // The plan has to come first: once ApplyImport has run, the list already holds the file's
        // rows and the counts would be others.
        const ImportPlan plan = PlanImport(read, list, Noon());
        const ImportPlan done = ApplyImport(read, list, record, Noon());
        for (const ImportPlan& got : {plan, done}) {
            EXPECT_EQ(got.added, want.added);
            EXPECT_EQ(got.alreadyThere, want.alreadyThere);
            EXPECT_EQ(got.differ, want.differ);
        }
        EXPECT_EQ(RowsOf(list), RowsOf(expected));
        EXPECT_EQ(Touched(record), Touched(expectedRecord));
        // Stops at the first round that fails, instead of printing up to 800 of them.
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace lv
