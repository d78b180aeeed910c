#pragma once
// Two copies of the list made one: this window's changes applied to another copy saved
// meanwhile, and a sync service's conflict copy added to the list, losing no entry of either.

#include <cstddef>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/list/entry_list.h"
#include "store/file/store.h"

namespace lv {

// What one URL text holds in a list: how many rows show it, and their pair. No rows, no entry.
struct TextVersion {
    int rows = 0;
    std::string userName;
    std::string password;
    bool operator==(const TextVersion&) const = default;
};
TextVersion VersionOf(const EntryList& list, std::string_view text);

// What a merge did, for the box that tells the user.
struct MergeCounts {
    int added = 0;      // entries that only this side had, or added
    int changed = 0;    // entries whose pair this side changed, the other not
    int removed = 0;    // entries this side deleted that the other left as they were
    int conflicts = 0;  // changed on both sides: kept as two rows
    int keptEdits = 0;  // deleted on one side and changed on the other: the changed one kept
    bool Any() const { return added || changed || removed || conflicts || keptEdits; }
};

// The texts that this window's Add, Edit and Delete changed, each as it was before its first
// change since the file was read. Grows with the changes, never with the list.
class ChangeRecord {
public:
    // Before a command changes text in list: keeps what it holds now, the first time only.
    void Touch(const EntryList& list, std::string_view text);
    bool Empty() const { return m_before.empty(); }
    std::size_t Count() const { return m_before.size(); }
    void Clear() { m_before.clear(); }
    // Each changed text and what it held before.
    void ForEach(const std::function<void(const std::string&, const TextVersion&)>& visit) const;

private:
    friend MergeCounts MergeChanges(const EntryList& mine, ChangeRecord& record, EntryList& theirs,
                                    std::string_view mark);
    friend class MergeReader;
    std::unordered_map<std::string, TextVersion> m_before;
};

// The comment after a blank that marks the row of a conflict's second version, in local
// time: "(conflict 2026-12-17 10:15)".
std::string ConflictMark(std::time_t when);

// Three-way, without a stored base: applies to theirs what mine changed against record. A
// text that theirs changed as well keeps theirs under its own text, and mine as a row of the
// text, a blank and mark. Afterwards record describes mine against theirs, as if theirs had
// been read at the start.
MergeCounts MergeChanges(const EntryList& mine, ChangeRecord& record, EntryList& theirs,
                         std::string_view mark);

// Gives text as many rows in list as version has, and version's pair; with no rows, no pair
// either, as the window forgets the pair of a text that no row holds. Only InsertRow and
// DeleteRow move rows, so the list stays in their order.
void SetVersion(EntryList& list, const std::string& text, const TextVersion& version);

// The text of the n-th conflict row of text: "a.com (conflict 2026-12-17 10:15)", and from the
// second on with its number inside the mark's parenthesis, "... 10:15 2)".
std::string ConflictText(const std::string& text, std::string_view mark, int n);

// MergeChanges without the other copy's list in memory: its records, in row order as this
// program saves them, are compared with mine as they are read, and only the texts where they
// differ are kept. Then the merge is worked out on those alone, and applied to mine itself.
class MergeReader final : public RecordSink {
public:
    explicit MergeReader(const EntryList& mine) : m_mine(mine) {}
    void Add(std::string_view url, std::string_view userName, std::string_view password) override;
    std::string Finish() override;
    // Whether the records came in row order and differ from mine in few enough texts that
    // keeping those costs less than a list; if not, the merge needs the list (ReadStoreAgain).
    bool Compared() const { return m_compared; }

    // What makes mine the list that MergeChanges would leave in the other copy's: the texts to
    // set, and what the merge did. record is then as MergeChanges leaves it.
    struct Plan {
        std::vector<std::pair<std::string, TextVersion>> set;
        MergeCounts counts;
    };
    Plan MergeInto(ChangeRecord& record, std::string_view mark) const;

private:
    void EndRun();
    void Differs(const std::string& text, const TextVersion& theirs);
    void GiveUp();
    TextVersion TheirsOf(const std::string& text) const;

    const EntryList& m_mine;
    int m_cursor = 0;  // mine's first row not yet compared
    bool m_compared = true;
    bool m_inRun = false;
    std::string m_runText;  // the text of the records read last, and what they give
    TextVersion m_run;
    std::string m_addressWithTwoAccounts;
    std::map<std::string, TextVersion> m_differ;  // the other copy's, where it is not mine's
};
void ApplyPlan(EntryList& list, const MergeReader::Plan& plan);

// Two-way, for a conflict copy: adds to list every entry of copy that list lacks, and where
// both hold a text with different pairs keeps list's and adds copy's as a marked row. Each
// text it changes is touched in record first.
MergeCounts MergeCopy(const EntryList& copy, EntryList& list, ChangeRecord& record,
                      std::string_view mark);

}  // namespace lv
