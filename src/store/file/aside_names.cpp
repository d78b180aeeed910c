/*
 * Names a list's file in the state folder after the list and a hash of its full path, so that
 * lists of one name in different folders do not share a file unless their hashes collide.
 */
#include "store/file/aside_names.h"

#include <cstdint>

#include "os/file.h"
#include "store/file/content_hash.h"

namespace lv {

std::string FullPathOf(const std::string& path) {
    return os::FolderPrefixOf(path).empty() ? os::FullPath(path) : path;
}

std::string StateFolderName(const std::string& folder, const std::string& path,
                            std::string_view suffix) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string full = FullPathOf(path);
    ContentHash content;
    content.Update(full.data(), full.size());
    std::uint64_t hash = content.Value();
    std::string digits(16, '0');
    // Filled from the right, so leading zeros stay: 0x2F gives 14 zeros and then 2f.
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        digits[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
    }
    return folder + os::NameOf(path) + "." + digits + std::string(suffix);
}

}  // namespace lv
