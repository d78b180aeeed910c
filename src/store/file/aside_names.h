#pragma once
// Where the files that the program keeps for a list go when they may not go beside it: the
// user's state folder, which holds those of every list, each named after its list's full path.

#include <string>
#include <string_view>

namespace lv {

// The list's path in full: on Windows the store's path is the bare name.
std::string FullPathOf(const std::string& path);

// In the state folder (a prefix): the list's name, a hash of its full path, and suffix.
std::string StateFolderName(const std::string& folder, const std::string& path,
                            std::string_view suffix);

}  // namespace lv
