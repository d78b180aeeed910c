#pragma once
// A file's bytes as one piece: read whole, or written over whole.

#include <string>
#include <string_view>

#include "store/os_file.h"

namespace lv {

// What is left to read of file. Raises a FileError naming shown on a read error.
std::string ReadWhole(os::File& file, const std::string& shown);

// Writes bytes over file from its start, cuts it there and syncs it; whether all of it went.
bool PutBack(os::File& file, std::string_view bytes) noexcept;

}  // namespace lv
