#include "os/random.h"

#include <sys/random.h>

#include <cerrno>

#include "os/seam.h"

namespace lv::os {

void RandomBytes(unsigned char* data, std::size_t size, std::error_code& ec) {
    if (seam::Fails(seam::Call::random, ec)) {
        return;
    }
    // A large request comes back in parts (32 MiB at most a call), and a signal may cut one short.
    while (size > 0) {
        const ssize_t got = ::getrandom(data, size, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ec = std::error_code(errno, std::generic_category());
            return;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
}

}  // namespace lv::os
