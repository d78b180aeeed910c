#include "store/os_may_replace.h"

#include "store/os_seam.h"

namespace lv::os {

bool MayReplace(const std::string&) {
    std::error_code ec;
    return !seam::Fails(seam::Call::mayReplace, ec);
}

}  // namespace lv::os
