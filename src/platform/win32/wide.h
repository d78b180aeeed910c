#pragma once
// The program's texts, in the ANSI code page, as the wide strings that some calls take only.

#include <string>
#include <string_view>

#include "common/windows_api.h"

namespace lv::win32 {

inline std::wstring Wide(std::string_view text) {
    const int length = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    const int got = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), length);
    wide.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return wide;
}

}  // namespace lv::win32
