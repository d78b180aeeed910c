#pragma once
// What each half of the memory layer (memory_posix.cpp, memory_win32.cpp) gives the portable
// memory.cpp.

#include <cstddef>
#include <cstdint>

namespace lv::os::native {

// value rounded up to a multiple of unit, a power of two.
inline std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) {
    return (value + unit - 1) & ~(unit - 1);
}

std::uintptr_t PageSize() noexcept;
// These whole pages, from begin on, go back to the system for good.
void DiscardWholePages(char* begin, std::size_t size) noexcept;

}  // namespace lv::os::native
