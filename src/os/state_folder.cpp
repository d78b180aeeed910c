#include "os/state_folder.h"

#include "os/seam.h"

namespace lv::os {

std::string MakeStateFolder(std::error_code& ec) {
    if (seam::Fails(seam::Call::stateFolder, ec)) {
        return {};
    }
    const std::string folder = StateFolder();
    if (folder.empty()) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    native::MakeOwnFolder(folder, ec);
    return ec ? std::string() : folder;
}

}  // namespace lv::os
