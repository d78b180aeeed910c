#pragma once
// The names of a save's temporary files: the store's name, a marker, then random letters.
// A start removes leftovers by these names, so nothing else may ever match them.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv::os {

// Temporary files of a save carry this in their names, and nothing else does.
inline constexpr char kTempMarker[] = ".~lockvane-save.";

// path, the marker and letters drawn from seed.
std::string TempNameFor(std::string_view path, std::uint64_t seed);

// Whether name is a temporary file of the store named storeName; Windows names ignore case.
bool IsTempNameOf(std::string_view name, std::string_view storeName, bool ignoreCase);

}  // namespace lv::os
