#include "os/volume.h"

#include <sys/statvfs.h>

#include "os/file.h"
#include "os/seam.h"

namespace lv::os {

bool OnReadOnlyVolume(const std::string& path) {
    std::error_code ignored;
    if (seam::Fails(seam::Call::volume, ignored)) {
        return false;
    }
    struct statvfs fs {};
    if (::statvfs(path.c_str(), &fs) != 0) {
        // No file yet: its folder's file system is the one the save writes to.
        if (::statvfs(DirectoryOf(path).c_str(), &fs) != 0) {
            return false;
        }
    }
    return (fs.f_flag & ST_RDONLY) != 0;
}

}  // namespace lv::os
