#pragma once
// Message texts name their one variable part %1; store and framework fill it the same way.

#include <string>
#include <string_view>

namespace lv {

// text with every %1 replaced by value.
std::string FillPercent1(std::string_view text, std::string_view value);

}  // namespace lv
