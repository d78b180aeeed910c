#pragma once
// The copies of the list that sync services leave beside it when two machines changed it:
// found strictly by the names that Syncthing, Nextcloud, ownCloud and Dropbox give them.

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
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

// A copy as the listing of its folder found it.
struct ConflictCopy {
    std::string path;     // its full path
    std::string list;     // the store file's, whose owner and access the copy must keep to
    os::FileStat listed;  // which file the listing found under its name
};

// The ordinary files beside the store file (beside the file that its links name) that
// IsConflictCopyName takes for its copies, in the order of their names. None where the list's
// place cannot be resolved or its folder may not be listed: the list itself may still be read
// there, and a folder this user cannot list shows no copy to merge.
std::vector<ConflictCopy> FindConflictCopies();

// Why a copy was not read: anything there may have been put by another than the list's owner,
// and a file under such a name need not be a copy at all.
enum class CopyRefusal {
    none,
    notAsListed,  // a link, or another file, took the listed one's place
    otherOwner,   // another user's than the list's owner's
    moreOpen,     // open to users that the list is closed to
    tooLarge,     // larger than any copy of the list could be (kCopySizeBound)
};

// The largest copy that is read: timesTheList times the list's size, and never less than
// atLeast, so that the copy of a small list that the other machine filled is still read. A sync
// service's copy is the list as another machine saved it; a file far larger is none, and reading
// it would cost many loads' time and memory before its box could show (bench/run.sh's first box).
struct CopySizeBound {
    std::uint64_t timesTheList;
    std::uint64_t atLeast;
};
inline constexpr CopySizeBound kCopySizeBound{16, std::uint64_t{64} << 20};

// The bytes that a copy beside a list of listSize bytes may hold and still be read.
std::uint64_t MaxCopySize(std::uint64_t listSize);

// What kept a read from taking a copy whole: the first of these that it met.
enum class CopyGap {
    none,
    utf16,        // saved as UTF-16: nothing read
    unread,       // records after an empty line or an end-of-file mark
    cutText,      // a NUL in a line
    twoAccounts,  // two accounts under one address
};

// What a read of a copy found.
struct CopyRead {
    CopyRefusal refused = CopyRefusal::none;  // and then nothing was read
    os::FileStat stat;            // the copy as it was read: a remove leaves a copy changed since
    bool whole = false;           // every record it holds is in the list, as it holds it
    CopyGap gap = CopyGap::none;  // where not whole, why
};

// Fills an empty list from the copy, opened by its name in its folder and never through a link,
// as the load reads the store file, unless it is refused; never creates or changes the file. A
// copy that the open file shows larger than MaxCopySize of the list's size is refused unread.
// Where the read could not take the copy whole (a file saved as UTF-16, a NUL in a line, records
// after the end of the list, two accounts under one address), whole is false and the list holds
// what could be read. Raises a FileError for its path, or std::bad_alloc, and then the list is
// empty.
CopyRead ReadConflictCopy(const ConflictCopy& copy, EntryList& entries);

// Removes the copy at path, merged after read, where its name still holds the file read, as
// read found it: a copy changed since may hold what the list lacks. Returns why the removal
// failed, if it did.
std::error_code RemoveCopyIfAsRead(const std::string& path, const CopyRead& read);

}  // namespace lv
