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

// A password of kPasswordLength characters from kPasswordKinds, every kind in it, each such
// password as likely as any other. Its entropy: of the 74^20 strings of the alphabet (124.19
// bits), the 91.7 % that hold every kind (by inclusion and exclusion over the kinds missed)
// remain, 2.22e37 of them: 124.06 bits. Throws std::system_error where the system's generator
// fails: there is no weaker source to fall back on.
std::string GeneratePassword();

}  // namespace lv
