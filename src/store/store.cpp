#include "store/store.h"

#include <new>
#include <vector>

#include "store/file_error.h"
#include "store/text_file.h"

namespace lv {
namespace {

// The hash of what is left to read in file; readable is false after a read error.
std::uint64_t HashOf(os::File& file, bool& readable) {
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
    }
}

std::uint64_t HashOfFile(const std::string& path, bool& readable) {
    std::error_code ec;
    os::File file = os::OpenForReading(path, ec);
    readable = false;
    return ec ? 0 : HashOf(file, readable);
}

// Whether a file that stands as now is the one stamp describes. open reads its bytes when
// the cheap signs differ.
bool Matches(const FileStamp& stamp, const os::FileStat& now, os::File* open,
             const std::string& path) {
    if (!stamp.stat.exists || !now.exists) {
        return stamp.stat.exists == now.exists;
    }
    if (now.size != stamp.stat.size) {
        return false;
    }
    if (now.mtime == stamp.stat.mtime && now.device == stamp.stat.device &&
        now.inode == stamp.stat.inode) {
        return true;
    }
    bool readable = false;
    const std::uint64_t hash = open ? HashOf(*open, readable) : HashOfFile(path, readable);
    return readable && hash == stamp.hash;
}

// Where the store file really is, for a save or a check.
std::string Resolve(std::error_code& ec) { return os::ResolveStore(kStoreFileName, ec); }

// The file of a save until it is in place: closed, then removed, on every way out.
class TempFile {
public:
    TempFile(os::File file, std::string path)
        : file(std::move(file)), m_lock(os::KeepLockOf(this->file)), m_path(std::move(path)) {}
    ~TempFile() {
        if (!m_path.empty()) {
            std::error_code ignored;
            file.Close(ignored);  // Windows cannot delete a file that is still open
            m_lock.Close(ignored);
            os::RemoveFile(m_path);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    void Keep() { m_path.clear(); }

    os::File file;

private:
    os::File m_lock;  // a start meanwhile sees a save under way, also after file is closed
    std::string m_path;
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
    return Matches(stamp, held, &old, path);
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
    return ec || !Matches(m_stamp, os::StatPath(path), nullptr, path);
}

bool StoreFile::HasOtherNames() const {
    std::error_code ec;
    const std::string path = Resolve(ec);
    return !ec && os::StatPath(path).links > 1;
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

void LoadStore(EntryList& entries, StoreFile& file) {
    const std::string shown = StoreFile::Path();
    file.m_loadFailed = false;
    file.m_unreadContent = false;
    file.m_cutText = false;
    file.m_stamp = {};
    try {
        std::error_code ec;
        const std::string path = Resolve(ec);
        if (ec) {  // a link that names nothing, too
            ThrowFileError(FileError::Cause::generic, shown, ec);
        }
        os::RemoveStaleTemps(path);
        os::File stream = os::OpenForReading(path, ec);
        if (ec == std::errc::no_such_file_or_directory) {
            ec.clear();
            stream = os::CreateNew(path, ec);
            if (ec) {
                ThrowFileError(FileError::CauseOf(ec), shown, ec);
            }
            file.m_stamp = {true, stream.Stat(), ContentHash().Value()};
            return;
        }
        if (ec) {
            ThrowFileError(FileError::Cause::generic, shown, ec);
        }

        TextReader reader(stream, shown);
        EntryList::Loader loader(entries);
        std::string_view record[3];
        while (reader.ReadRecord(record)) {
            loader.Add(record[0], record[1], record[2]);
        }
        const bool unread = reader.RestHoldsContent();  // a failure here keeps no rows either
        loader.Finish();
        file.m_unreadContent = unread;
        file.m_cutText = reader.CutText();
        file.m_stamp = {true, stream.Stat(), reader.Hash()};
    } catch (...) {
        file.m_loadFailed = true;  // then rethrown for the window to report
        throw;
    }
}

void SaveStore(const EntryList& entries, StoreFile& file) {
    const std::string shown = StoreFile::Path();
    file.m_heldBack = false;
    std::error_code ec;
    const std::string path = Resolve(ec);
    if (ec) {  // never a new file in a dangling link's place
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    // Held to the end: another copy can neither read it half replaced nor replace it too.
    os::File old = os::OpenForReading(path, ec);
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

    std::string tempPath;
    os::File created = os::CreateTempBeside(path, old.IsOpen() ? &old : nullptr, tempPath, ec);
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    TempFile temp(std::move(created), tempPath);
    if (old.IsOpen()) {
        os::KeepAccess(old, temp.file, ec);
        if (ec) {
            ThrowFileError(FileError::CauseOf(ec), shown, ec);
        }
    }

    TextWriter writer(temp.file, shown);
    entries.VisitRecords(
        [](void* context, std::string_view url, std::string_view userName,
           std::string_view password) {
            auto& out = *static_cast<TextWriter*>(context);
            for (std::string_view text : {url, userName, password}) {
                out.WriteString(text);
                out.WriteString("\n");
            }
        },
        &writer);
    writer.Flush();
    temp.file.Sync(ec);
    if (!ec) {
        temp.file.Close(ec);
    }
    if (ec) {
        ThrowFileError(FileError::Cause::diskFull, shown, ec);
    }

    if (!StillAsStamped(file.m_stamp, old, path)) {
        file.m_heldBack = true;  // another copy saved meanwhile: the exit asks again
        return;
    }
    const bool existed = old.IsOpen();
    os::ReleaseBeforeReplace(old);
    os::Replace(tempPath, path, existed, ec);
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    temp.Keep();
    os::SyncFolderOf(path, ec);
    file.m_stamp = {true, os::StatPath(path), writer.Hash()};
    file.m_unreadContent = false;
    file.m_cutText = false;
    if (ec) {  // in place, but perhaps not on the disk
        ThrowFileError(FileError::Cause::generic, shown, ec);
    }
}

}  // namespace lv
