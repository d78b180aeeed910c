/*
 * Turns a failed file call into an exception with a sentence for the user. CauseOf sorts an error
 * code into a Cause, TemplateOf gives the sentence for it, and the constructor fills in the path
 * and keeps the text for what(). ThrowFileError does the raising, and lets a lack of memory out as
 * std::bad_alloc.
 */
#include "store/file/file_error.h"

#include <new>

#include "common/fill.h"
#include "os/file.h"

namespace lv {
namespace {

// The advice names the editor of the system the user is on.
#ifdef _WIN32
constexpr char kUnicodeText[] =
    "%1 is saved as Unicode (UTF-16), which this program cannot read, so the list starts empty "
    "and the file is left as it is. To use it here, open it in Notepad, choose File > Save As, "
    "set Encoding to ANSI and save it under the same name.";
#else
constexpr char kUnicodeText[] =
    "%1 is saved as Unicode (UTF-16), which this program cannot read, so the list starts empty "
    "and the file is left as it is. To use it here, open it in a text editor and save it again "
    "under the same name with the character encoding UTF-8.";
#endif

const char* TemplateOf(FileError::Cause cause) {
    switch (cause) {
        case FileError::Cause::accessDenied:
            return "Access to %1 was denied.";
        case FileError::Cause::sharingViolation:
            return "Sharing violation while accessing %1.";
        case FileError::Cause::diskFull:
            return "Disk full while accessing %1.";
        case FileError::Cause::pathTooLong:
            return "The path of %1 is too long to save the list there. Move sitelist.txt to a "
                   "folder with a shorter path.";
        case FileError::Cause::notARegularFile:
            return "%1 is not an ordinary file: the list cannot be kept in a folder, a device "
                   "or a pipe.";
        case FileError::Cause::unicodeText:
            return kUnicodeText;
        // Leaves the switch for the general sentence below. With no default label, a compiler can
        // warn of a new cause that has no case.
        case FileError::Cause::generic:
            break;
    }
    return "An unknown error occurred while accessing %1.";
}

}  // namespace

FileError::FileError(Cause cause, std::string path, std::error_code ec)
    : std::system_error(ec ? ec : std::make_error_code(std::errc::io_error)),
      m_cause(cause),
      m_path(std::move(path)) {
    // Takes m_path, since path has been moved from by now. The text is built here because what()
    // is noexcept and hands out a pointer into it.
    m_text = FillPercent1(TemplateOf(cause), m_path);
}

FileError::Cause FileError::CauseOf(std::error_code ec) {
    // These are portable conditions, so a system's own code matches where its category maps it to
    // one of them.
    if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system ||
        ec == std::errc::operation_not_permitted) {
        return Cause::accessDenied;
    }
    if (ec == std::errc::device_or_resource_busy) {
        return Cause::sharingViolation;
    }
    if (ec == std::errc::no_space_on_device || ec == std::errc::file_too_large) {
        return Cause::diskFull;
    }
    if (ec == std::errc::filename_too_long) {
        return Cause::pathTooLong;
    }
    if (ec == os::kNotARegularFile) {
        return Cause::notARegularFile;
    }
    return Cause::generic;
}

void ThrowFileError(FileError::Cause cause, const std::string& path, std::error_code ec) {
    // Tested before cause is used, so a caller that names a fixed cause such as diskFull still
    // raises std::bad_alloc here.
    if (ec == std::errc::not_enough_memory) {
        throw std::bad_alloc();
    }
    throw FileError(cause, path, ec);
}

}  // namespace lv
