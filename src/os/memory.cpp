// The memory layer's portable part: which pages lie whole inside a block. Each half does the
// rest (memory_native.h).

#include "os/memory.h"

#include <cstdint>

#include "os/memory_native.h"

namespace lv::os {

void DiscardPages(char* data, std::size_t size) noexcept {
    const std::uintptr_t page = native::PageSize();
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = native::RoundUp(start, page);
    const std::uintptr_t end = (start + size) & ~(page - 1);
    if (end > begin) {
        native::DiscardWholePages(reinterpret_cast<char*>(begin), end - begin);
    }
}

}  // namespace lv::os
