#pragma once
// The copies of the list that sync services leave beside it when two machines changed it:
// found strictly by the names that Syncthing, Nextcloud, ownCloud and Dropbox give them.

#include <string>
#include <string_view>
#include <vector>

#include "store/list/entry_list.h"
#include "os/file_stat.h"

namespace lv {

// Whether name is one that a sync service gives a conflict copy of the file listName:
//   Syncthing:           <stem>.sync-conflict-<YYYYMMDD>-<HHMMSS>-<device>.<ext>, with the
//                        device's seven letters of A-Z and 2-7;
//   Nextcloud, ownCloud: <stem> (conflicted copy [<user> ]<YYYY-MM-DD> <HHMMSS>).<ext>;
//   Dropbox:             <stem> (<who>'s conflicted copy <YYYY-MM-DD>[ (<n>)])[ (<n>)].<ext>.
// ignoreCase: the stem and the extension compare as the file system compares names.
bool IsConflictCopyName(std::string_view name, std::string_view listName, bool ignoreCase);

// The full paths of the ordinary files beside the store file (beside the file that its links
// name) that IsConflictCopyName takes for its copies, in the order of their names. None where
// the list's place cannot be resolved or its folder may not be listed: the list itself may
// still be read there, and a folder this user cannot list shows no copy to merge.
std::vector<std::string> FindConflictCopies();

// What a read of a copy found.
struct CopyRead {
    os::FileStat stat;   // the copy as it was read: a remove leaves a copy changed since
    bool whole = false;  // every record it holds is in the list, as it holds it
};

// Fills an empty list from the copy at path, as the load reads the store file; never creates or
// changes the file. Where the read could not take the copy whole (a file saved as UTF-16, a
// NUL in a line, records after the end of the list, two accounts under one address), whole is
// false and the list holds what could be read. Raises a FileError for path, or std::bad_alloc, and
// then the list is empty.
CopyRead ReadConflictCopy(const std::string& path, EntryList& entries);

// Removes the copy at path, merged after read, where it is still as read found it: a copy
// changed since may hold what the list lacks.
void RemoveCopyIfAsRead(const std::string& path, const CopyRead& read);

}  // namespace lv
