#include "os/may_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/file.h"
#include "os/seam.h"

namespace lv::os {

bool MayReplace(const std::string& path) {
    std::error_code ec;
    if (seam::Fails(seam::Call::mayReplace, ec)) {
        return false;
    }
    const std::string folder = DirectoryOf(path);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return false;  // read-only mounts too: EROFS
    }
    struct stat dir {};
    struct stat file {};
    if (::stat(folder.c_str(), &dir) != 0 || ::stat(path.c_str(), &file) != 0) {
        return true;  // nothing known against it: the save finds out
    }
    if (file.st_dev != dir.st_dev) {
        return false;  // a mount point, which no rename replaces
    }
    // In a sticky folder only root and the owners of the folder or of the file rename over it.
    const uid_t me = ::geteuid();
    return (dir.st_mode & S_ISVTX) == 0 || me == 0 || me == dir.st_uid || me == file.st_uid;
}

}  // namespace lv::os
