#pragma once
// The names in the list's folder, where sync services leave their conflict copies.

#include <string>
#include <system_error>
#include <vector>

#include "os/file.h"  // FolderPrefixOf

namespace lv::os {

// Whether the file system takes two names that differ only in letter case for one.
#ifdef _WIN32
inline constexpr bool kNamesIgnoreCase = true;
#else
inline constexpr bool kNamesIgnoreCase = false;
#endif

// The names of the ordinary files in folder (a prefix as FolderPrefixOf gives it), in no
// order: no folders, devices, pipes or links, whatever they name.
std::vector<std::string> OrdinaryFilesIn(const std::string& folder, std::error_code& ec);

}  // namespace lv::os
