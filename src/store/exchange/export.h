#pragma once
// The list given out to other programs: a CSV in Chrome's columns, which the browsers and
// most password managers take in, or KeePass 2's XML.

#include <string>

#include "store/list/entry_list.h"

namespace lv {

enum class ExportFormat { csv, keePassXml };

struct ExportCounts {
    int entries = 0;          // entries written
    int withoutPassword = 0;  // of them, with no password: a browser skips such rows
    // Entries not written, as their bytes are no text of the code page (or, in the XML, hold a
    // control character that XML cannot carry).
    int notText = 0;
};

// Whether something stands at path already (a file, a link, a folder...): the window asks
// before it is replaced.
bool ExportTargetExists(const std::string& path);

// Writes list to path as the list's own save writes the list: whole or not at all, created
// private to the user whatever stood there before. Raises a FileError on a failure, and then
// what stood at path stands as it was; a folder, a pipe or a device there is refused
// (FileError::Cause::notARegularFile).
ExportCounts ExportList(const EntryList& list, const std::string& path, ExportFormat format);

}  // namespace lv
