#pragma once
// The chunks that arenas are made of, cut from large blocks of pages and handed round.

#include <cstddef>
#include <vector>

#include "os/memory.h"

namespace lv {

// Memory for arenas in chunks of one size, cut from large blocks of pages and handed round
// again. Speed: the load's layout fills the chunks that the entries it moves have just left,
// and so takes no fresh pages; guarded by BM_Load and the peak of a load; the Windows product
// runs it.
class ChunkPool {
public:
    static constexpr std::size_t kChunk = 64 << 10;

    ChunkPool() = default;
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;

    // A chunk: one given back, else a fresh one.
    char* Take();
    // For another Take; never allocates.
    void Give(char* chunk) noexcept { m_free.push_back(chunk); }
    // The large pages that hold no chunk in use go back to the system; Take makes fresh
    // chunks after.
    void DiscardFree() noexcept;

private:
    std::vector<os::Pages> m_blocks;
    std::vector<char*> m_free;  // room for every chunk of the blocks, so that Give cannot fail
    std::size_t m_freshAt = 0;  // the first chunk of the newest block never handed out
};

}  // namespace lv
