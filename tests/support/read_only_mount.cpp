/*
 * Makes a bind mount, turns it read-only in a second step, and detaches it when the object goes.
 */
#include "support/read_only_mount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace lv::test {

ReadOnlyMount::~ReadOnlyMount() {
    if (!m_at.empty()) {
        ::umount2(m_at.c_str(), MNT_DETACH);  // also while it is the current directory
    }
}

bool ReadOnlyMount::Bind(const std::filesystem::path& from, const std::filesystem::path& at,
                         std::string& why) {
    std::filesystem::create_directory(at);
    if (::mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why = std::string("a bind mount needs root: ") + std::strerror(errno);
        return false;
    }
    // Set between the two mounts: a failed remount is still undone, while a failed first mount
    // leaves m_at empty and nothing to unmount.
    m_at = at;
    // MS_BIND limits the remount to this mount point, so the folder stays writable under its own
    // path.
    if (::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        why = std::string("remounting read-only failed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace lv::test
