#pragma once
// POSIX access lists as the kernel stores them in a file's system.posix_acl_* attributes.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace lv::test {

// A version, then each entry's tag, permissions and id, little-endian.
std::string AccessList(std::initializer_list<std::array<std::uint32_t, 3>> entries);
// Owner rw, the user of id r, owning group none, mask r, others none.
std::string OwnerAndOneReader(std::uint32_t id);

}  // namespace lv::test
