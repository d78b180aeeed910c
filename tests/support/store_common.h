#pragma once
// What the store's tests share: the list most of them start from and the session that adds to
// it, the text that a failure shows, and how often the seam saw a call.

#include <string>

#include "store/file/file_error.h"
#include "store/file/store.h"
#include "os/seam.h"

namespace lv::test {

// Two entries as a saved file holds them.
inline const std::string kOldBytes = "a.com\r\nann\r\npa\r\nb.com old\r\nbob\r\npb\r\n";
// The same list with c.com (user cu, password cp) added, as its save writes it.
inline const std::string kNewBytes = kOldBytes + "c.com\r\ncu\r\ncp\r\n";

// Adds c.com with user cu and password cp: what kNewBytes holds beyond kOldBytes.
void AddC(EntryList& list);
// Loads the store file, adds c.com and saves, as a session does.
void AddAndSave(StoreFile& file);
// Adds 4000 entries, several of the file's buffers' worth: a save of them writes more than once.
void AddManyEntries(EntryList& list);

// What the user sees for a failure of this cause on the store file.
std::string Text(FileError::Cause cause);
// The calls of this kind that passed the seam since its last reset.
int CountOf(os::seam::Call call);

}  // namespace lv::test
