#include "collate/code_page.h"

namespace lv {

// The Qt backend reads and writes the fields as the locale's 8-bit text, which Qt 6 takes
// for UTF-8 on every POSIX system.
std::optional<std::string> FromUtf8(std::string_view utf8) {
    if (!IsUtf8(utf8)) {
        return std::nullopt;
    }
    return std::string(utf8);
}

std::optional<std::string> ToUtf8(std::string_view local) {
    if (!IsUtf8(local)) {
        return std::nullopt;
    }
    return std::string(local);
}

}  // namespace lv
