#pragma once
// A file of the list's content for other programs to read (an export): written as the list's
// save writes the list, whole or not at all, but the user's alone.

#include <functional>
#include <string>

#include "store/file/text_file.h"

namespace lv {

// Puts what write puts through its writer at path in one step: a new file beside path, synced,
// put in path's place, its folder's entry synced. The new file is this user's alone, whatever
// stood at path: never that file's mode, group or access list. A folder, a pipe or a device at
// path is refused. A failure raises a FileError for path, and what stood at path stands as it
// was, with no new file beside it.
void WritePrivateFile(const std::string& path, const std::function<void(TextWriter&)>& write);

}  // namespace lv
