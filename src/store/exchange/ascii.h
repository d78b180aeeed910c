#pragma once
// Whole words of bytes looked at for what few texts hold: bytes past ASCII, which is UTF-8 and
// spells itself in every code page, so that such text needs no check and no conversion either
// way; and control characters.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lv {

// A word of eight bytes, from bytes.
inline std::uint64_t WordAt(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The high bit of each byte of word below n, at most 0x80: none where no byte is, and where one
// is, the lowest flag marks the first, though a borrow may flag bytes after it.
constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    return (word - n * kOnes) & ~word & 0x80 * kOnes;
}

// The same of the bytes of word that are byte.
constexpr std::uint64_t BytesOf(std::uint64_t word, unsigned char byte) {
    return BytesBelow(word ^ (byte * 0x0101010101010101u), 1);
}

// Eight bytes at a time.
inline bool IsAscii(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        if ((WordAt(text.data() + at) & 0x8080808080808080u) != 0) {
            return false;
        }
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether a byte of text is below 0x1B, a control character that a line, or the list's text,
// may not hold as it stands (tab included); eight at a time.
inline bool HoldsLowByte(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        if (BytesBelow(WordAt(text.data() + at), 0x1B) != 0) {
            return true;
        }
    }
    return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x1B; });
}

}  // namespace lv
