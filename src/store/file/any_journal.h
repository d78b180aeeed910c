#pragma once
// The journal that a save over the list, cut short, left: settled before a load reads the list
// and before a save compares or writes anything.

#include <string>

namespace lv {

// Settles a journal of the list at path, if there is one, holding the list meanwhile; whether
// the old bytes went back. Where the list's name holds nothing, they go into a new file there.
// Raises a FileError naming shown.
bool SettleAnyJournal(const std::string& path, const std::string& shown);

}  // namespace lv
