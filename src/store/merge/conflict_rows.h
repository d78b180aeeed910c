#pragma once
// The rows that keep a second version of a text beside its own, "a.com (conflict 2026-12-17
// 10:15)": their mark and their texts.

#include <ctime>
#include <string>
#include <string_view>

namespace lv {

// The comment after a blank that marks the row of a conflict's second version, in local
// time: "(conflict 2026-12-17 10:15)".
std::string ConflictMark(std::time_t when);

// The text of the n-th conflict row of text: "a.com (conflict 2026-12-17 10:15)", and from the
// second on with its number inside the mark's parenthesis, "... 10:15 2)".
std::string ConflictText(const std::string& text, std::string_view mark, int n);

}  // namespace lv
