#include "support/store_common.h"

#include <algorithm>

#include "store/file/store.h"

namespace lv::test {

std::string Text(FileError::Cause cause) { return FileError(cause, StoreFile::Path()).what(); }

int CountOf(os::seam::Call call) {
    const auto& calls = os::seam::Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace lv::test
