#include "store/merge/merge_copy.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/merge/conflict_rows.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

// The merge under way. Each of the copy's texts is decided in turn against the list as the texts
// before it left it, but the list itself changes only once all are decided, when the texts they
// give rows go in at once: what a text holds meanwhile is looked up here.
// Speed: a text put into the list at a time, 1 M of them took 10 s; guarded by bench/run.sh's
// copy merge; the Windows product runs it.
class CopyMerge {
public:
    CopyMerge(const EntryList& copy, const EntryList& list, ChangeRecord& record,
              std::string_view mark)
        : m_copy(copy),
          m_list(list),
          m_record(record),
          m_mark(mark),
          m_held(list),
          m_added(static_cast<std::size_t>(copy.GetRowCount())) {}
    CopyMerge(const CopyMerge&) = delete;
    CopyMerge& operator=(const CopyMerge&) = delete;
    // Decides the copy's text whose rows start at first; returns how many rows it has.
    int Decide(int first);
    // Touches in the record, in one go, the texts that the merge adds whole.
    void TouchAdded() const;
    // Gives the list the rows decided; with from, the copy itself, whose entries it may take.
    void Apply(EntryList& list, EntryList* from) const;
    const MergeCounts& Counts() const { return m_counts; }

private:
    TextVersion Now(std::string_view text) const;
    void AddConflictRow(const std::string& text, const TextVersion& theirs);
    // Where Apply's walk over the texts to add stands.
    struct Walk {
        int row = 0;                                // the copy's
        std::vector<const std::string*> conflicts;  // the conflict rows' texts, in row order
        std::size_t conflict = 0;
        bool take = false;  // the copy's entries themselves
    };
    bool NextText(Walk& walk, EntryList::NewText& next) const;

    const EntryList& m_copy;
    const EntryList& m_list;  // as it was before the merge
    ChangeRecord& m_record;
    std::string_view m_mark;
    HeldPairs m_held;
    const VersionLookup m_now = [this](std::string_view text) { return Now(text); };
    std::vector<bool> m_added;  // by the copy's first row of a text: the merge adds it whole
    std::map<std::string, TextVersion, std::less<>> m_conflictRows;  // the rows for copy's pairs
    MergeCounts m_counts;
    int m_texts = 0;  // decided
};

// What text holds in the list as the merge has made it so far.
TextVersion CopyMerge::Now(std::string_view text) const {
    if (TextVersion listed = VersionOf(m_list, text); listed.rows > 0) {
        return listed;
    }
    if (auto it = m_conflictRows.find(text); it != m_conflictRows.end()) {
        return it->second;
    }
    const int row = m_copy.FindRow(text);
    return row != kNoRow && m_added[static_cast<std::size_t>(row)] ? VersionAt(m_copy, row)
                                                                   : TextVersion{};
}

// Copy's version of text: whole where the list lacks the text, else as a conflict row where the
// pairs differ. A pair that the text or any of its conflict rows holds already, of whichever
// merge, is not added again.
int CopyMerge::Decide(int first) {
    const std::string_view text = m_copy.RowText(first);
    const int rows = RowsOfText(m_copy, first);
    ++m_texts;
    // Not decided yet, the text has rows only where the list or a conflict row gives them.
    if (!m_list.HoldsRow(text) && !m_conflictRows.contains(text)) {
        const bool conflictRow = ConflictRowOf(text).has_value();
        if (conflictRow && m_held.Holds(m_now, text, VersionAt(m_copy, first))) {
            return rows;
        }
        m_added[static_cast<std::size_t>(first)] = true;  // touched in the record later
        if (conflictRow) {
            m_held.Note(text);  // only conflict rows are noted
        }
        ++m_counts.added;
        return rows;
    }
    // The same entry on both machines stays one, however many rows each shows.
    const TextVersion theirs = VersionAt(m_copy, first);
    if (!m_held.Holds(m_now, text, theirs)) {
        AddConflictRow(std::string(text), theirs);
    }
    return rows;
}

