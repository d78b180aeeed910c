#include "os/volume.h"

#include <vector>

#include "common/windows_api.h"
#include "os/file_native.h"
#include "os/seam.h"

namespace lv::os {

bool OnReadOnlyVolume(const std::string& path) {
    std::error_code ignored;
    if (seam::Fails(seam::Call::volume, ignored)) {
        return false;
    }
    const std::string full = native::FullPath(path);
    std::vector<char> root(full.size() + 2);
    if (!GetVolumePathNameA(full.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
        return false;
    }
    DWORD flags = 0;
    if (!GetVolumeInformationA(root.data(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) {
        return false;
    }
    return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

}  // namespace lv::os
