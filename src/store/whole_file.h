#pragma once
// A file's bytes as one piece: read whole, or written over whole.

#include <string>
#include <string_view>

#include "store/os_file.h"
#include "store/os_memory.h"

namespace lv {

// A file's bytes, in pages of their own: a list's worth takes a hundredth of the faults that
// small pages would. Speed: guarded by BM_SaveInPlace; Windows maps small pages.
class WholeBytes {
public:
    std::string_view View() const {
        return m_size == 0 ? std::string_view() : std::string_view(m_pages.Data(), m_size);
    }

private:
    friend WholeBytes ReadWhole(os::File& file, const std::string& shown);
    os::Pages m_pages;
    std::size_t m_size = 0;
};

// What is left to read of file. Raises a FileError naming shown on a read error, and
// std::bad_alloc where memory runs out.
WholeBytes ReadWhole(os::File& file, const std::string& shown);

// Writes bytes over file from its start, cuts it there and syncs it; whether all of it went.
bool PutBack(os::File& file, std::string_view bytes) noexcept;

}  // namespace lv
