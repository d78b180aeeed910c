#include "os/state_folder.h"

#include "common/windows_api.h"

#include <vector>

namespace lv::os {
namespace {

std::string Env(const char* name) {
    std::vector<char> value(MAX_PATH);
    for (;;) {
        const DWORD n =
            GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            return {};
        }
        if (n < value.size()) {
            return std::string(value.data(), n);
        }
        value.resize(n);
    }
}

}  // namespace

std::string StateFolder() {
    std::string base = Env("LOCALAPPDATA");
    if (base.empty()) {
        const std::string profile = Env("USERPROFILE");
        if (profile.empty()) {
            return {};
        }
        base = profile + "\\AppData\\Local";
    }
    return base + "\\Lockvane\\";
}

void native::MakeOwnFolder(const std::string& folder, std::error_code& ec) {
    // The profile's folder is the user's own: a folder made in it takes its access list.
    if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        ec = std::make_error_code(std::errc::permission_denied);
        return;
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ec = std::make_error_code(std::errc::permission_denied);
    }
}

}  // namespace lv::os
