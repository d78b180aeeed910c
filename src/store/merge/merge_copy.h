#pragma once
// A sync service's conflict copy added to the list, losing no entry of either.

#include <string_view>

#include "store/list/entry_list.h"
#include "store/merge/change_record.h"
#include "store/merge/merge_counts.h"

namespace lv {

// Two-way, for a conflict copy: adds to list every entry of copy that list lacks, and where
// both hold a text with different pairs keeps list's and adds copy's as a marked row, numbered
// as the exit's merge numbers its rows. A pair that the text or any of its conflict rows, of
// any mark, holds is not added again. Each text it changes is touched in record first.
MergeCounts MergeCopy(const EntryList& copy, EntryList& list, ChangeRecord& record,
                      std::string_view mark);
// The same, where list may take copy's entries over rather than copy them; copy is left empty.
MergeCounts MergeCopy(EntryList&& copy, EntryList& list, ChangeRecord& record,
                      std::string_view mark);

}  // namespace lv
