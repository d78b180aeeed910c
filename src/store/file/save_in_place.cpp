#include "store/file/save_ways.h"

#include "store/file/file_error.h"
#include "store/file/holders.h"
#include "store/file/journal.h"
#include "store/file/list_lines.h"
#include "store/file/stamp_checks.h"
#include "store/file/text_file.h"

namespace lv {
namespace {

// The list held open for update, waiting out a brief holder.
os::File HoldToWriteOver(const SavePlace& place) {
    std::error_code ec;
    os::File target = OpenWaitingOutHolders(os::OpenForUpdate, place.path, ec);
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), place.shown, ec);
    }
    return target;
}

// The hash of the held list's bytes, and their count in size.
std::uint64_t HashOfHeld(os::File& target, const std::string& shown, std::uint64_t& size) {
    bool readable = false;
    const std::uint64_t hash = HashOf(target, readable, &size);
    if (!readable) {
        ThrowFileError(FileError::Cause::generic, shown, std::make_error_code(std::errc::io_error));
    }
    return hash;
}

// The size and hash of what a save of entries writes, from the save's own writer into no file.
Planned PlanOf(const EntryList& entries) {
    TextWriter planned;
    WriteList(entries, planned);
    return Planned{planned.Size(), planned.Hash()};
}

// Writes entries over target from its start, cuts it there and syncs it.
void WriteOver(const EntryList& entries, os::File& target, TextWriter& writer,
               const std::string& shown) {
    std::error_code ec;
    target.Seek(0, ec);
    if (!ec) {
        WriteList(entries, writer);
        target.Truncate(writer.Size(), ec);
    }
    if (!ec) {
        target.Sync(ec);
    }
    if (ec) {
        ThrowFileError(FileError::Cause::diskFull, shown, ec);
    }
}

// WriteOver, with the old bytes put back from the journal on any failure; where they cannot
// go back, the journal stays and newCopy is kept. The hash of the bytes written.
std::uint64_t WriteOverOrPutBack(const EntryList& entries, os::File& target, Journal& journal,
                                 const std::string& shown, TempFile* newCopy) {
    TextWriter writer(target, shown);
    try {
        WriteOver(entries, target, writer, shown);
    } catch (...) {
        if (journal.PutBack(target)) {
            journal.End();
        } else if (newCopy != nullptr) {
            newCopy->Keep();
        }
        throw;  // what went wrong, not what the putting back met
    }
    return writer.Hash();
}

}  // namespace

SaveEnd SaveInPlace(const EntryList& entries, const SavePlace& place, FileStamp& stamp,
                    TempFile* newCopy) {
    os::File target = HoldToWriteOver(place);
    SettleJournal(place.path, target, place.shown);  // another save of it, cut short: whole first
    std::uint64_t beforeSize = 0;
    const std::uint64_t beforeHash = HashOfHeld(target, place.shown, beforeSize);
    if (!BytesAsStamped(stamp, target, place.path, beforeHash)) {
        return SaveEnd::heldBack;
    }
    Journal journal = Journal::Begin(
        place.path, target, beforeSize, beforeHash, [&entries] { return PlanOf(entries); },
        place.shown);
    const std::uint64_t hash = WriteOverOrPutBack(entries, target, journal, place.shown, newCopy);
    journal.End();
    stamp = {true, target.Stat(), hash};
    return SaveEnd::saved;
}

}  // namespace lv
