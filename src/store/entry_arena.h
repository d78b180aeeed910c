#pragma once
// The memory that holds loaded entries: chunks of a pool filled front to back, handed round
// while a load lays its entries out; and the shape of one entry in it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "store/os_memory.h"

namespace lv {

// The two texts of an entry's pair, and the two string maps that hold them.
enum class Field { userName, password };

// One entry in one piece of memory: this header, then the URL text, then (for a loaded entry)
// its user name and password (with the sort's keys in words, peak of a load, 1 M, LANG=C:
// 133 -> 124 MB; with a std::string and a pair arena per entry it was 242 MB). A text of kLongText
// bytes or more has its length in the eight bytes in front of it; a loaded pair longer than
// kMaxPairLength stays with the maps instead (an 8-byte header, not 12: peak of a load, 1 M,
// LANG=C 116 -> 112 MB, en_US.UTF-8 118 -> 113 MB).
struct PackedEntry {
    static constexpr std::uint32_t kLongText = (1u << 24) - 1;
    static constexpr std::size_t kMaxPairLength = 0xFFFF;
    std::uint32_t textLength : 24 = 0;  // kLongText: the long form
    std::uint32_t ownMemory : 1 = 0;    // allocated by itself, not in an arena
    std::uint32_t loadedPair : 1 = 0;   // the pair behind the text is what the maps hold
    std::uint16_t pairLength[2] = {0, 0};

    // Bytes for an entry of these lengths.
    static std::size_t SizeFor(std::size_t text, std::size_t userName, std::size_t password) {
        return sizeof(PackedEntry) + (text >= kLongText ? sizeof(std::uint64_t) : 0) + text +
               userName + password;
    }
    // Writes the text behind a fresh header; returns where the pair goes.
    char* SetText(std::string_view text) {
        char* bytes = reinterpret_cast<char*>(this + 1);
        if (text.size() >= kLongText) {
            textLength = kLongText;
            const std::uint64_t length = text.size();
            std::memcpy(bytes, &length, sizeof length);
            bytes += sizeof length;
        } else {
            textLength = static_cast<std::uint32_t>(text.size());
        }
        std::memcpy(bytes, text.data(), text.size());
        return bytes + text.size();
    }
    std::string_view Text() const {
        const char* bytes = reinterpret_cast<const char*>(this + 1);
        if (textLength != kLongText) {
            return {bytes, textLength};
        }
        std::uint64_t length;
        std::memcpy(&length, bytes, sizeof length);
        return {bytes + sizeof length, static_cast<std::size_t>(length)};
    }
    // The bytes that the entry takes in an arena.
    std::size_t Size() const {
        constexpr std::size_t kAlign = alignof(PackedEntry);
        const std::size_t size = SizeFor(Text().size(), pairLength[0], pairLength[1]);
        return (size + kAlign - 1) & ~(kAlign - 1);
    }
    // The loaded user name or password.
    std::string_view Pair(Field field) const {
        const std::string_view text = Text();
        const char* bytes = text.data() + text.size();
        return field == Field::userName ? std::string_view(bytes, pairLength[0])
                                        : std::string_view(bytes + pairLength[0], pairLength[1]);
    }
};
static_assert(sizeof(PackedEntry) == 8);

// Entries by row, or by their place in the file while a load sorts them; in large pages once
// big (the read of a load, 1 M, LANG=C: 4.1 K faults -> 0.6 K).
using RowVector = std::vector<PackedEntry*, os::PageAllocator<PackedEntry*>>;

// Memory for arenas in chunks of one size, cut from large blocks of pages and handed round
// again: the load's layout fills the chunks that the entries it moves have just left, and so
// takes no fresh pages (its first pass, 1 M, LANG=C: 18 K faults and 270 ms -> 2 faults and
// 46 ms).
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
