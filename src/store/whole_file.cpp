#include "store/whole_file.h"

#include <cstring>

#include "store/file_error.h"

namespace lv {

WholeBytes ReadWhole(os::File& file, const std::string& shown) {
    WholeBytes bytes;
    bytes.m_pages = os::Pages(static_cast<std::size_t>(file.Stat().size) + 1);
    std::error_code ec;
    for (;;) {
        if (bytes.m_size == bytes.m_pages.Size()) {  // it grew meanwhile
            os::Pages more(bytes.m_pages.Size() * 2);
            std::memcpy(more.Data(), bytes.m_pages.Data(), bytes.m_size);
            bytes.m_pages = std::move(more);
        }
        const std::size_t n =
            file.Read(bytes.m_pages.Data() + bytes.m_size, bytes.m_pages.Size() - bytes.m_size, ec);
        if (ec) {
            ThrowFileError(FileError::Cause::generic, shown, ec);
        }
        if (n == 0) {
            return bytes;
        }
        bytes.m_size += n;
    }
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
