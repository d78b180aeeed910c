#pragma once
// This window's changes applied to another copy of the list saved meanwhile, losing no entry of
// either.

#include <string_view>

#include "store/list/entry_list.h"
#include "store/merge/change_record.h"
#include "store/merge/merge_counts.h"

namespace lv {

// Three-way, without a stored base: applies to theirs what mine changed against record. A
// text that theirs changed as well keeps theirs under its own text, and mine as a row of the
// text, a blank and mark. Afterwards record describes mine against theirs, as if theirs had
// been read at the start.
MergeCounts MergeChanges(const EntryList& mine, ChangeRecord& record, EntryList& theirs,
                         std::string_view mark);

}  // namespace lv
