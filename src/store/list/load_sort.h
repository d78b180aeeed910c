#pragma once
// The load's sort: the records of a file put in the collation's order in one go.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "collate/collate.h"
#include "os/memory.h"
#include "store/list/row_vector.h"

namespace lv {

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
