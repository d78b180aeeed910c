#pragma once
// The write of one recovery copy, whole or not at all: its name is taken first by an empty file,
// so that no other writer takes it; the list is written and synced under a temporary name beside
// it, one that a start's sweep knows for a leftover; only then is that renamed over the empty
// reservation, and the folder's entry synced. A kill on the way leaves at most the empty
// reservation, which no start offers, and the temporary file.

#include <string>
#include <system_error>

#include "os/file.h"
#include "store/list/entry_list.h"

namespace lv {

// Where one copy goes.
struct CopyPlace {
    std::string at;          // the copy's name
    std::string tempBeside;  // the path that names its temporary file (os::TempNameFor)
    const os::File* like;    // the list, held: the copy is no more open than it; null for none
    bool keepAccess;         // the list's mode, group and access list too, as beside the list
};

// Writes entries to place.at, which must not exist yet, and gives the copy as it now stands.
// ec is file_exists where the name was taken, and then nothing was made. On any failure nothing
// of the write stays, but for an empty reservation that could not be removed.
os::FileStat WriteCopyWhole(const CopyPlace& place, const EntryList& entries, std::error_code& ec);

}  // namespace lv
