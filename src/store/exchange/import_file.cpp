#include <algorithm>
#include <string>
#include <system_error>

#include "os/file.h"
#include "store/exchange/import.h"
#include "store/exchange/import_text.h"
#include "store/file/file_error.h"

namespace lv {
namespace {

// No export of passwords comes near this size; a larger file is refused unread.
constexpr std::uint64_t kLargestFile = std::uint64_t{256} << 20;

std::string ReadWhole(const std::string& path) {
    std::error_code ec;
    os::File stream = os::OpenForReading(path, ec);
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), path, ec);
    }
    const os::FileStat stat = stream.Stat();
    if (stat.size > kLargestFile) {
        ThrowFileError(FileError::Cause::generic, path,
                       std::make_error_code(std::errc::file_too_large));
    }
    // Read straight into room for the size it has now, and a little past it to see the end; a
    // file that grows meanwhile grows the string.
    // Speed: 64 KiB at a time through a buffer, growing the string, took 6% of the import of a
    // 100 000-row export; guarded by bench/run.sh's import; the Windows product runs it.
    std::string bytes(static_cast<std::size_t>(stat.size) + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) {
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, kLargestFile + 1));
        }
        const std::size_t n = stream.Read(bytes.data() + size, bytes.size() - size, ec);
        if (ec) {
            ThrowFileError(FileError::CauseOf(ec), path, ec);
        }
        if (n == 0) {
            bytes.resize(size);
            return bytes;
        }
        size += n;
        if (size > kLargestFile) {
            ThrowFileError(FileError::Cause::generic, path,
                           std::make_error_code(std::errc::file_too_large));
        }
    }
}

}  // namespace

ImportRead ReadImport(const std::string& path) { return TakeImportBytes(ReadWhole(path)); }

}  // namespace lv
