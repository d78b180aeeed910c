#pragma once
// The shape of one loaded or inserted entry: a small header, then its texts, in one piece.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lv {

// The two texts of an entry's pair, and the two string maps that hold them.
enum class Field { userName, password };

// One entry in one piece of memory: this header, then the URL text, then (for a loaded entry)
// its user name and password. A text of kLongText bytes or more has its length in the eight
// bytes in front of it; a loaded pair longer than kMaxPairLength stays with the maps instead.
// Speed: one block and an 8-byte header per entry keep a load's peak memory low; guarded by
// bench/run.sh's peak of a load; the Windows product runs it.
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

}  // namespace lv
