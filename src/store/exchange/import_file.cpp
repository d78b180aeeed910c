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
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = stream.Read(buffer, sizeof buffer, ec);
        if (ec) {
            ThrowFileError(FileError::CauseOf(ec), path, ec);
        }
        if (n == 0) {
            return bytes;
        }
        if (bytes.size() + n > kLargestFile) {
            ThrowFileError(FileError::Cause::generic, path,
                           std::make_error_code(std::errc::file_too_large));
        }
        bytes.append(buffer, n);
    }
}

}  // namespace

ImportRead ReadImport(const std::string& path) { return ReadImportBytes(ReadWhole(path)); }

}  // namespace lv
