#pragma once
// The two formats of an export, each writing the whole file through out.

#include "store/exchange/export.h"
#include "store/file/text_file.h"

namespace lv {

// Chrome's columns: name, url, username, password, note; a row per text of the list.
ExportCounts WriteCsv(const EntryList& list, TextWriter& out);

// The unencrypted XML that KeePass 2 exports and imports: one group holding an entry per text.
ExportCounts WriteKeePassXml(const EntryList& list, TextWriter& out);

}  // namespace lv
