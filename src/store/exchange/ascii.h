#pragma once
// Whether bytes are all ASCII, which is UTF-8 and spells itself in every code page: such text
// needs no check and no conversion either way.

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

}  // namespace lv
