// The save: the steps that every way of saving shares, and the choice of way (save_ways.h).

#include "store/file/any_journal.h"
#include "store/file/file_error.h"
#include "store/file/holders.h"
#include "store/file/save_ways.h"
#include "store/file/store.h"
#include "store/file/store_path.h"

namespace lv {
namespace {

// Where the list really is; never a new file in a dangling link's place.
SavePlace PlaceOfSave() {
    SavePlace place{{}, StoreFile::Path()};
    std::error_code ec;
    place.path = ResolveStorePath(ec);
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), place.shown, ec);
    }
    return place;
}

// The old list, held until the replace: another copy can neither read it half replaced nor
// replace it too. Not open where there is none. The replace would not ask: a file this user
// may not write stays as it is.
os::File HoldOldList(const SavePlace& place) {
    std::error_code ec;
    os::File old = OpenWaitingOutHolders(os::OpenForReading, place.path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        ThrowFileError(FileError::CauseOf(ec), place.shown, ec);
    }
    if (old.IsOpen() && !os::MayWrite(place.path)) {
        ThrowFileError(FileError::Cause::accessDenied, place.shown,
                       std::make_error_code(std::errc::permission_denied));
    }
    return old;
}

}  // namespace

void SaveStore(const EntryList& entries, StoreFile& file) {
    file.m_heldBack = false;
    file.m_notSynced = false;
    const SavePlace place = PlaceOfSave();
    // Another copy's save in place, cut short, is settled before anything is compared or written.
    SettleAnyJournal(place.path, place.shown);
    os::File old = HoldOldList(place);
    std::optional<TempFile> newCopy;  // lives through the in-place way, which may keep it
    SaveEnd end = SaveByReplace(entries, place, old, file.m_stamp, newCopy, file.m_notSynced);
    if (end == SaveEnd::inPlace) {
        std::error_code ignored;
        old.Close(ignored);  // the in-place write holds the file itself
        end = SaveInPlace(entries, place, file.m_stamp, newCopy ? &*newCopy : nullptr);
    }
    file.m_heldBack = end == SaveEnd::heldBack;
    if (end == SaveEnd::saved) {
        file.ForgetWhatTheLoadLost();
    }
}

}  // namespace lv
