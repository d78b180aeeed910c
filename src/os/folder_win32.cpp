#include "os/folder.h"

#include "os/seam.h"
#include "common/windows_api.h"

namespace lv::os {

std::vector<std::string> OrdinaryFilesIn(const std::string& folder, std::error_code& ec) {
    std::vector<std::string> names;
    if (seam::Fails(seam::Call::list, ec)) {
        return names;
    }
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            ec = {static_cast<int>(error), std::system_category()};
        }
        return names;
    }
    // A link or junction is a reparse point: no copy that a sync service made.
    constexpr DWORD kNotOrdinary =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    do {
        if ((found.dwFileAttributes & kNotOrdinary) == 0) {
            names.emplace_back(found.cFileName);
        }
    } while (FindNextFileA(find, &found));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        ec = {static_cast<int>(error), std::system_category()};
    }
    FindClose(find);
    return names;
}

}  // namespace lv::os
