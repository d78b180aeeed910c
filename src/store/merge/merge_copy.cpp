#include "store/merge/merge_copy.h"

#include <string>

#include "store/merge/conflict_rows.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

// Where copy's pair for text goes beside list's own: the text with mark, numbered where
// that is taken by another pair, as the exit's merge numbers its rows. Empty when list already
// holds the pair there.
std::string ConflictRowText(const EntryList& list, const std::string& text,
                            const TextVersion& theirs, std::string_view mark) {
    for (int count = 1;; ++count) {
        std::string candidate = ConflictText(text, mark, count);
        const TextVersion there = VersionOf(list, candidate);
        if (there.rows == 0) {
            return candidate;
        }
        if (SamePair(there, theirs)) {
            return {};
        }
    }
}

}  // namespace

MergeCounts MergeCopy(const EntryList& copy, EntryList& list, ChangeRecord& record,
                      std::string_view mark) {
    MergeCounts counts;
    const int rows = copy.GetRowCount();
    for (int first = 0; first < rows;) {
        const std::string text(copy.RowText(first));
        const TextVersion theirs = VersionAt(copy, first);
        first += theirs.rows;
        const TextVersion mine = VersionOf(list, text);
        if (mine.rows == 0) {
            record.Touch(list, text);
            SetVersion(list, text, theirs);
            ++counts.added;
            continue;
        }
        if (SamePair(mine, theirs)) {
            continue;  // the same entry on both machines, however many rows each shows
        }
        const std::string conflict = ConflictRowText(list, text, theirs, mark);
        if (!conflict.empty()) {
            record.Touch(list, conflict);
            SetVersion(list, conflict, {1, theirs.userName, theirs.password});
            ++counts.conflicts;
        }
    }
    return counts;
}

}  // namespace lv
