#include "os/state_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "os/file.h"

namespace lv::os {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// mkdir -p with 0700 for each folder it makes.
void MakeFolders(const std::string& path, std::error_code& ec) {
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) == 0) {
            std::error_code ignored;      // where it cannot be synced, it is as safe as it gets
            SyncFolderOf(part, ignored);  // a journal in it must not lose its folder
        } else if (errno != EEXIST) {
            ec = {errno, std::generic_category()};
            return;
        }
        if (at == std::string::npos) {
            return;
        }
    }
}

}  // namespace

std::string StateFolder() {
    std::string base = Env("XDG_STATE_HOME");
    if (base.empty() || base[0] != '/') {  // a relative one is to be ignored
        const std::string home = Env("HOME");
        if (home.empty() || home[0] != '/') {
            return {};
        }
        base = home + "/.local/state";
    }
    return base + "/lockvane/";
}

void native::MakeOwnFolder(const std::string& folder, std::error_code& ec) {
    const std::string dir = folder.substr(0, folder.size() - 1);  // a link is no folder here
    MakeFolders(dir, ec);
    struct stat st {};
    if (!ec && ::lstat(dir.c_str(), &st) != 0) {
        ec = {errno, std::generic_category()};
    }
    // Copies of the list go in here: it must be ours, and no one else's to write.
    if (!ec && (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)) {
        ec = std::make_error_code(std::errc::permission_denied);
    }
}

}  // namespace lv::os
