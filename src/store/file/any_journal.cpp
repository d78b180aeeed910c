#include "store/file/any_journal.h"

#include <system_error>

#include "os/file.h"
#include "store/file/file_error.h"
#include "store/file/holders.h"
#include "store/file/journal.h"

namespace lv {
namespace {

// The list at path, held open for update; where its name holds nothing, an empty file is made
// there first, and made says so.
os::File HoldForSettling(const std::string& path, bool& made, std::error_code& ec) {
    os::File list = OpenWaitingOutHolders(os::OpenForUpdate, path, ec);
    if (ec != std::errc::no_such_file_or_directory) {
        return list;
    }
    ec.clear();
    os::File created = os::CreateNew(path, ec);
    made = !ec;
    if (made) {
        created.Close(ec);  // it is opened for update like any list
        os::SyncFolderOf(path, ec);
        ec.clear();
        list = OpenWaitingOutHolders(os::OpenForUpdate, path, ec);
    }
    return list;
}

// Where the list may not be written: its journal settled as far as reading allows, if the list
// opens for reading; whether it did.
bool SettledReadOnly(const std::string& path, const std::string& shown, std::error_code& ec) {
    ec.clear();
    os::File list = OpenWaitingOutHolders(os::OpenForReading, path, ec);
    if (ec) {
        return false;
    }
    SettleJournalReadOnly(path, list, shown);
    return true;
}

// The empty file made for the old bytes goes: the name held nothing before.
void RemoveMade(os::File& list, const std::string& path) {
    std::error_code ignored;
    list.Close(ignored);
    os::RemoveFile(path);
}

// Settles the journal of the held list; a file made for it goes unless the old bytes went in.
bool SettleHeld(const std::string& path, os::File& list, bool made, const std::string& shown) {
    bool putBack = false;
    try {
        putBack = SettleJournal(path, list, shown);
    } catch (...) {
        if (made) {
            RemoveMade(list, path);
        }
        throw;
    }
    if (made && !putBack) {
        RemoveMade(list, path);
    }
    return putBack;
}

}  // namespace

bool SettleAnyJournal(const std::string& path, const std::string& shown) {
    if (!JournalMayExist(path)) {
        return false;
    }
    std::error_code ec;
    bool made = false;
    os::File list = HoldForSettling(path, made, ec);
    const bool readOnly =
        ec == std::errc::permission_denied || ec == std::errc::read_only_file_system;
    if (readOnly && SettledReadOnly(path, shown, ec)) {
        return false;
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    return SettleHeld(path, list, made, shown);
}

}  // namespace lv
