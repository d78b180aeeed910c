#include "collate/code_page.h"

#include "common/windows_api.h"

#include <climits>

namespace lv {
namespace {

std::optional<std::wstring> Wide(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) {
        return std::wstring();
    }
    if (bytes.size() > INT_MAX / 2) {
        return std::nullopt;
    }
    const int n = static_cast<int>(bytes.size());
    const int size =
        ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0);
    if (size <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), n, wide.data(), size);
    return wide;
}

// The code page's bytes of wide; none where a character has no exact form in it. UTF-8 and
// the other code pages that take no flags report no default character, and need none.
std::optional<std::string> Narrow(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) {
        return std::string();
    }
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const check = utf8 ? nullptr : &usedDefault;
    const int n = static_cast<int>(wide.size());
    const int size =
        ::WideCharToMultiByte(codePage, flags, wide.data(), n, nullptr, 0, nullptr, check);
    if (size <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), n, bytes.data(), size, nullptr, check);
    return bytes;
}

}  // namespace

std::optional<std::string> FromUtf8(std::string_view utf8) {
    if (!IsUtf8(utf8)) {
        return std::nullopt;
    }
    const std::optional<std::wstring> wide = Wide(CP_UTF8, utf8);
    return wide ? Narrow(::GetACP(), *wide) : std::nullopt;
}

std::optional<std::string> ToUtf8(std::string_view local) {
    const std::optional<std::wstring> wide = Wide(::GetACP(), local);
    return wide ? Narrow(CP_UTF8, *wide) : std::nullopt;
}

}  // namespace lv
