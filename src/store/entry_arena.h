#pragma once
// The memory that holds loaded entries: large blocks filled front to back, all freed at once.

#include <cstddef>
#include <memory>
#include <vector>

namespace lv {

class EntryArena {
public:
    EntryArena() = default;
    EntryArena(const EntryArena&) = delete;
    EntryArena& operator=(const EntryArena&) = delete;
    EntryArena(EntryArena&&) = default;
    EntryArena& operator=(EntryArena&&) = default;

    // size bytes aligned to 8, right behind the previous allocation where it fits.
    char* Allocate(std::size_t size);

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;
    std::size_t m_size = 0;
};

}  // namespace lv
