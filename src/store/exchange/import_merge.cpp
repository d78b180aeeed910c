#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/exchange/import.h"
#include "store/merge/merge_copy.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

using Round = std::vector<const ImportedRow*>;

// The file's rows in rounds that each hold a text once, so that each is a list that merges as a
// conflict copy does: the first round holds each text's first pair in the file, the second its
// second pair, and so on. Rows that give a text a pair it had already in the file go in none.
std::vector<Round> RoundsOf(const ImportRead& read) {
    std::map<std::string_view, std::vector<const ImportedRow*>> pairs;  // by text, file order
    std::vector<Round> rounds;
    for (const ImportedRow& row : read.rows) {
        std::vector<const ImportedRow*>& given = pairs[row.text];
        const bool again = std::any_of(given.begin(), given.end(), [&](const ImportedRow* was) {
            return was->userName == row.userName && was->password == row.password;
        });
        if (again) {
            continue;
        }
        given.push_back(&row);
        if (rounds.size() < given.size()) {
            rounds.emplace_back();
        }
        rounds[given.size() - 1].push_back(&row);
    }
    return rounds;
}

// Each round merged in turn, so that a text's second pair in the file meets the first already in
// the list and goes into a marked row beside it.
ImportPlan Merge(const ImportRead& read, EntryList& list, ChangeRecord& record, std::time_t when) {
    const std::string mark = ImportMark(when);
    ImportPlan plan;
    for (const Round& round : RoundsOf(read)) {
        EntryList copy(list.Collation());
        EntryList::Loader loader(copy);
        for (const ImportedRow* row : round) {
            loader.Add(row->text, row->userName, row->password);
        }
        loader.Finish();
        const MergeCounts counts = MergeCopy(std::move(copy), list, record, mark);
        plan.added += counts.added;
        plan.differ += counts.conflicts;
    }
    // Every other row of the file the list held already, or the file gave before.
    plan.alreadyThere = static_cast<int>(read.rows.size()) - plan.added - plan.differ;
    return plan;
}

// A copy of list's rows and pairs, for a merge that must leave the list as it is.
void CopyRows(const EntryList& list, EntryList& copy) {
    int row = 0;
    const int count = list.GetRowCount();
    copy.AddTexts([&](EntryList::NewText& next) {
        if (row >= count) {
            return false;
        }
        next = {list.RowText(row), list.RowUserName(row), list.RowPassword(row),
                RowsOfText(list, row)};
        row += next.rows;
        return true;
    });
}

}  // namespace

std::string ImportMark(std::time_t when) {
    // The window's one thread is the only caller: localtime's shared result is safe here.
    const std::tm* local = std::localtime(&when);
    char text[32] = "(imported)";
    if (local != nullptr) {
        std::strftime(text, sizeof text, "(imported %Y-%m-%d)", local);
    }
    return text;
}

// The very merge, done on a copy of the list: the plan cannot say other than what it does.
// The copy costs as much memory as the list, for as long as the plan takes.
ImportPlan PlanImport(const ImportRead& read, const EntryList& list, std::time_t when) {
    EntryList scratch(list.Collation());
    CopyRows(list, scratch);
    ChangeRecord record;
    return Merge(read, scratch, record, when);
}

ImportPlan ApplyImport(const ImportRead& read, EntryList& list, ChangeRecord& record,
                       std::time_t when) {
    return Merge(read, list, record, when);
}

}  // namespace lv
