#include "store/merge/merge_copy.h"

#include <string>

#include "store/merge/conflict_rows.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

// Copy's pair as a marked row beside list's own; false where list holds it there already.
bool AddConflictRow(EntryList& list, ChangeRecord& record, const std::string& text,
                    const TextVersion& theirs, std::string_view mark) {
    const std::string place = ConflictPlace(list, text, mark, theirs);
    if (list.HoldsRow(place)) {
        return false;
    }
    record.Touch(list, place);
    SetVersion(list, place, {1, theirs.userName, theirs.password});
    return true;
}

// Copy's version of text into list: whole where list lacks the text, else as a conflict row
// where the pairs differ.
void MergeText(EntryList& list, ChangeRecord& record, const std::string& text,
               const TextVersion& theirs, std::string_view mark, MergeCounts& counts) {
    const TextVersion mine = VersionOf(list, text);
    if (mine.rows == 0) {
        record.Touch(list, text);
        SetVersion(list, text, theirs);
        ++counts.added;
        return;
    }
    // The same entry on both machines stays one, however many rows each shows.
    if (!SamePair(mine, theirs) && AddConflictRow(list, record, text, theirs, mark)) {
        ++counts.conflicts;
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
        MergeText(list, record, text, theirs, mark, counts);
        first += theirs.rows;
    }
    return counts;
}

}  // namespace lv
