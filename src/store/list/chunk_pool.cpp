#include "store/list/chunk_pool.h"

#include <algorithm>
#include <cstdint>

namespace lv {
namespace {

// Blocks of pages grow from 2 MB to 32 MB, so that a small list takes one large page.
constexpr std::size_t kFirstBlock = 2 << 20;
constexpr std::size_t kLargestBlock = 32 << 20;

}  // namespace

char* ChunkPool::Take() {
    if (!m_free.empty()) {
        char* chunk = m_free.back();
        m_free.pop_back();
        return chunk;
    }
    if (m_blocks.empty() || m_freshAt == m_blocks.back().Size() / kChunk) {
        const std::size_t size =
            m_blocks.empty() ? kFirstBlock : std::min(2 * m_blocks.back().Size(), kLargestBlock);
        std::size_t chunks = size / kChunk;
        for (const os::Pages& block : m_blocks) {
            chunks += block.Size() / kChunk;
        }
        m_free.reserve(chunks);
        m_blocks.reserve(m_blocks.size() + 1);
        m_blocks.emplace_back(size);
        m_freshAt = 0;
    }
    return m_blocks.back().Data() + kChunk * m_freshAt++;
}

// Only whole large pages go: cutting one into small pages costs more than the load's layout.
// Speed: guarded by BM_Load; the Windows product runs it, its pages all small.
void ChunkPool::DiscardFree() noexcept {
    if (m_blocks.empty()) {
        return;
    }
    std::sort(m_free.begin(), m_free.end());
    const auto discardRun = [](char* begin, char* end) {
        const auto from = reinterpret_cast<std::uintptr_t>(begin);
        const auto to = reinterpret_cast<std::uintptr_t>(end);
        const std::uintptr_t first = (from + os::kLargePage - 1) & ~(os::kLargePage - 1);
        const std::uintptr_t last = to & ~(os::kLargePage - 1);
        if (last > first) {
            os::DiscardPages(begin + (first - from), last - first);
        }
    };
    for (std::size_t i = 0; i < m_free.size();) {
        std::size_t j = i + 1;
        // A run stays within one block: Windows frees no range across two.
        while (j < m_free.size() && m_free[j] == m_free[j - 1] + kChunk &&
               std::none_of(m_blocks.begin(), m_blocks.end(),
                            [&](const os::Pages& block) { return block.Data() == m_free[j]; })) {
            ++j;
        }
        discardRun(m_free[i], m_free[j - 1] + kChunk);
        i = j;
    }
    m_free.clear();
    // The newest block's untouched end too, which a large page may hold in part.
    os::Pages& last = m_blocks.back();
    discardRun(last.Data() + kChunk * m_freshAt, last.Data() + last.Size());
    m_freshAt = last.Size() / kChunk;
}

}  // namespace lv
