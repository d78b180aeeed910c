#pragma once
// New passwords from the system's cryptographic random bytes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::size_t kPasswordLength = 20;

// The kinds of characters a password holds, at least one of each: letters, digits and symbols
// that sites take, with no quote, backslash or blank to trip up a form or a script.
inline constexpr std::array<std::string_view, 4> kPasswordKinds = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789", "-_.!@#$%*+=?"};

// A password of kPasswordLength characters, each from one of kPasswordKinds, every kind in it,
// drawn uniformly among all such passwords: 74 characters, less those passwords that lack a kind
// (about 8 %), leave log2 of their number, 124.06 bits of entropy. Throws std::system_error
// where the system's generator fails: there is no weaker source to fall back on.
std::string GeneratePassword();

}  // namespace lv
