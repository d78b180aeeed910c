#include "store/file/save_ways.h"

#include <thread>

#include "store/file/file_error.h"
#include "store/file/holders.h"
#include "store/file/list_lines.h"
#include "store/file/refusals.h"
#include "store/file/stamp_checks.h"
#include "store/file/text_file.h"

namespace lv {
namespace {

// The new file beside the list in newCopy, with the old file's mode, group and access list;
// false, with nothing made, where the folder refuses a new file beside a list to write over.
bool CreateNewCopy(const SavePlace& place, os::File& old, std::optional<TempFile>& newCopy) {
    std::error_code ec;
    std::string tempPath;
    os::File created =
        os::CreateTempBeside(place.path, old.IsOpen() ? &old : nullptr, tempPath, ec);
    if (ec && old.IsOpen() && CreateRefused(ec)) {
        return false;
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), place.shown, ec);
    }
    newCopy.emplace(std::move(created), tempPath, place.path);
    if (old.IsOpen()) {
        os::KeepAccess(old, newCopy->file, ec);
        if (ec) {
            ThrowFileError(FileError::CauseOf(ec), place.shown, ec);
        }
    }
    return true;
}

// What the new file got: its bytes' hash, and the device of the folder that holds it.
struct Written {
    std::uint64_t hash = 0;
    std::uint64_t folderDevice = 0;
};

// Writes entries to the new file, syncs it and closes it.
Written WriteNewCopy(const EntryList& entries, TempFile& temp, const std::string& shown) {
    Written written;
    written.hash = WriteSyncClose(temp, shown, [&](TextWriter& writer) {
        WriteList(entries, writer);
        written.folderDevice = temp.file.Stat().device;
    });
    return written;
}

// The synced new file renamed to say that it is whole; false where the place takes no rename
// at all and there is a list to write over instead.
bool MarkNewCopyWhole(TempFile& temp, bool existed, const std::string& shown) {
    std::error_code ec;
    temp.MarkWhole(ec);
    if (ec && existed && RenameRefused(ec)) {
        return false;
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    return true;
}

// What to do after a wait for the list's holder.
enum class AfterWait {
    replace,
    waitMore,  // the bytes could not be read: no replace of bytes unseen, the holder may be
               // writing them
    heldBack,  // another copy saved meanwhile
};

AfterWait CheckAfterWait(const FileStamp& stamp, const std::string& path) {
    bool held = false;
    if (!stamp.known || PathAsStamped(stamp, path, held)) {
        return AfterWait::replace;
    }
    return held ? AfterWait::waitMore : AfterWait::heldBack;
}

// Puts source in the list's place, trying again while another program holds the list; not
// where the list is a file mounted alone, which no wait lets a rename replace. false where
// another copy saved meanwhile; ec is what the last try met.
bool ReplaceWaitingOutHolders(const std::string& source, const std::string& path, bool existed,
                              const FileStamp& stamp, std::uint64_t folderDevice,
                              std::error_code& ec) {
    os::Replace(source, path, existed, ec);
    for (int retry = 0;
         retry < kHolderRetries && HeldElsewhere(ec) && os::StatPath(path).device == folderDevice;
         ++retry) {
        std::this_thread::sleep_for(kHolderPause);
        const AfterWait next = CheckAfterWait(stamp, path);
        if (next == AfterWait::heldBack) {
            return false;
        }
        if (next == AfterWait::replace) {
            ec.clear();
            os::Replace(source, path, existed, ec);
        }
    }
    return true;
}

// Where the failed replace took the old file away (a share's client that deletes to retry),
// the new file goes into the empty place rather than away.
void IntoEmptyPlace(const std::string& source, const std::string& path, bool existed,
                    std::error_code& ec) {
    if (!ec || !existed || os::StatPath(path).exists) {
        return;
    }
    std::error_code again;
    os::Replace(source, path, false, again);
    if (!again) {
        ec.clear();
    }
}

// The replace failed with ec where writing over the list itself gets round it: the place
// refuses renames, or the list is on a file system of its own beside its folder's, a file
// mounted there alone, which no rename can replace (EBUSY).
bool WriteOverInstead(std::error_code ec, bool existed, const std::string& path,
                      std::uint64_t folderDevice) {
    const os::FileStat now = os::StatPath(path);
    const bool mountedAlone =
        ec == std::errc::device_or_resource_busy && now.device != folderDevice;
    return ec && existed && now.exists && (RenameRefused(ec) || mountedAlone);
}

// The new list is in place: it stays, its folder's entry goes to the disk, and it is stamped.
// notSynced where that entry may not be on the disk.
void StampInPlace(TempFile& temp, const std::string& path, std::uint64_t hash, FileStamp& stamp,
                  bool& notSynced) {
    temp.Keep();
    std::error_code ec;
    os::SyncFolderOf(path, ec);
    stamp = {true, os::StatPath(path), hash};
    notSynced = static_cast<bool>(ec);
}

}  // namespace

SaveEnd SaveByReplace(const EntryList& entries, const SavePlace& place, os::File& old,
                      FileStamp& stamp, std::optional<TempFile>& newCopy, bool& notSynced) {
    if (!CreateNewCopy(place, old, newCopy)) {
        return SaveEnd::inPlace;
    }
    TempFile& temp = *newCopy;
    const bool existed = old.IsOpen();
    const Written written = WriteNewCopy(entries, temp, place.shown);
    if (!MarkNewCopyWhole(temp, existed, place.shown)) {
        return SaveEnd::inPlace;
    }
    if (!StillAsStamped(stamp, old, place.path)) {
        return SaveEnd::heldBack;  // another copy saved meanwhile: the exit asks again
    }
    os::ReleaseBeforeReplace(old);
    std::error_code ec;
    if (!ReplaceWaitingOutHolders(temp.Path(), place.path, existed, stamp, written.folderDevice,
                                  ec)) {
        return SaveEnd::heldBack;
    }
    IntoEmptyPlace(temp.Path(), place.path, existed, ec);
    if (WriteOverInstead(ec, existed, place.path, written.folderDevice)) {
        return SaveEnd::inPlace;
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), place.shown, ec);
    }
    StampInPlace(temp, place.path, written.hash, stamp, notSynced);
    return SaveEnd::saved;
}

}  // namespace lv
