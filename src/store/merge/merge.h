#pragma once
// This window's changes applied to another copy of the list saved meanwhile, losing no entry of
// either.

#include <string_view>

#include "store/list/entry_list.h"
#include "store/merge/change_record.h"
#include "store/merge/merge_counts.h"

namespace lv {

// Three-way, without a stored base: applies to theirs what mine changed against record. A
// text's rows count and its pair merge apart, each side's change where the other left that
// alone; where both changed the pair differently, theirs keeps it under its own text and mine
// goes into a row of the text, a blank and mark, unless the text or one of its conflict rows
// holds it already. Afterwards record describes mine against theirs, as if theirs had been
// read at the start.
MergeCounts MergeChanges(const EntryList& mine, ChangeRecord& record, EntryList& theirs,
                         std::string_view mark);

}  // namespace lv
