#pragma once
// The system's cryptographic random bytes: getrandom(2) on Linux, BCryptGenRandom on Windows.

#include <cstddef>
#include <system_error>

namespace lv::os {

// Fills all size bytes at data from the system's generator, waiting for it to be seeded; on a
// failure ec says why and the bytes are no secret: they must not be used.
void RandomBytes(unsigned char* data, std::size_t size, std::error_code& ec);

}  // namespace lv::os
