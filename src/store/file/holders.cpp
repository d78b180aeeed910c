/*
 * Repeats a file call while it reports another holder, and leaves the caller the last attempt's
 * result.
 */
#include "store/file/holders.h"

#include <thread>

namespace lv {

void RetryWhileHeld(const std::function<void(std::error_code&)>& attempt, std::error_code& ec) {
    for (int retry = 0;; ++retry) {
        ec.clear();
        attempt(ec);
        // Ten attempts at most, with nine pauses of 125 ms: about 1.1 seconds. Success or another
        // error returns at once.
        if (!HeldElsewhere(ec) || retry == kHolderRetries) {
            return;
        }
        std::this_thread::sleep_for(kHolderPause);
    }
}

os::File OpenWaitingOutHolders(os::File (*open)(const std::string&, std::error_code&),
                               const std::string& path, std::error_code& ec) {
    os::File file;
    RetryWhileHeld([&](std::error_code& attemptEc) { file = open(path, attemptEc); }, ec);
    return file;
}

}  // namespace lv
