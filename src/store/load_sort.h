#pragma once
// The load's sort: the records of a file put in the collation's order in one go.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "store/collate.h"
#include "store/entry_arena.h"
#include "store/os_memory.h"

namespace lv {

// Asks for an entry's memory ahead of its use: a walk in row order meets loaded entries in file
// order (load, 1 M, medians of five: LANG=C 681 -> 532 ms, en_US.UTF-8 1731 -> 1657 ms).
inline void FetchEntry(const PackedEntry* entry) {
#if defined(__GNUC__)
    __builtin_prefetch(entry);
    __builtin_prefetch(reinterpret_cast<const char*>(entry) + 64);
#else
    (void)entry;
#endif
}
constexpr std::size_t kFetchAhead = 8;

inline void FetchLine(const void* at) {
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

// The row of each entry by its place: ranks[i] for entries[i].
class Ranks {
public:
    explicit Ranks(os::Pages memory) : m_memory(std::move(memory)) {}
    std::uint32_t operator[](std::size_t place) const {
        std::uint32_t row;
        std::memcpy(&row, m_memory.Data() + 4 * place, 4);
        return row;
    }

private:
    os::Pages m_memory;
};

// The rows of entries in the collation's order by text; entries of one text keep their order.
Ranks SortLoaded(const RowVector& entries, const Collator& collator);

}  // namespace lv
