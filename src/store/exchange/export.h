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
    int notText = 0;          // entries not written, as their bytes are no text of the code page
};

// Whether something stands at path already: the window asks before it is replaced.
bool ExportTargetExists(const std::string& path);

// Writes list to path as the list's own save writes the list: whole or not at all, created
// private to the user whatever stood there before. Raises a FileError on a failure, and then
// what stood at path stands as it was.
ExportCounts ExportList(const EntryList& list, const std::string& path, ExportFormat format);

}  // namespace lv
