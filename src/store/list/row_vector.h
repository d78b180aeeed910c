#pragma once
// The entries by row: pointers into the arenas, in pages of their own once big.

#include <vector>

#include "os/memory.h"
#include "store/list/packed_entry.h"

namespace lv {

// Entries by row, or by their place in the file while a load sorts them.
// Speed: in large pages once big, for fewer page faults in a load; guarded by BM_Load; the
// Windows product runs it in small pages (large ones need a privilege it does not ask for).
using RowVector = std::vector<PackedEntry*, os::PageAllocator<PackedEntry*>>;

}  // namespace lv
