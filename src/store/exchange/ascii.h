#pragma once
// Whole words of bytes looked at for what few texts hold: bytes past ASCII, which is UTF-8 and
// spells itself in every code page, so that such text needs no check and no conversion either
// way; and control characters.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lv {

// Eight bytes at a time.
inline bool IsAscii(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((word & 0x8080808080808080u) != 0) {
            return false;
        }
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether one of word's eight bytes is below 0x1B: a control character that a line, or the
// list's text, may not hold as it stands (tab included).
inline bool HoldsLowByte(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    return ((word - 0x1B * kOnes) & ~word & 0x80 * kOnes) != 0;
}

// Whether a byte of text is below 0x1B; eight at a time.
inline bool HoldsLowByte(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (HoldsLowByte(word)) {
            return true;
        }
    }
    return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x1B; });
}

}  // namespace lv
