#include "store/merge/merge_copy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/merge/conflict_rows.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

// The first of list's rows from on whose text is not before row's of other, or its row count;
// a search that starts in steps of twice the length, for a text that lies near from.
int LowerBound(const EntryList& list, int from, const EntryList& other, int row) {
    const int count = list.GetRowCount();
    if (row >= other.GetRowCount()) {
        return count;
    }
    const std::string_view text = other.RowText(row);
    const auto before = [&](int at) { return list.Collation().Less(list.RowText(at), text); };
    int low = from, high = from;
    for (int step = 1; high < count && before(high); step *= 2) {
        low = high + 1;
        high = count - high > step ? high + step : count;
    }
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (before(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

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
    // Gives the list the rows decided, touching in the record first the texts that the merge adds
    // whole; with from, the copy itself, whose entries it may take.
    void Apply(EntryList& list, EntryList* from) const;
    const MergeCounts& Counts() const { return m_counts; }

private:
    TextVersion Now(std::string_view text) const;
    bool ListHolds(int first, std::string_view text);
    void AddConflictRow(const std::string& text, const TextVersion& theirs);
    // Where Apply's walk over the texts to add stands.
    struct Walk {
        int row = 0;                                // the copy's
        std::vector<const std::string*> conflicts;  // the conflict rows' texts, in row order
        std::size_t conflict = 0;
        bool take = false;  // the copy's entries themselves
        // Added texts handed out, for the record: no row of the list showed them.
        std::array<std::string_view, 1024> touching;
        std::size_t held = 0;
    };
    bool NextText(Walk& walk, EntryList::NewText& next) const;
    void Touch(Walk& walk, std::string_view text) const;
    void TouchHeld(Walk& walk) const;

    const EntryList& m_copy;
    const EntryList& m_list;  // as it was before the merge
    ChangeRecord& m_record;
    std::string_view m_mark;
    HeldPairs m_held;
    const VersionLookup m_now = [this](std::string_view text) { return Now(text); };
    // By the copy's first row of a text that the merge adds whole: its rows, up to kManyRows.
    // Speed: counted again as the texts went in, the rows of 1 M texts took 0.02 s of their
    // merge; guarded by bench/run.sh's copy merge; the Windows product runs it.
    std::vector<std::uint8_t> m_added;
    static constexpr int kManyRows = 0xFF;                           // or more: counted again
    std::map<std::string, TextVersion, std::less<>> m_conflictRows;  // the rows for copy's pairs
    MergeCounts m_counts;
    int m_texts = 0;  // decided
    // The list's rows walked beside the copy's where the two share one collation: its next text
    // and the copy's row where that text would go.
    // Speed: a search of the list for each of 1 M texts took 0.03 s of their merge; guarded by
    // bench/run.sh's copy merge; the Windows product runs it.
    bool m_walk = &m_copy.Collation() == &m_list.Collation();
    int m_listRow = 0;
    int m_listAt = m_walk ? LowerBound(m_copy, 0, m_list, 0) : 0;
};

// Whether the list holds the copy's text of row first; asked in the copy's row order.
bool CopyMerge::ListHolds(int first, std::string_view text) {
    if (!m_walk) {
        return m_list.HoldsRow(text);
    }
    const int listed = m_list.GetRowCount();
    while (m_listRow < listed && m_listAt == first) {
        const bool same = m_list.RowText(m_listRow) == text;
        m_listRow += RowsOfText(m_list, m_listRow);
        m_listAt = LowerBound(m_copy, same ? first + 1 : first, m_list, m_listRow);
        if (same) {
            return true;
        }
    }
    return false;
}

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
    if (!ListHolds(first, text) && !m_conflictRows.contains(text)) {
        const bool conflictRow = ConflictRowOf(text).has_value();
        if (conflictRow && m_held.Holds(m_now, text, VersionAt(m_copy, first))) {
            return rows;
        }
        m_added[static_cast<std::size_t>(first)] =  // touched in the record later
            static_cast<std::uint8_t>(std::min(rows, kManyRows));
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

// Texts to add go into the record in batches, each text's slot fetched ahead.
void CopyMerge::Touch(Walk& walk, std::string_view text) const {
    walk.touching[walk.held++] = text;
    if (walk.held == walk.touching.size()) {
        TouchHeld(walk);
    }
}

void CopyMerge::TouchHeld(Walk& walk) const {
    m_record.TouchAbsent({walk.touching.data(), walk.held});
    walk.held = 0;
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
    while (walk.row < count && m_added[static_cast<std::size_t>(walk.row)] == 0) {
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
        TouchHeld(walk);  // the last of them
        return false;
    }
    Touch(walk, m_copy.RowText(walk.row));
    const int added = m_added[static_cast<std::size_t>(walk.row)];
    const int rows = added < kManyRows ? added : RowsOfText(m_copy, walk.row);
    if (walk.take) {
        next = {{}, {}, {}, rows, walk.row};
    } else {
        next = {m_copy.RowText(walk.row), m_copy.RowUserName(walk.row),
                m_copy.RowPassword(walk.row), rows};
    }
    walk.row += next.rows;
    return true;
}

// Whether the list takes the copy's memory over: most of it goes to the list, and what stays
// unused there is no more than a third of what is used.
// Speed: the copy's 1 M entries copied took 2.02 x a load's memory; guarded by bench/run.sh's
// copy merge; the Windows product runs it.
bool TakesOver(const MergeCounts& counts, int texts) { return counts.added * 4 >= texts * 3; }

// Speed: touched as decided, the table of 1 M texts grew 17 times over; in a walk of their own
// over the copy's rows, they took 0.01 s more; guarded by bench/run.sh's copy merge; the Windows
// product runs it.
void CopyMerge::Apply(EntryList& list, EntryList* from) const {
    m_record.Reserve(static_cast<std::size_t>(m_counts.added));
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
