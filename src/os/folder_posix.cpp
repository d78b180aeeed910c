#include "os/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "os/seam.h"

namespace lv::os {

std::vector<std::string> OrdinaryFilesIn(const std::string& folder, std::error_code& ec) {
    std::vector<std::string> names;
    if (seam::Fails(seam::Call::list, ec)) {
        return names;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        ec = {errno, std::generic_category()};
        return names;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        // The entry itself: a link to a file is no copy that a sync service made.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            names.emplace_back(entry->d_name);
        }
        errno = 0;
    }
    if (errno != 0) {
        ec = {errno, std::generic_category()};
    }
    ::closedir(dir);
    return names;
}

}  // namespace lv::os
