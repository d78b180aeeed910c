#pragma once
// The errors with which a place refuses what a save would do there, as opposed to failing at it.

#include <system_error>

namespace lv {

// The folder lets no new file be made beside the list (a shared folder that gives write
// access to the file alone, a read-only mount under a file mounted on its own): a disk that is
// full is not among these.
inline bool CreateRefused(std::error_code ec) {
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
           ec == std::errc::read_only_file_system || ec == std::errc::function_not_supported ||
           ec == std::errc::operation_not_supported || ec == std::errc::not_supported;
}

// The place refuses renames (some FUSE and WebDAV mounts, a sticky folder whose file is
// another's). A busy file is not among these: someone holds it, and writing over a held file is
// what holding it forbids.
inline bool RenameRefused(std::error_code ec) {
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
           ec == std::errc::cross_device_link || ec == std::errc::function_not_supported ||
           ec == std::errc::operation_not_supported || ec == std::errc::not_supported;
}

}  // namespace lv
