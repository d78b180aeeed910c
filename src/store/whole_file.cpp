#include "store/whole_file.h"

#include <vector>

#include "store/file_error.h"

namespace lv {

std::string ReadWhole(os::File& file, const std::string& shown) {
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    std::error_code ec;
    while (const std::size_t n = file.Read(buffer.data(), buffer.size(), ec)) {
        bytes.append(buffer.data(), n);
    }
    if (ec) {
        ThrowFileError(FileError::Cause::generic, shown, ec);
    }
    return bytes;
}

bool PutBack(os::File& file, std::string_view bytes) noexcept {
    std::error_code ec;
    file.Seek(0, ec);
    if (!ec) {
        file.Write(bytes.data(), bytes.size(), ec);
    }
    if (!ec) {
        file.Truncate(bytes.size(), ec);
    }
    if (!ec) {
        file.Sync(ec);
    }
    return !ec;
}

}  // namespace lv
