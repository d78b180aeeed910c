#pragma once
// Where the store file really is, for a load, a save or a check.

#include <string>
#include <system_error>

#include "os/file.h"
#include "store/file/store.h"

namespace lv {

inline std::string ResolveStorePath(std::error_code& ec) {
    return os::ResolveStore(kStoreFileName, ec);
}

}  // namespace lv
