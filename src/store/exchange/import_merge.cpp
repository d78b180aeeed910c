#include <algorithm>
#include <cstddef>
#include <ctime>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "store/exchange/import.h"
#include "store/exchange/import_pairs.h"
#include "store/merge/merge_copy.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

using Round = std::vector<const ImportedRow*>;

// The rows of firsts' texts in rounds that each hold a text once, so that each is a list that
// merges as a conflict copy does: the first round holds each text's first pair in the file, the
// second its second pair, and so on. Rows that give a text a pair it had already in the file go
// in none.
std::vector<Round> RoundsOf(const ImportRead& read, const FilePairs& pairs,
                            const std::vector<int>& firsts) {
    const auto rowAt = [&](int row) { return &read.rows[static_cast<std::size_t>(row)]; };
    std::vector<Round> rounds(1);
    for (int first : firsts) {
        const std::vector<int>& more = pairs.More(first);
        rounds.resize(std::max(rounds.size(), more.size() + 1));
        rounds[0].push_back(rowAt(first));
        for (std::size_t k = 0; k < more.size(); ++k) {
            rounds[k + 1].push_back(rowAt(more[k]));
        }
    }
    return rounds;
}

// Each round merged in turn, so that a text's second pair in the file meets the first already in
// the list and goes into a marked row beside it.
ImportPlan Merge(const std::vector<Round>& rounds, EntryList& list, ChangeRecord& record,
                 std::time_t when) {
    const std::string mark = ImportMark(when);
    ImportPlan plan;
    for (const Round& round : rounds) {
        if (round.empty()) {
            continue;
        }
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
    return plan;
}

// The list's marked rows, the first of each text, by the text they stand for.
using MarkedRows = std::unordered_map<std::string_view, std::vector<int>>;

// What of the list the split looks at, in one walk over its rows: its marked rows, and, where the
// list has fewer texts than the file, which of the file's texts it holds, by their first rows.
// Speed: a look in the list for each of 100 000 texts took 4 ms of their split, a look in the
// file's table for each of the list's texts none; guarded by bench/run.sh's import; the Windows
// product runs it.
struct ListSide {
    MarkedRows marked;
    std::vector<bool> held;  // by the file's rows; empty where the list has more texts
};

ListSide LookAtList(const EntryList& list, const FilePairs& pairs, const ImportedRows& rows) {
    ListSide side;
    if (static_cast<std::size_t>(list.GetRowCount()) <= rows.size()) {
        side.held.resize(rows.size());
    }
    for (int row = 0, count = list.GetRowCount(); row < count; row += RowsOfText(list, row)) {
        const std::string_view text = list.RowText(row);
        if (const std::string_view root = RootOf(text); root.size() != text.size()) {
            side.marked[root].push_back(row);
        }
        if (const int first = side.held.empty() ? -1 : pairs.FirstOf(text, rows); first >= 0) {
            side.held[static_cast<std::size_t>(first)] = true;
        }
    }
    return side;
}

// The file's texts split by what the merge must decide. A merge decides a text by what the list
// and the file hold under the text it stands for (its root), and by nothing else: a text that is
// its own root, that the file gives one pair, and whose root neither the list nor the file's
// other texts show, is added whole, and no other text's decision looks at it. Only the other
// texts need the merge, with the list's rows that stand for their roots.
// Speed: the merge of every row, on a copy of the list for the plan, took 160 ms of the import of
// 100 000 rows into a list of one, and 110 ms more in the merge's look at each text for a mark;
// guarded by bench/run.sh's import; the Windows product runs it.
class ImportSplit {
public:
    ImportSplit(const ImportRead& read, const EntryList& list);
    // The rounds of the texts that the merge decides.
    std::vector<Round> Decided() const { return RoundsOf(m_read, *m_pairs, m_decided); }
    // The rows of the texts added whole, in file order.
    const std::vector<int>& Alone() const { return m_alone; }
    // The list's rows that the merge of Decided looks at, as a list of their own; only while the
    // list is as it was.
    void CopyRowsLookedAt(EntryList& copy) const;

private:
    std::string_view TextAt(int row) const {
        return m_read.rows[static_cast<std::size_t>(row)].text;
    }

    const ImportRead& m_read;
    const EntryList& m_list;
    std::shared_ptr<const FilePairs> m_pairs;
    MarkedRows m_listMarked;
    std::vector<int> m_decided, m_alone;  // first rows of texts
};

ImportSplit::ImportSplit(const ImportRead& read, const EntryList& list)
    : m_read(read),
      m_list(list),
      m_pairs(read.pairs ? read.pairs : std::make_shared<const FilePairs>(read.rows)) {
    ListSide side = LookAtList(list, *m_pairs, read.rows);
    m_listMarked = std::move(side.marked);
    const std::span<const int> lone = m_pairs->Lone();
    m_decided.assign(m_pairs->Firsts().begin() + static_cast<std::ptrdiff_t>(lone.size()),
                     m_pairs->Firsts().end());
    m_alone.reserve(lone.size());
    for (const int first : lone) {
        const std::string_view text = TextAt(first);
        const bool held =
            side.held.empty() ? list.HoldsRow(text) : side.held[static_cast<std::size_t>(first)];
        // Speed: a look in the empty map hashes each text, 0.5 ms of each split of 100 000
        // rows; guarded by bench/run.sh's import; the Windows product runs it.
        const bool alone = !held && (m_listMarked.empty() || !m_listMarked.contains(text));
        (alone ? m_alone : m_decided).push_back(first);
    }
}

// Each decided text's root in the list, and the list's marked rows of that root.
void ImportSplit::CopyRowsLookedAt(EntryList& copy) const {
    std::unordered_set<std::string_view> roots;
    for (int first : m_decided) {
        roots.insert(RootOf(TextAt(first)));
    }
    std::vector<int> rows;
    for (std::string_view root : roots) {
        if (const int row = m_list.FindRow(root); row != kNoRow) {
            rows.push_back(row);
        }
        if (const auto it = m_listMarked.find(root); it != m_listMarked.end()) {
            rows.insert(rows.end(), it->second.begin(), it->second.end());
        }
    }
    std::sort(rows.begin(), rows.end());
    std::size_t next = 0;
    copy.AddTexts([&](EntryList::NewText& text) {
        if (next == rows.size()) {
            return false;
        }
        const int row = rows[next++];
        text = {m_list.RowText(row), m_list.RowUserName(row), m_list.RowPassword(row),
                RowsOfText(m_list, row)};
        return true;
    });
}

// The texts added whole, as the merge adds them: touched in the record, then their entries
// moved into the list from a list of their own, in its row order.
void AddAlone(const ImportRead& read, const std::vector<int>& alone, EntryList& list,
              ChangeRecord& record) {
    if (alone.empty()) {
        return;
    }
    std::vector<std::string_view> texts;
    texts.reserve(alone.size());
    for (int first : alone) {
        texts.push_back(read.rows[static_cast<std::size_t>(first)].text);
    }
    // The record takes the texts on a thread of its own while their entries are sorted.
    // Speed: one after the other, the record took 15 ms of the import of 100 000 rows; guarded
    // by bench/run.sh's import; the Windows product runs it.
    std::future<void> touched = std::async(std::launch::async, [&] { record.TouchAbsent(texts); });
    EntryList copy(list.Collation());
    EntryList::Loader loader(copy);
    for (int first : alone) {
        const ImportedRow& row = read.rows[static_cast<std::size_t>(first)];
        loader.Add(row.text, row.userName, row.password);
    }
    loader.Finish();
    touched.get();
    int row = 0;
    const int count = copy.GetRowCount();
    list.AddTexts(std::move(copy), [&](EntryList::NewText& text) {
        if (row >= count) {
            return false;
        }
        text = {{}, {}, {}, 1, row++};
        return true;
    });
}

// Every row of the file that the merge did not add or keep beside another pair the list held
// already, or the file gave before.
ImportPlan WithAlreadyThere(const ImportRead& read, ImportPlan plan) {
    plan.alreadyThere = static_cast<int>(read.rows.size()) - plan.added - plan.differ;
    return plan;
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

// The merge itself, on a list of only the rows it looks at: the plan cannot say other than what
// it does.
ImportPlan PlanImport(const ImportRead& read, const EntryList& list, std::time_t when) {
    const ImportSplit split(read, list);
    EntryList scratch(list.Collation());
    split.CopyRowsLookedAt(scratch);
    ChangeRecord record;
    ImportPlan plan = Merge(split.Decided(), scratch, record, when);
    plan.added += static_cast<int>(split.Alone().size());
    return WithAlreadyThere(read, plan);
}

// The texts that the merge decides go first, while the list's rows are the fewest it looks at.
ImportPlan ApplyImport(const ImportRead& read, EntryList& list, ChangeRecord& record,
                       std::time_t when) {
    const ImportSplit split(read, list);
    ImportPlan plan = Merge(split.Decided(), list, record, when);
    AddAlone(read, split.Alone(), list, record);
    plan.added += static_cast<int>(split.Alone().size());
    return WithAlreadyThere(read, plan);
}

}  // namespace lv
