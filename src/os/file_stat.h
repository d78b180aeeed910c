#pragma once
// What a file is as it stands: the one thing of the file layer that its callers' own types hold.

#include <cstdint>

namespace lv::os {

struct FileStat {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t mtime = 0;  // in the platform's finest unit
    // Which file it is: device and inode, or volume and file index.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t links = 0;  // names the file has
};

}  // namespace lv::os
