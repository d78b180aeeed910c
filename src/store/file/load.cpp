// The load: what a save cut short left is mended first, then the list is read, or made empty
// at the start where there is none.

#include "store/file/any_journal.h"
#include "store/file/content_hash.h"
#include "store/file/file_error.h"
#include "store/file/holders.h"
#include "store/file/leftovers.h"
#include "store/file/records.h"
#include "store/file/store.h"
#include "store/file/store_path.h"

namespace lv {
namespace {

// Where the list really is; a link that names nothing fails too.
std::string ResolveToLoad(const std::string& shown) {
    std::error_code ec;
    const std::string path = ResolveStorePath(ec);
    if (ec) {
        ThrowFileError(FileError::Cause::generic, shown, ec);
    }
    return path;
}

// Why the list did not open: another program holds it, it is no file, or anything else.
FileError::Cause OpenFailure(std::error_code ec) {
    if (HeldElsewhere(ec)) {
        return FileError::Cause::sharingViolation;
    }
    return ec == os::kNotARegularFile ? FileError::Cause::notARegularFile
                                      : FileError::Cause::generic;
}

// The list opened for reading, waiting out a brief holder; not open, and missing true, where
// its name holds nothing.
os::File OpenToRead(const std::string& path, const std::string& shown, bool& missing) {
    std::error_code ec;
    os::File stream = OpenWaitingOutHolders(os::OpenForReading, path, ec);
    missing = ec == std::errc::no_such_file_or_directory;
    if (ec && !missing) {
        ThrowFileError(OpenFailure(ec), shown, ec);
    }
    return stream;
}

// A new empty list at path, and its stamp.
FileStamp CreateEmpty(const std::string& path, const std::string& shown) {
    std::error_code ec;
    os::File stream = os::CreateNew(path, ec);
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    return {true, stream.Stat(), ContentHash().Value()};
}

}  // namespace

void LoadStore(EntryList& entries, StoreFile& file) {
    ListSink sink(entries);
    StoreFile::Load(sink, file, true);
}

bool ReadStoreAgain(EntryList& entries, StoreFile& file) {
    ListSink sink(entries);
    return StoreFile::Load(sink, file, false);
}

bool ReadStoreRecords(RecordSink& sink, StoreFile& file) {
    return StoreFile::Load(sink, file, false);
}

void StoreFile::MendCutShortSaves(const std::string& path, const std::string& shown, bool start) {
    m_repair = SettleAnyJournal(path, shown) ? StartRepair::putBack : StartRepair::none;
    m_keptLeftover.clear();
    if (!start) {
        return;
    }
    const LeftoverNote note = SettleLeftovers(path);
    if (note.kind == LeftoverNote::Kind::putInPlace) {
        m_repair = StartRepair::leftoverPutInPlace;
    } else if (note.kind == LeftoverNote::Kind::kept) {
        m_repair = StartRepair::leftoverKept;
        m_keptLeftover = note.path;
    }
}

bool StoreFile::Load(RecordSink& sink, StoreFile& file, bool start) {
    const std::string shown = StoreFile::Path();
    file.m_loadFailed = false;
    file.ForgetWhatTheLoadLost();
    file.m_stamp = {};
    try {
        const std::string path = ResolveToLoad(shown);
        file.MendCutShortSaves(path, shown, start);
        bool missing = false;
        os::File stream = OpenToRead(path, shown, missing);
        if (missing) {
            if (start) {
                file.m_stamp = CreateEmpty(path, shown);
            }
            return start;
        }
        RecordsRead read = ReadRecords(stream, shown, sink);
        if (read.utf16) {
            ThrowFileError(FileError::Cause::unicodeText, shown, {});
        }
        file.m_earlierAccounts = std::move(read.earlierAccounts);
        file.m_unreadContent = read.unread;
        file.m_cutText = read.cutText;
        file.m_stamp = {true, stream.Stat(), read.hash};
    } catch (...) {
        file.m_loadFailed = true;  // then rethrown for the window to report
        throw;
    }
    return true;
}

}  // namespace lv
