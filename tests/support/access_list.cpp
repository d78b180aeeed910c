/*
 * Packs access list entries into the bytes of an attribute value, low byte first whatever the
 * host's own byte order. OwnerAndOneReader passes a fixed five-entry list through AccessList.
 */
#include "support/access_list.h"

namespace lv::test {

std::string AccessList(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    put(2, 4);
    // Eight bytes an entry after the four of the version: five entries make 4 + 5 * 8 = 44 bytes.
    for (const auto& [tag, perm, id] : entries) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return bytes;
}

std::string OwnerAndOneReader(std::uint32_t id) {
    constexpr std::uint32_t kUndefined = 0xFFFFFFFF;
    // The kernel wants the entries in this order, and a named user's entry needs the mask.
    return AccessList({{0x01, 6, kUndefined},
                       {0x02, 4, id},
                       {0x04, 0, kUndefined},
                       {0x10, 4, kUndefined},
                       {0x20, 0, kUndefined}});
}

}  // namespace lv::test
