#pragma once
// The ways a save goes, which SaveStore chooses between: a new file put in the list's place,
// or, where the place refuses that, the list written over the file itself.

#include <optional>
#include <string>

#include "os/file.h"
#include "store/file/store.h"
#include "store/file/temp_file.h"

namespace lv {

// Where a save writes: the list's real path, and its name in failures.
struct SavePlace {
    std::string path;
    std::string shown;
};

// How a way of saving ended; a failure comes out as a FileError instead.
enum class SaveEnd {
    saved,     // the new list is in place, and the stamp says what it holds
    heldBack,  // another copy saved meanwhile: nothing was written
    inPlace,   // the place refuses a new file or a rename: the list goes over the file itself
};

// Writes entries to a new file beside the list, newCopy, and puts it in the list's place in
// one step, trying again while another program holds the list. old, held open until the
// replace, is the old list, if there is one. Checks the old file against stamp just before,
// and stamps the new one; notSynced where its folder's entry may not be on the disk.
SaveEnd SaveByReplace(const EntryList& entries, const SavePlace& place, os::File& old,
                      FileStamp& stamp, std::optional<TempFile>& newCopy, bool& notSynced);

// Where no new file can take the list's place: the list written over the file itself, with
// the bytes it held in a journal on the disk first, and put back from there if anything fails
// on the way. Holds the save back, writing nothing, when the file is not the one the exit's
// questions were about. Where even the old bytes cannot go back, the journal stays for the next
// start, and newCopy, if any, is kept as the one whole new list. Never ends in inPlace.
SaveEnd SaveInPlace(const EntryList& entries, const SavePlace& place, FileStamp& stamp,
                    TempFile* newCopy);

}  // namespace lv
