#pragma once
// Whether the store file is still what the program last read or wrote: the one answer that
// the exit's look, the save's checks and the replace's retries all take.

#include <cstdint>
#include <functional>
#include <optional>

#include "os/file.h"
#include "store/file/store.h"

namespace lv {

// The hash of the file's bytes as they are now, asked for only where the cheap signs cannot
// tell; none where the bytes cannot be read.
using BytesHash = std::function<std::optional<std::uint64_t>()>;

// Whether a file that stands as now holds the bytes that stamp describes. A size or an
// existence that differs is a change at once; sameness takes the bytes, since another program
// can write the same size and put the time back (exFAT keeps whole seconds, FAT two).
bool SameAsStamped(const FileStamp& stamp, const os::FileStat& now, const BytesHash& bytes);

}  // namespace lv
