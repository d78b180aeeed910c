#include "os/random.h"

#include "common/windows_api.h"

#include <bcrypt.h>

#include <algorithm>
#include <climits>

#include "os/seam.h"

namespace lv::os {

void RandomBytes(unsigned char* data, std::size_t size, std::error_code& ec) {
    if (seam::Fails(seam::Call::random, ec)) {
        return;
    }
    // The call takes a ULONG count: a larger request goes in parts.
    while (size > 0) {
        const auto part = static_cast<ULONG>(std::min<std::size_t>(size, ULONG_MAX));
        if (!BCRYPT_SUCCESS(
                BCryptGenRandom(nullptr, data, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            ec = std::make_error_code(std::errc::io_error);
            return;
        }
        data += part;
        size -= part;
    }
}

}  // namespace lv::os
