#include "base/fill.h"

namespace lv {

std::string FillPercent1(std::string_view text, std::string_view value) {
    std::string filled;
    for (std::size_t at = 0;;) {
        const std::size_t mark = text.find("%1", at);
        filled.append(text.substr(at, mark - at));
        if (mark == std::string_view::npos) {
            return filled;
        }
        filled.append(value);
        at = mark + 2;
    }
}

}  // namespace lv
