#include "os/may_replace.h"

#include "os/seam.h"

namespace lv::os {

bool MayReplace(const std::string&) {
    std::error_code ec;
    return !seam::Fails(seam::Call::mayReplace, ec);
}

}  // namespace lv::os
