#pragma once
// Mounts that a test makes as root, undone in reverse order when it goes: a small tmpfs, bind
// mounts, and exFAT or NTFS in an image through their FUSE drivers. POSIX only.

#include <filesystem>
#include <string>
#include <vector>

namespace lv::test {

class Mounts {
public:
    Mounts() = default;
    ~Mounts();
    Mounts(const Mounts&) = delete;
    Mounts& operator=(const Mounts&) = delete;

    // Each false, with the reason in why, where this process may not or the driver is missing.
    bool Tmpfs(const std::filesystem::path& at, std::string& why);
    bool Bind(const std::filesystem::path& from, const std::filesystem::path& at, bool readOnly,
              std::string& why);
    // A fresh file system of kind ("exfat" or "ntfs") in image, on a loop device, mounted at
    // at through its FUSE driver with options.
    bool Fuse(const std::string& kind, const std::filesystem::path& image,
              const std::filesystem::path& at, const std::string& options, std::string& why);

private:
    std::vector<std::filesystem::path> m_points;
    std::string m_loop;
};

}  // namespace lv::test
