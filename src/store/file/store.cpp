#include "store/file/store.h"

#include <chrono>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "store/file/file_error.h"
#include "store/file/file_stamp.h"
#include "store/file/journal.h"
#include "store/file/leftovers.h"
#include "store/file/records.h"
#include "os/may_replace.h"
#include "os/volume.h"
#include "store/file/refusals.h"
#include "store/file/text_file.h"

namespace lv {
namespace {

// The hash of what is left to read in file, and its size where asked; readable is false after
// a read error.
std::uint64_t HashOf(os::File& file, bool& readable, std::uint64_t* size = nullptr) {
    std::error_code ec;
    ContentHash hash;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const std::size_t n = file.Read(buffer.data(), buffer.size(), ec);
        if (ec) {
            readable = false;
            return 0;
        }
        if (n == 0) {
            readable = true;
            return hash.Value();
        }
        hash.Update(buffer.data(), n);
        if (size != nullptr) {
            *size += n;
        }
    }
}

// Hands line the texts that a save of entries writes, in order, a "\n" after each.
template <typename Line>
void ForEachLine(const EntryList& entries, Line& line) {
    entries.VisitRecords(
        [](void* context, std::string_view url, std::string_view userName,
           std::string_view password) {
            auto& each = *static_cast<Line*>(context);
            for (std::string_view text : {url, userName, password}) {
                each(text);
                each("\n");
            }
        },
        &line);
}

void WriteList(const EntryList& entries, TextWriter& writer) {
    auto write = [&writer](std::string_view text) { writer.WriteString(text); };
    ForEachLine(entries, write);
    writer.Flush();
}

// An antivirus scanner, an indexer or a sync client often holds a new file for a fraction of a
// second: a file held elsewhere counts as held once it has stayed so for about a second.
constexpr int kHolderRetries = 9;
constexpr auto kHolderPause = std::chrono::milliseconds(125);

bool HeldElsewhere(std::error_code ec) { return ec == std::errc::device_or_resource_busy; }

os::File OpenWaitingOutHolders(os::File (*open)(const std::string&, std::error_code&),
                               const std::string& path, std::error_code& ec) {
    for (int retry = 0;; ++retry) {
        ec.clear();
        os::File file = open(path, ec);
        if (!HeldElsewhere(ec) || retry == kHolderRetries) {
            return file;
        }
        std::this_thread::sleep_for(kHolderPause);
    }
}

// The hash of what is left to read in file; none after a read error.
std::optional<std::uint64_t> HashOfRest(os::File& file) {
    bool readable = false;
    const std::uint64_t hash = HashOf(file, readable);
    return readable ? std::optional<std::uint64_t>(hash) : std::nullopt;
}

// Whether the file at path is the one stamp describes, by SameAsStamped. held: its bytes could
// not be read because another program holds the file, which tells nothing of a change.
bool PathAsStamped(const FileStamp& stamp, const std::string& path, bool& held) {
    held = false;
    return SameAsStamped(stamp, os::StatPath(path), [&]() -> std::optional<std::uint64_t> {
        std::error_code ec;
        os::File file = os::OpenForReading(path, ec);
        held = HeldElsewhere(ec);
        return ec ? std::nullopt : HashOfRest(file);
    });
}

// Where the store file really is, for a save or a check.
std::string Resolve(std::error_code& ec) { return os::ResolveStore(kStoreFileName, ec); }

// The file of a save until it is in place: closed, then removed, on every way out, unless it
// may be the only whole copy of the list.
class TempFile {
public:
    TempFile(os::File file, std::string path, std::string listPath)
        : file(std::move(file)),
          m_lock(os::KeepLockOf(this->file)),
          m_path(std::move(path)),
          m_listPath(std::move(listPath)) {}
    ~TempFile() {
        if (!m_path.empty()) {
            std::error_code ignored;
            file.Close(ignored);  // Windows cannot delete a file that is still open
            m_lock.Close(ignored);
            if (os::StatPath(m_listPath).exists) {  // else a failed replace took the list away
                os::RemoveFile(m_path);
            }
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    void Keep() { m_path.clear(); }
    const std::string& Path() const { return m_path; }
    // Closed and synced: renamed to the name that says it holds a whole list. Where the place
    // refuses that, it keeps its name.
    void MarkWhole(std::error_code& ec) {
        const std::string whole = os::WholeNameOf(m_path);
        for (int retry = 0;; ++retry) {
            ec.clear();
            os::MarkWhole(m_path, whole, ec);
            if (!HeldElsewhere(ec) || retry == kHolderRetries) {
                break;
            }
            std::this_thread::sleep_for(kHolderPause);
        }
        if (!ec) {
            m_path = whole;
        }
    }

    os::File file;

private:
    os::File m_lock;  // a start meanwhile sees a save under way, also after file is closed
    std::string m_path;
    std::string m_listPath;
};

// Just before the replace: the held old file is still the one that the name holds and the
// one that the exit's questions were about.
bool StillAsStamped(const FileStamp& stamp, os::File& old, const std::string& path) {
    if (!stamp.known) {
        return true;
    }
    const os::FileStat named = os::StatPath(path);
    if (!old.IsOpen()) {
        return !named.exists && !stamp.stat.exists;
    }
    const os::FileStat held = old.Stat();
    if (!named.exists || named.device != held.device || named.inode != held.inode) {
        return false;  // replaced after we opened it
    }
    return SameAsStamped(stamp, held, [&old] { return HashOfRest(old); });
}

// The file held, whose bytes are these, is still under the list's name and is the one that the
// exit's questions were about.
bool BytesAsStamped(const FileStamp& stamp, const os::File& held, const std::string& path,
                    std::uint64_t bytesHash) {
    if (!stamp.known) {
        return true;
    }
    const os::FileStat named = os::StatPath(path);
    const os::FileStat now = held.Stat();
    if (!named.exists || named.device != now.device || named.inode != now.inode) {
        return false;
    }
    return SameAsStamped(stamp, now, [bytesHash] { return std::optional(bytesHash); });
}

// Settles a journal of the list at path, if there is one, holding the list meanwhile; whether
// the old bytes went back. Where the list's name holds nothing, they go into a new file there.
bool SettleAnyJournal(const std::string& path, const std::string& shown) {
    if (!JournalMayExist(path)) {
        return false;
    }
    std::error_code ec;
    os::File list = OpenWaitingOutHolders(os::OpenForUpdate, path, ec);
    bool made = false;
    if (ec == std::errc::no_such_file_or_directory) {
        ec.clear();
        os::File created = os::CreateNew(path, ec);
        made = !ec;
        if (made) {
            created.Close(ec);  // it is opened for update like any list
            os::SyncFolderOf(path, ec);
            ec.clear();
            list = OpenWaitingOutHolders(os::OpenForUpdate, path, ec);
        }
    }
    if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system) {
        ec.clear();
        list = OpenWaitingOutHolders(os::OpenForReading, path, ec);
        if (!ec) {
            SettleJournalReadOnly(path, list, shown);
            return false;
        }
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    bool putBack = false;
    try {
        putBack = SettleJournal(path, list, shown);
    } catch (...) {
        if (made) {  // the empty file made for them goes: the name held nothing before
            list.Close(ec);
            os::RemoveFile(path);
        }
        throw;
    }
    if (made && !putBack) {
        list.Close(ec);
        os::RemoveFile(path);
    }
    return putBack;
}

// Where no new file can take the list's place: the list written over the file itself, with
// the bytes it held in a journal on the disk first, and put back from there if anything fails
// on the way. Holds the save back, writing nothing, when the file is not the one the exit's
// questions were about. Where even the old bytes cannot go back, the journal stays for the next
// start, and newCopy, if any, is kept as the one whole new list.
void SaveInPlace(const EntryList& entries, FileStamp& stamp, bool& heldBack,
                 const std::string& path, const std::string& shown, TempFile* newCopy) {
    std::error_code ec;
    os::File target = OpenWaitingOutHolders(os::OpenForUpdate, path, ec);
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    SettleJournal(path, target, shown);  // another save of it, cut short: whole first
    bool readable = false;
    std::uint64_t beforeSize = 0;
    const std::uint64_t beforeHash = HashOf(target, readable, &beforeSize);
    if (!readable) {
        ThrowFileError(FileError::Cause::generic, shown, std::make_error_code(std::errc::io_error));
    }
    if (!BytesAsStamped(stamp, target, path, beforeHash)) {
        heldBack = true;
        return;
    }
    const auto plan = [&entries] {
        TextWriter planned;  // the save's own writer, into no file
        WriteList(entries, planned);
        return Planned{planned.Size(), planned.Hash()};
    };
    Journal journal = Journal::Begin(path, target, beforeSize, beforeHash, plan, shown);
    TextWriter writer(target, shown);
    try {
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
    } catch (...) {
        if (journal.PutBack(target)) {
            journal.End();
        } else if (newCopy != nullptr) {
            newCopy->Keep();
        }
        throw;  // what went wrong, not what the putting back met
    }
    journal.End();
    stamp = {true, target.Stat(), writer.Hash()};
}

}  // namespace

bool CanStoreText(std::string_view text) {
    return text.find_first_of(std::string_view("\n\0\x1A", 3)) == std::string_view::npos;
}

std::string StoreFile::Path() { return os::FullPath(kStoreFileName); }

bool StoreFile::ChangedOnDisk() const {
    if (!m_stamp.known) {
        return false;
    }
    std::error_code ec;
    const std::string path = Resolve(ec);
    bool held = false;
    // A file that another program holds is left to the save, which waits for it or fails.
    return ec || (!PathAsStamped(m_stamp, path, held) && !held);
}

bool StoreFile::HasOtherNames() const {
    std::error_code ec;
    const std::string path = Resolve(ec);
    return !ec && os::StatPath(path).links > 1;
}

bool StoreFile::SavesInPlace() const {
    std::error_code ec;
    const std::string path = Resolve(ec);
    return !ec && os::StatPath(path).exists && !os::MayReplace(path);
}

bool StoreFile::OnReadOnlyVolume() const {
    std::error_code ec;
    const std::string path = Resolve(ec);
    return !ec && os::OnReadOnlyVolume(path);
}

void StoreFile::ForgetWhatTheLoadLost() {
    m_unreadContent = false;
    m_cutText = false;
    m_addressWithTwoAccounts.clear();
}

void StoreFile::AcceptDiskState() {
    std::error_code ec;
    const std::string path = Resolve(ec);
    FileStamp stamp{true, {}, 0};
    os::File file = os::OpenForReading(path, ec);
    if (!ec) {
        stamp.stat = file.Stat();
        bool readable = false;
        stamp.hash = HashOf(file, readable);
    }
    m_stamp = stamp;  // a file that cannot be read now is not there for the save's check
}

bool WouldRewriteSame(const EntryList& entries, const StoreFile& file) {
    const FileStamp& stamp = file.m_stamp;
    if (!stamp.known || !stamp.stat.exists) {
        return false;
    }
    std::uint64_t size = 0;
    auto count = [&size](std::string_view text) { size += TextWriter::SizeWritten(text); };
    ForEachLine(entries, count);
    if (size != stamp.stat.size) {
        return false;
    }
    TextWriter same;  // the save's own writer, into no file
    WriteList(entries, same);
    return same.Size() == stamp.stat.size && same.Hash() == stamp.hash && !file.ChangedOnDisk();
}

RecordsRead ReadRecords(os::File& stream, const std::string& shown, RecordSink& sink) {
    RecordsRead read;
    TextReader reader(stream, shown);
    std::string_view record[3];
    bool more = reader.ReadRecord(record);
    if (reader.BeginsAsUtf16()) {  // read as bytes it would be one row of garbage
        read.utf16 = true;
        return read;
    }
    for (; more; more = reader.ReadRecord(record)) {
        sink.Add(record[0], record[1], record[2]);
    }
    read.unread = reader.RestHoldsContent();  // a failure here keeps no rows either
    read.addressWithTwoAccounts = sink.Finish();
    read.cutText = reader.CutText();
    read.hash = reader.Hash();
    return read;
}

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
        std::error_code ec;
        const std::string path = Resolve(ec);
        if (ec) {  // a link that names nothing, too
            ThrowFileError(FileError::Cause::generic, shown, ec);
        }
        file.MendCutShortSaves(path, shown, start);
        os::File stream = OpenWaitingOutHolders(os::OpenForReading, path, ec);
        if (ec == std::errc::no_such_file_or_directory && !start) {
            return false;
        }
        if (ec == std::errc::no_such_file_or_directory) {
            ec.clear();
            stream = os::CreateNew(path, ec);
            if (ec) {
                ThrowFileError(FileError::CauseOf(ec), shown, ec);
            }
            file.m_stamp = {true, stream.Stat(), ContentHash().Value()};
            return true;
        }
        if (ec) {
            ThrowFileError(ec == os::kNotARegularFile ? FileError::Cause::notARegularFile
                                                      : FileError::Cause::generic,
                           shown, ec);
        }

