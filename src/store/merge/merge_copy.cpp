#include "store/merge/merge_copy.h"

#include <string>

#include "store/merge/conflict_rows.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

// The merge under way: the list as it becomes, its conflict rows, and what the merge did.
struct CopyMerge {
    EntryList& list;
    ChangeRecord& record;
    HeldPairs held;
    MergeCounts counts;
};

// Copy's pair as a marked row beside list's own; false where list holds it there already.
bool AddConflictRow(CopyMerge& merge, const std::string& text, const TextVersion& theirs,
                    std::string_view mark) {
    const std::string place = ConflictPlace(merge.list, text, mark, theirs);
    if (merge.list.HoldsRow(place)) {
        return false;
    }
    merge.record.Touch(merge.list, place);
    SetVersion(merge.list, place, {1, theirs.userName, theirs.password});
    merge.held.Note(place);
    return true;
}

// Copy's version of text into list: whole where list lacks the text, else as a conflict row
// where the pairs differ. A pair that the text or any of its conflict rows holds already, of
// whichever merge, is not added again.
void MergeText(CopyMerge& merge, const std::string& text, const TextVersion& theirs,
               std::string_view mark) {
    const TextVersion mine = VersionOf(merge.list, text);
    if (mine.rows == 0) {
        if (ConflictRowOf(text) && merge.held.Holds(merge.list, text, theirs)) {
            return;
        }
        merge.record.Touch(merge.list, text);
        SetVersion(merge.list, text, theirs);
        merge.held.Note(text);
        ++merge.counts.added;
        return;
    }
    // The same entry on both machines stays one, however many rows each shows.
    if (!merge.held.Holds(merge.list, text, theirs) && AddConflictRow(merge, text, theirs, mark)) {
        ++merge.counts.conflicts;
    }
}

}  // namespace

MergeCounts MergeCopy(const EntryList& copy, EntryList& list, ChangeRecord& record,
                      std::string_view mark) {
    CopyMerge merge{list, record, HeldPairs(list), {}};
    const int rows = copy.GetRowCount();
    for (int first = 0; first < rows;) {
        const std::string text(copy.RowText(first));
        const TextVersion theirs = VersionAt(copy, first);
        MergeText(merge, text, theirs, mark);
        first += theirs.rows;
    }
    return merge.counts;
}

}  // namespace lv
