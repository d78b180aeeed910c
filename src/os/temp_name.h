#pragma once
// The names of a save's temporary files: the store's name, a marker, then random letters.
// A start removes leftovers by these names, so nothing else may ever match them.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv::os {

// A save's temporary file and its backup of the old list carry this and five letters: short,
// so that a save still works in a folder whose path is near the system's limit.
inline constexpr char kSaveMarker[] = ".~lv";
// A temporary file is renamed to this and its five letters once it is written and synced: a
// leftover by such a name is known to hold a whole list. As long as kSaveMarker, so that a
// folder with room for the one has room for the other.
inline constexpr char kWholeMarker[] = ".~lw";
// Older versions named their temporary files with this and ten letters; killed saves of theirs
// may have left some.
inline constexpr char kTempMarker[] = ".~lockvane-save.";

// path, kSaveMarker and letters drawn from seed.
std::string TempNameFor(std::string_view path, std::uint64_t seed);

// The name under which the old list waits while tempPath takes its place: as tempPath, with
// other letters, so a start knows it for a leftover too.
std::string BackupNameOf(std::string_view tempPath);

// tempPath's name once its list is whole: the same letters behind kWholeMarker.
std::string WholeNameOf(std::string_view tempPath);

// Whether name is a temporary file (any form) of the store named storeName; Windows names
// ignore case.
bool IsTempNameOf(std::string_view name, std::string_view storeName, bool ignoreCase);
// Whether name is a temporary file of that store that was renamed once whole.
bool IsWholeNameOf(std::string_view name, std::string_view storeName, bool ignoreCase);

}  // namespace lv::os
