#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "os/file.h"
#include "os/memory.h"
#include "store/exchange/import.h"
#include "store/exchange/import_text.h"
#include "store/file/file_error.h"

namespace lv {
namespace {

// No export of passwords comes near this size; a larger file is refused unread.
constexpr std::uint64_t kLargestFile = std::uint64_t{256} << 20;

[[noreturn]] void TooLarge(const std::string& path) {
    ThrowFileError(FileError::Cause::generic, path,
                   std::make_error_code(std::errc::file_too_large));
}

// The pages of what, its first size bytes, with room for at least room.
os::Pages Grown(const os::Pages& what, std::size_t size, std::size_t room) {
    os::Pages grown(room);
    std::memcpy(grown.Data(), what.Data(), size);
    return grown;
}

// The file's bytes, in pages of their own, and how many. Read straight into room for the size it
// has now, and a little past it to see the end; a file that grows meanwhile grows the room.
// Speed: 64 KiB at a time through a buffer took 6% of the import of 100 000 rows; a string of
// the file's size, zeroed and read into in small pages, 16 ms of it; large pages 5 ms; guarded
// by bench/run.sh's import; the Windows product runs it in small pages.
std::pair<os::Pages, std::size_t> ReadWhole(const std::string& path) {
    std::error_code ec;
    os::File stream = os::OpenForReading(path, ec);
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), path, ec);
    }
    const os::FileStat stat = stream.Stat();
    if (stat.size > kLargestFile) {
        TooLarge(path);
    }
    os::Pages bytes(static_cast<std::size_t>(stat.size) + 1);
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.Size()) {
            bytes = Grown(bytes, size, std::min<std::size_t>(size * 2, kLargestFile + 1));
        }
        const std::size_t n = stream.Read(bytes.Data() + size, bytes.Size() - size, ec);
        if (ec) {
            ThrowFileError(FileError::CauseOf(ec), path, ec);
        }
        if (n == 0) {
            return {std::move(bytes), size};
        }
        size += n;
        if (size > kLargestFile) {
            TooLarge(path);
        }
    }
}

}  // namespace

ImportRead ReadImport(const std::string& path) {
    auto [pages, size] = ReadWhole(path);
    const std::string_view text(pages.Data(), size);
    ImportBytes held;
    held.Hold(std::make_shared<const os::Pages>(std::move(pages)), text);
    return ReadHeldBytes(std::move(held), text);
}

}  // namespace lv
