#pragma once
// The list's texts are bytes in the system's code page; files that other programs read and
// write are UTF-8. On Windows the two differ unless the code page is UTF-8 (65001) itself;
// elsewhere the locale's bytes are UTF-8 already.

#include <optional>
#include <string>
#include <string_view>

namespace lv {

// The UTF-8 text in the system's code page; none where it is not UTF-8, or where the code page
// cannot spell a character of it exactly (no best-fit look-alike stands in).
std::optional<std::string> FromUtf8(std::string_view utf8);

// The code page's text in UTF-8; none where its bytes are no text of that code page.
std::optional<std::string> ToUtf8(std::string_view local);

// Whether bytes are UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view bytes);

}  // namespace lv
