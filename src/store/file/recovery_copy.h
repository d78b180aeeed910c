#pragma once
// The window's list written aside when the session ends and the list itself may not be saved
// without a question: the next start finds it and offers it for a merge, as it offers a sync
// service's conflict copy.

#include <string>
#include <vector>

#include "os/file_stat.h"
#include "store/list/entry_list.h"

namespace lv {

// A recovery copy: where it is, and which file it was when written or found.
struct RecoveryCopy {
    std::string path;  // in full; empty where none was written
    std::string list;  // the list's full path, whose owner and access the copy keeps to
    os::FileStat stat;
};

// Writes entries as a save writes them, synced, to a new file under a name of its own beside
// the store file (beside the file that its links name), as private as the list; where that
// folder takes no new file, to the user's state folder, this user's alone. Never over another
// recovery copy. Whole or not at all: the name is reserved empty, and the copy is renamed over
// it once written and synced (recovery_write.h). Raises nothing: at a session's end nobody is
// there to hear of a failure, and then the path is empty.
RecoveryCopy WriteRecoveryCopy(const EntryList& entries) noexcept;

// The ordinary files that hold recovery copies of the store file: beside it first, then in the
// state folder, each in the order of their names; none that is empty (a reservation that a kill
// left). The temporary files that killed writes left in the state folder go first; beside the
// list, the load's sweep of leftovers takes them.
std::vector<RecoveryCopy> FindRecoveryCopies();

}  // namespace lv
