#pragma once
// The memory that holds loaded entries: large blocks filled front to back, all freed at once;
// and the shape of one entry in it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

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

class EntryArena {
public:
    // Blocks of up to maxBlock bytes; large pages where the platform has them, if asked.
    explicit EntryArena(std::size_t maxBlock = 16 << 20, bool largePages = true)
        : m_maxBlock(maxBlock), m_largePages(largePages) {}
    EntryArena(const EntryArena&) = delete;
    EntryArena& operator=(const EntryArena&) = delete;
    EntryArena(EntryArena&&) = default;
    EntryArena& operator=(EntryArena&&) = default;

    // size bytes aligned for a PackedEntry, right behind the previous allocation where it fits.
    char* Allocate(std::size_t size);
    // Hands each entry to visit in the order of their allocation, freeing each block once its
    // entries are done; the arena is empty then. Only for an arena that holds nothing but entries.
    template <typename Visit>
    void Drain(Visit&& visit) {
        for (Block& block : m_blocks) {
            for (std::size_t at = 0; at < block.used;) {
                auto* entry = reinterpret_cast<PackedEntry*>(block.memory.get() + at);
                at += entry->Size();
                visit(entry);
            }
            block.memory.reset();
        }
        m_blocks.clear();
    }

private:
    struct Block {
        std::unique_ptr<char[]> memory;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    std::vector<Block> m_blocks;
    std::size_t m_maxBlock;
    bool m_largePages;
};

}  // namespace lv
