/*
 * Gets an arena's blocks from the shared pool, or from the heap when oversized, and returns each
 * the way it came.
 */
#include "store/list/entry_arena.h"

namespace lv {

void EntryArena::AddBlock(std::size_t need) {
    // Room first, so that push_back cannot throw and lose the memory just taken.
    m_blocks.reserve(m_blocks.size() + 1);
    Block block;
    // A need of exactly 65536 bytes still takes a pool chunk.
    if (need > ChunkPool::kChunk) {
        block.memory = new char[need];
        block.own = true;
    } else {
        block.memory = Pool()->Take();
    }
    m_blocks.push_back(block);
}

void EntryArena::Release(Block& block) noexcept {
    if (block.own) {
        delete[] block.memory;
    } else if (block.memory != nullptr) {
        m_pool->Give(block.memory);
    }
    block.memory = nullptr;  // a visit that throws leaves drained blocks for ReleaseAll
}

void EntryArena::ReleaseAll() noexcept {
    for (Block& block : m_blocks) {
        Release(block);
    }
    m_blocks.clear();
}

}  // namespace lv
