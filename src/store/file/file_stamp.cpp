/*
 * Compares a file with its stamp, cheapest sign first: existence, then size, then the hash of its
 * bytes.
 */
#include "store/file/file_stamp.h"

namespace lv {

bool SameAsStamped(const FileStamp& stamp, const os::FileStat& now, const BytesHash& bytes) {
    if (!stamp.stat.exists || !now.exists) {
        return stamp.stat.exists == now.exists;
    }
    if (now.size != stamp.stat.size) {
        return false;
    }
    const std::optional<std::uint64_t> hash = bytes();
    // Bytes that cannot be read count as a change.
    return hash && *hash == stamp.hash;
}

}  // namespace lv
