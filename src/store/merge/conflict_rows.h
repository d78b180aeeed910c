#pragma once
// The rows that keep a second version of a text beside its own, "a.com (conflict 2026-12-17
// 10:15)": their mark, their texts and the one order in which every merge numbers them.

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "store/list/entry_list.h"
#include "store/merge/text_version.h"

namespace lv {

// The comment after a blank that marks the row of a conflict's second version, in local
// time: "(conflict 2026-12-17 10:15)".
std::string ConflictMark(std::time_t when);

// The text of the n-th conflict row of text: "a.com (conflict 2026-12-17 10:15)", and from the
// second on with its number inside the mark's parenthesis, "... 10:15 2)".
std::string ConflictText(const std::string& text, std::string_view mark, int n);

// Offers text's conflict row texts to stop, the first, the second and on, and returns the first
// that it stops at.
std::string FirstConflictText(const std::string& text, std::string_view mark,
                              const std::function<bool(const std::string&)>& stop);

// Where version goes as a conflict row of text in list: the first conflict row text, past those
// that skip names, that no row of list shows or that holds version's pair already.
std::string ConflictPlace(const EntryList& list, const std::string& text, std::string_view mark,
                          const TextVersion& version,
                          const std::function<bool(const std::string&)>& skip = nullptr);

}  // namespace lv