// Speed: touched as decided, the table of 1 M texts grew 17 times over; guarded by
// bench/run.sh's copy merge; the Windows product runs it.
void CopyMerge::TouchAdded() const {
    m_record.Reserve(static_cast<std::size_t>(m_counts.added));
    std::array<std::string_view, 64> texts;  // no row of the list showed them
    std::size_t held = 0;
    for (int row = 0, count = m_copy.GetRowCount(); row < count; ++row) {
        if (m_added[static_cast<std::size_t>(row)]) {
            texts[held++] = m_copy.RowText(row);
        }
        if (held == texts.size() || (held > 0 && row + 1 == count)) {
            m_record.TouchAbsent({texts.data(), held});
            held = 0;
        }
    }
}

// Copy's pair as a marked row beside the list's own, unless the list holds it there already.
void CopyMerge::AddConflictRow(const std::string& text, const TextVersion& theirs) {
    std::string place = ConflictPlace(m_now, text, m_mark, theirs);
    if (Now(place).rows > 0) {
        return;
    }
    m_record.Touch(m_list, place);
    m_held.Note(place);
    m_conflictRows.emplace(std::move(place), TextVersion{1, theirs.userName, theirs.password});
    ++m_counts.conflicts;
}

// The next text to add: the copy's added texts and the conflict rows, in row order where the two
// lists share one collation.
bool CopyMerge::NextText(Walk& walk, EntryList::NewText& next) const {
    const int count = m_copy.GetRowCount();
    while (walk.row < count && !m_added[static_cast<std::size_t>(walk.row)]) {
        ++walk.row;
    }
    const bool copyLeft = walk.row < count, conflictsLeft = walk.conflict < walk.conflicts.size();
    if (conflictsLeft && (!copyLeft || m_list.Collation().Less(*walk.conflicts[walk.conflict],
                                                               m_copy.RowText(walk.row)))) {
        const std::string& text = *walk.conflicts[walk.conflict++];
        const TextVersion& version = m_conflictRows.find(text)->second;
        next = {text, version.userName, version.password, version.rows};
        return true;
    }
    if (!copyLeft) {
        return false;
    }
    if (walk.take) {
        next = {{}, {}, {}, RowsOfText(m_copy, walk.row), walk.row};
    } else {
        next = {m_copy.RowText(walk.row), m_copy.RowUserName(walk.row),
                m_copy.RowPassword(walk.row), RowsOfText(m_copy, walk.row)};
    }
    walk.row += next.rows;
    return true;
}

// Whether the list takes the copy's memory over: most of it goes to the list, and what stays
// unused there is no more than a third of what is used.
// Speed: the copy's 1 M entries copied took 2.02 x a load's memory; guarded by bench/run.sh's
// copy merge; the Windows product runs it.
bool TakesOver(const MergeCounts& counts, int texts) { return counts.added * 4 >= texts * 3; }

void CopyMerge::Apply(EntryList& list, EntryList* from) const {
    Walk walk;
    walk.take = from != nullptr && TakesOver(m_counts, m_texts);
    walk.conflicts.reserve(m_conflictRows.size());
    for (const auto& [text, version] : m_conflictRows) {
        walk.conflicts.push_back(&text);
    }
    std::sort(
        walk.conflicts.begin(), walk.conflicts.end(),
        [&](const std::string* a, const std::string* b) { return list.Collation().Less(*a, *b); });
    const auto next = [&](EntryList::NewText& text) { return NextText(walk, text); };
    if (from != nullptr) {
        list.AddTexts(std::move(*from), next);
    } else {
        list.AddTexts(next);
    }
}

MergeCounts Merge(const EntryList& copy, EntryList& list, ChangeRecord& record,
                  std::string_view mark, EntryList* from) {
    CopyMerge merge(copy, list, record, mark);
    for (int first = 0, rows = copy.GetRowCount(); first < rows;) {
        first += merge.Decide(first);
    }
    merge.TouchAdded();
    merge.Apply(list, from);
    return merge.Counts();
}

}  // namespace

MergeCounts MergeCopy(const EntryList& copy, EntryList& list, ChangeRecord& record,
                      std::string_view mark) {
    return Merge(copy, list, record, mark, nullptr);
}

MergeCounts MergeCopy(EntryList&& copy, EntryList& list, ChangeRecord& record,
                      std::string_view mark) {
    return Merge(copy, list, record, mark, &copy);
}

}  // namespace lv
