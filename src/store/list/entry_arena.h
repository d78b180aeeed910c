#pragma once
// The memory that holds loaded entries: chunks of a pool filled front to back, handed round
// while a load lays its entries out.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "store/list/chunk_pool.h"
#include "store/list/packed_entry.h"

namespace lv {

// Entries, front to back in chunks of a pool; an entry larger than a chunk has a block of its
// own. Several arenas may share one pool.
class EntryArena {
public:
    EntryArena() = default;  // takes no memory until the first Allocate: a loader's undo can't fail
    explicit EntryArena(std::shared_ptr<ChunkPool> pool) : m_pool(std::move(pool)) {}
    ~EntryArena() { ReleaseAll(); }
    EntryArena(const EntryArena&) = delete;
    EntryArena& operator=(const EntryArena&) = delete;
    EntryArena(EntryArena&& other) noexcept
        : m_pool(std::move(other.m_pool)), m_blocks(std::exchange(other.m_blocks, {})) {}
    EntryArena& operator=(EntryArena&& other) noexcept {
        if (this != &other) {
            ReleaseAll();
            m_pool = std::move(other.m_pool);
            m_blocks = std::exchange(other.m_blocks, {});
        }
        return *this;
    }

    // The pool, made now if there was none yet, for other arenas to share.
    const std::shared_ptr<ChunkPool>& Pool() {
        if (!m_pool) {
            m_pool = std::make_shared<ChunkPool>();
        }
        return m_pool;
    }
    // size bytes aligned for a PackedEntry, right behind the previous allocation where it fits.
    char* Allocate(std::size_t size) {
        constexpr std::size_t kAlign = alignof(PackedEntry);
        const std::size_t need = (size + kAlign - 1) & ~(kAlign - 1);
        if (m_blocks.empty() || m_blocks.back().own ||
            ChunkPool::kChunk - m_blocks.back().used < need) {
            AddBlock(need);
        }
        Block& block = m_blocks.back();
        char* memory = block.memory + block.used;
        block.used += need;
        return memory;
    }
    // Hands each entry to visit in the order of their allocation. This and Drain are only for an
    // arena that holds nothing but entries.
    template <typename Visit>
    void ForEach(Visit&& visit) {
        for (Block& block : m_blocks) {
            VisitBlock(block, visit);
        }
    }
    // As ForEach, giving each block back once its entries are done; the arena is empty then.
    template <typename Visit>
    void Drain(Visit&& visit) {
        for (Block& block : m_blocks) {
            VisitBlock(block, visit);
            Release(block);
        }
        m_blocks.clear();
    }

private:
    struct Block {
        char* memory = nullptr;  // a chunk of the pool, or new[] when own
        std::size_t used = 0;
        bool own = false;
    };
    template <typename Visit>
    static void VisitBlock(const Block& block, Visit& visit) {
        for (std::size_t at = 0; at < block.used;) {
            auto* entry = reinterpret_cast<PackedEntry*>(block.memory + at);
            at += entry->Size();
            visit(entry);
        }
    }
    void AddBlock(std::size_t need);
    void Release(Block& block) noexcept;
    void ReleaseAll() noexcept;

    std::shared_ptr<ChunkPool> m_pool;  // shared: no arena outlives the chunks it holds
    std::vector<Block> m_blocks;
};

}  // namespace lv
