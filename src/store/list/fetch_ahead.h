#pragma once
// Asking for memory ahead of its use, for the walks over entries that a load and a search make.

#include <cstddef>

#include "store/list/packed_entry.h"

namespace lv {

// Asks for an entry's memory ahead of its use: a walk in row order meets loaded entries in file
// order. Speed: guarded by BM_Load; the Windows product runs it (GCC's builtin).
inline void FetchEntry(const PackedEntry* entry) {
#if defined(__GNUC__)
    __builtin_prefetch(entry);
    __builtin_prefetch(reinterpret_cast<const char*>(entry) + 64);
#else
    (void)entry;
#endif
}
inline constexpr std::size_t kFetchAhead = 8;  // entries ahead of the one in hand

// One cache line ahead of its use.
inline void FetchLine(const void* at) {
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

}  // namespace lv
