// The import's merge: what the list lacks is added, a pair the address or a marked row of it
// holds adds nothing, another pair goes into a row marked "(imported ...)"; and the plan says
// what the merge then does.

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "store/exchange/import.h"
#include "store/merge/change_record.h"

namespace lv {
namespace {

using Row = std::tuple<std::string, std::string, std::string>;  // text, user name, password

std::time_t Noon(int day) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

void Fill(EntryList& list, const std::vector<Row>& rows) {
    EntryList::Loader loader(list);
    for (const auto& [text, user, password] : rows) {
        loader.Add(text, user, password);
    }
    loader.Finish();
}

std::set<Row> RowsOf(const EntryList& list) {
    std::set<Row> rows;
    for (int i = 0; i < list.GetRowCount(); ++i) {
        rows.emplace(list.RowText(i), list.RowUserName(i), list.RowPassword(i));
    }
    return rows;
}

ImportRead ReadOf(const std::vector<Row>& rows) {
    ImportRead read;
    for (const auto& [text, user, password] : rows) {
        read.Add(text, user, password);
    }
    return read;
}

struct MergeCase {
    const char* name;
    std::vector<Row> list, file;
    int added, alreadyThere, differ;
    std::vector<Row> after;  // rows the list must hold afterwards, besides its own
};

const char* const kMarked = "a.example (imported 2026-12-18)";
const char* const kMarked2 = "a.example (imported 2026-12-18 2)";

std::vector<MergeCase> Cases() {
    const Row a{"a.example", "u", "p"};
    const Row b{"b.example", "w", "x"};
    return {
        {"new", {}, {a}, 1, 0, 0, {a}},
        {"the same pair", {a}, {a}, 0, 1, 0, {}},
        {"another pair", {a}, {{"a.example", "v", "q"}}, 0, 0, 1, {{kMarked, "v", "q"}}},
        {"held by a marked row of another day",
         {a, {"a.example (imported 2026-12-17)", "v", "q"}},
         {{"a.example", "v", "q"}},
         0,
         1,
         0,
         {}},
        {"held by a conflict row",
         {a, {"a.example (conflict 2026-12-17 10:15)", "v", "q"}},
         {{"a.example", "v", "q"}},
         0,
         1,
         0,
         {}},
        {"two accounts in the file",
         {},
         {a, {"a.example", "v", "q"}},
         1,
         0,
         1,
         {a, {kMarked, "v", "q"}}},
        {"an exact duplicate in the file", {}, {a, a}, 1, 1, 0, {a}},
        {"three accounts in the file",
         {},
         {a, {"a.example", "v", "q"}, {"a.example", "s", "t"}},
         1,
         0,
         2,
         {a, {kMarked, "v", "q"}, {kMarked2, "s", "t"}}},
        {"a marked row of today holds another pair",
         {a, {kMarked, "y", "z"}},
         {{"a.example", "v", "q"}},
         0,
         0,
         1,
         {{kMarked2, "v", "q"}}},
        {"repeats and the list's own",
         {a, b},
         {{"a.example", "v", "q"}, {"a.example", "v", "q"}, a, b},
         0,
         3,
         1,
         {{kMarked, "v", "q"}}},
        {"mixed",
         {b},
         {a, b, {"b.example", "w", "y"}, {"c.example", "", ""}},
         2,
         1,
         1,
         {a, {"b.example (imported 2026-12-18)", "w", "y"}, {"c.example", "", ""}}},
    };
}

// For each list and file: the plan leaves the list as it is and says what the merge does; the
// merge adds only the rows it counts, loses none, and a second import, on a later day, adds
// nothing.
TEST(ImportMerge, PlanEqualsMerge) {
    for (const MergeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EntryList list;
        Fill(list, c.list);
        const std::set<Row> before = RowsOf(list);
        const ImportRead read = ReadOf(c.file);

        const ImportPlan plan = PlanImport(read, list, Noon(18));
        EXPECT_EQ(RowsOf(list), before);
        ChangeRecord record;
        const ImportPlan done = ApplyImport(read, list, record, Noon(18));
        EXPECT_EQ(plan.added, done.added);
        EXPECT_EQ(plan.alreadyThere, done.alreadyThere);
        EXPECT_EQ(plan.differ, done.differ);
        EXPECT_EQ(done.added, c.added);
        EXPECT_EQ(done.alreadyThere, c.alreadyThere);
        EXPECT_EQ(done.differ, c.differ);

        const std::set<Row> after = RowsOf(list);
        EXPECT_EQ(after.size(), before.size() + static_cast<std::size_t>(done.added + done.differ));
        for (const Row& row : before) {
            EXPECT_TRUE(after.contains(row)) << std::get<0>(row);
        }
        for (const Row& row : c.after) {
            EXPECT_TRUE(after.contains(row)) << std::get<0>(row);
            EXPECT_TRUE(record.Touched(std::get<0>(row))) << std::get<0>(row);
        }

        ChangeRecord again;
        const ImportPlan second = ApplyImport(read, list, again, Noon(19));
        EXPECT_EQ(second.added, 0);
        EXPECT_EQ(second.differ, 0);
        EXPECT_EQ(RowsOf(list), after);
    }
}

TEST(ImportMerge, Mark) { EXPECT_EQ(ImportMark(Noon(18)), "(imported 2026-12-18)"); }

}  // namespace
}  // namespace lv