        RecordsRead read = ReadRecords(stream, shown, sink);
        if (read.utf16) {
            ThrowFileError(FileError::Cause::unicodeText, shown, {});
        }
        file.m_addressWithTwoAccounts = std::move(read.addressWithTwoAccounts);
        file.m_unreadContent = read.unread;
        file.m_cutText = read.cutText;
        file.m_stamp = {true, stream.Stat(), read.hash};
    } catch (...) {
        file.m_loadFailed = true;  // then rethrown for the window to report
        throw;
    }
    return true;
}

void SaveStore(const EntryList& entries, StoreFile& file) {
    const std::string shown = StoreFile::Path();
    file.m_heldBack = false;
    file.m_notSynced = false;
    std::error_code ec;
    const std::string path = Resolve(ec);
    if (ec) {  // never a new file in a dangling link's place
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    // Another copy's save in place, cut short, is settled before anything is compared or written.
    SettleAnyJournal(path, shown);
    // Held until the replace: another copy can neither read it half replaced nor replace it too.
    os::File old = OpenWaitingOutHolders(os::OpenForReading, path, ec);
    if (ec == std::errc::no_such_file_or_directory) {
        ec.clear();
    } else if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    // The replace would not ask: a file this user may not write stays as it is.
    if (old.IsOpen() && !os::MayWrite(path)) {
        ThrowFileError(FileError::Cause::accessDenied, shown,
                       std::make_error_code(std::errc::permission_denied));
    }
    const auto inPlace = [&](TempFile* newCopy) {
        SaveInPlace(entries, file.m_stamp, file.m_heldBack, path, shown, newCopy);
        if (!file.m_heldBack) {
            file.ForgetWhatTheLoadLost();
        }
    };

    std::string tempPath;
    os::File created = os::CreateTempBeside(path, old.IsOpen() ? &old : nullptr, tempPath, ec);
    if (ec && old.IsOpen() && CreateRefused(ec)) {
        std::error_code ignored;
        old.Close(ignored);  // the in-place write holds the file itself
        inPlace(nullptr);
        return;
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    TempFile temp(std::move(created), tempPath, path);
    const bool existed = old.IsOpen();
    if (old.IsOpen()) {
        os::KeepAccess(old, temp.file, ec);
        if (ec) {
            ThrowFileError(FileError::CauseOf(ec), shown, ec);
        }
    }

    TextWriter writer(temp.file, shown);
    WriteList(entries, writer);
    const std::uint64_t folderDevice = temp.file.Stat().device;
    temp.file.Sync(ec);
    if (!ec) {
        temp.file.Close(ec);
    }
    if (ec) {
        ThrowFileError(FileError::Cause::diskFull, shown, ec);
    }
    temp.MarkWhole(ec);
    if (ec && existed && RenameRefused(ec)) {  // the place takes no rename at all
        std::error_code ignored;
        old.Close(ignored);
        inPlace(&temp);
        return;
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }

    if (!StillAsStamped(file.m_stamp, old, path)) {
        file.m_heldBack = true;  // another copy saved meanwhile: the exit asks again
        return;
    }
    os::ReleaseBeforeReplace(old);
    os::Replace(temp.Path(), path, existed, ec);
    // Not where the list is a file mounted alone, which no wait lets a rename replace.
    for (int retry = 0;
         retry < kHolderRetries && HeldElsewhere(ec) && os::StatPath(path).device == folderDevice;
         ++retry) {
        std::this_thread::sleep_for(kHolderPause);
        bool held = false;
        if (file.m_stamp.known && !PathAsStamped(file.m_stamp, path, held)) {
            if (!held) {
                file.m_heldBack = true;  // another copy saved meanwhile
                return;
            }
            continue;  // no replace of bytes unseen: the holder may be writing them
        }
        ec.clear();
        os::Replace(temp.Path(), path, existed, ec);
    }
    if (ec && existed && !os::StatPath(path).exists) {
        // The failed attempt took the old file away (a share's client that deletes to retry):
        // the new file goes into the empty place rather than away.
        std::error_code again;
        os::Replace(temp.Path(), path, false, again);
        if (!again) {
            ec.clear();
        }
    }
    const os::FileStat now = os::StatPath(path);
    // A list on a file system of its own beside its folder's is a file mounted there alone,
    // which no rename can replace (EBUSY).
    const bool mountedAlone =
        ec == std::errc::device_or_resource_busy && now.device != folderDevice;
    if (ec && existed && now.exists && (RenameRefused(ec) || mountedAlone)) {
        inPlace(&temp);
        return;
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    temp.Keep();
    os::SyncFolderOf(path, ec);
    file.m_stamp = {true, os::StatPath(path), writer.Hash()};
    file.ForgetWhatTheLoadLost();
    file.m_notSynced = static_cast<bool>(ec);  // in place, but its entry may not be on the disk
}

}  // namespace lv
