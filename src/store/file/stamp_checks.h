#pragma once
// The file as it stands against its stamp, by SameAsStamped: under its name, held open, or
// by bytes already read; and the hash of a file's bytes that a stamp holds.

#include <cstdint>
#include <optional>
#include <string>

#include "os/file.h"
#include "store/file/store.h"

namespace lv {

// The hash of what is left to read in file, and its size where asked; readable is false after
// a read error.
std::uint64_t HashOf(os::File& file, bool& readable, std::uint64_t* size = nullptr);

// The hash of what is left to read in file; none after a read error.
std::optional<std::uint64_t> HashOfRest(os::File& file);

// Whether the file at path is the one stamp describes. held: its bytes could not be read
// because another program holds the file, which tells nothing of a change.
bool PathAsStamped(const FileStamp& stamp, const std::string& path, bool& held);

// Just before the replace: the held old file is still the one that the name holds and the
// one that the exit's questions were about.
bool StillAsStamped(const FileStamp& stamp, os::File& old, const std::string& path);

// The file held, whose bytes are these, is still under the list's name and is the one that the
// exit's questions were about.
bool BytesAsStamped(const FileStamp& stamp, const os::File& held, const std::string& path,
                    std::uint64_t bytesHash);

}  // namespace lv
