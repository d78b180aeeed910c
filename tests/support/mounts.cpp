/*
 * Makes mounts through system calls and shell tools and records what has to be undone: a mount
 * that succeeds adds its point to m_points, and Fuse keeps its loop device in m_loop. The
 * destructor unmounts the points from last to first and only then detaches the loop device, which
 * a mounted file system would keep busy.
 */
#include "support/mounts.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lv::test {
namespace {

namespace fs = std::filesystem;

// A command line, killed after a minute at most; whether it succeeded.
bool Run(const std::string& command) {
    // The command goes to the shell unquoted, so paths in it must hold no blanks or shell
    // characters. Running out of time gives a nonzero status and counts as failure.
    return std::system(("timeout 60 " + command + " >/dev/null 2>&1").c_str()) == 0;
}

// What a command prints, without the newlines and blanks at its end. The exit status is not looked
// at, so a caller has to judge the text; it is empty when nothing was printed.
std::string OutputOf(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(("timeout 60 " + command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

}  // namespace

Mounts::~Mounts() {
    for (auto at = m_points.rbegin(); at != m_points.rend(); ++at) {
        // A plain unmount fails on a busy point; the lazy one then takes it out of the tree at
        // once and finishes when its last user lets go.
        if (::umount2(at->c_str(), 0) != 0) {
            ::umount2(at->c_str(), MNT_DETACH);
        }
    }
    if (!m_loop.empty()) {
        Run("losetup -d " + m_loop);
    }
}

bool Mounts::Tmpfs(const fs::path& at, std::string& why) {
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0) {
        why = std::string("mounting a tmpfs needs root: ") + std::strerror(errno);
        return false;
    }
    m_points.push_back(at);
    return true;
}

bool Mounts::Bind(const fs::path& from, const fs::path& at, bool readOnly, std::string& why) {
    if (::mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why = std::string("a bind mount needs root: ") + std::strerror(errno);
        return false;
    }
    // Recorded before the remount, so that the destructor also undoes a bind whose remount failed.
    m_points.push_back(at);
    // Linux ignores MS_RDONLY on the call that makes a bind mount, so read-only takes a second
    // call.
    if (readOnly &&
        ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        why = std::string("remounting read-only failed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool Mounts::Fuse(const std::string& kind, const fs::path& image, const fs::path& at,
                  const std::string& options, std::string& why) {
    const bool exfat = kind == "exfat";
    const std::string mkfs = exfat ? "mkfs.exfat" : "mkntfs";
    const std::string driver = exfat ? "mount.exfat-fuse" : "ntfs-3g";
    if (::geteuid() != 0) {
        why = "needs root, to attach a loop device and mount";
        return false;
    }
    if (!Run("sh -c 'command -v " + mkfs + "'") || !Run("sh -c 'command -v " + driver + "'") ||
        ::access("/dev/fuse", R_OK | W_OK) != 0) {
        why = "no " + kind + " driver here (" + mkfs + ", " + driver + ", /dev/fuse)";
        return false;
    }
    // Cutting to 0 first drops old contents, so the 16 << 20 = 16777216 bytes after it read as
    // zeros. The image must exist already, or resize_file throws.
    fs::resize_file(image, 0);
    fs::resize_file(image, 16 << 20);
    const std::string made =
        exfat ? "mkfs.exfat " + image.string() : "mkntfs -q -F -f " + image.string();
    if (!Run(made)) {
        why = "cannot make " + kind + " in an image";
        return false;
    }
    m_loop = OutputOf("losetup -f --show " + image.string());
    // On success the output is the device's path. Anything else is cleared, or the destructor
    // would try to detach it.
    if (m_loop.rfind("/dev/", 0) != 0) {
        m_loop.clear();
        why = "no loop device to attach";
        return false;
    }
    fs::create_directory(at);
    // When this fails, m_loop stays set and the destructor still detaches the device.
    if (!Run(driver + " " + m_loop + " " + at.string() + " -o " + options)) {
        why = "cannot mount " + kind + " through FUSE";
        return false;
    }
    m_points.push_back(at);
    return true;
}

}  // namespace lv::test
