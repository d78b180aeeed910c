// The system's random bytes fill the whole request, however the system hands them over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <vector>

#include "os/random.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/time.h>
#endif

namespace lv {
namespace {

// 40 MiB of zeros that still hold a 4 KiB block of zeros after the fill hold a part left
// unfilled, never chance.
constexpr std::size_t kLarge = 40u << 20;
constexpr std::size_t kBlock = 4096;

std::size_t FirstBlockOfZeros(const std::vector<unsigned char>& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::all_of(begin, begin + kBlock, [](unsigned char b) { return b == 0; })) {
            return at;
        }
    }
    return bytes.size();
}

#ifndef _WIN32
void Ignore(int) {}

// A signal every 100 us, caught by a handler without SA_RESTART, while the test runs: each
// cuts a getrandom short, at whatever byte it has reached.
class Interruptions {
public:
    Interruptions() {
        struct sigaction action {};
        action.sa_handler = Ignore;
        ::sigaction(SIGALRM, &action, &m_before);
        const itimerval often{{0, 100}, {0, 100}};
        ::setitimer(ITIMER_REAL, &often, nullptr);
    }
    ~Interruptions() {
        const itimerval off{};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::sigaction(SIGALRM, &m_before, nullptr);
    }
    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;

private:
    struct sigaction m_before {};
};
#else
struct Interruptions {};  // nothing cuts BCryptGenRandom short
#endif

// Linux hands a large request over in parts: at 32 MiB a call on older kernels, and wherever a
// signal cuts a call short (thousands of times in these fills).
TEST(RandomBytesTest, ALargeFillComesBackWholeThoughHandedOverInParts) {
    [[maybe_unused]] const Interruptions interruptions;
    std::vector<unsigned char> bytes(kLarge);
    for (int fill = 0; fill < 2; ++fill) {
        std::fill(bytes.begin(), bytes.end(), 0);
        std::error_code ec;
        os::RandomBytes(bytes.data(), bytes.size(), ec);
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_EQ(FirstBlockOfZeros(bytes), bytes.size()) << "fill " << fill;
    }
}

}  // namespace
}  // namespace lv
