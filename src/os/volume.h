#pragma once
// Whether the store file's place takes writes at all, asked before a save that would fail.

#include <string>

namespace lv::os {

// The file system that holds path (the file where it exists, else its folder) is mounted
// read-only: a write-protected stick, a read-only share, a CD. False where that is not known.
bool OnReadOnlyVolume(const std::string& path);

}  // namespace lv::os
