#pragma once
// Which way the next save goes: a new file renamed onto the list, or the list written over
// itself. Asked before the exit's questions, whose texts differ between the two.

#include <string>

namespace lv::os {

// Whether a new file may be made beside the existing file path and renamed onto it. POSIX:
// write and search access to the folder by the effective ids, no sticky folder that keeps the
// file from this user, and no file mounted on its own. Windows: true, since its refusals show
// only when the save meets them.
bool MayReplace(const std::string& path);

}  // namespace lv::os
