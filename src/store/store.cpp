#include "store/store.h"

#include <new>
#include <vector>

#include "store/file_error.h"
#include "store/text_file.h"

namespace lv {
namespace {

[[noreturn]] void Raise(FileError::Cause cause, const std::string& path, std::error_code ec) {
    if (ec == std::errc::not_enough_memory) {
        throw std::bad_alloc();
    }
    throw FileError(cause, path, ec);
}

std::uint64_t HashOfFile(const std::string& path, bool& readable) {
    std::error_code ec;
    os::File file = os::OpenForReading(path, ec);
    readable = !ec;
    if (ec) {
        return 0;
    }
    ContentHash hash;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const std::size_t n = file.Read(buffer.data(), buffer.size(), ec);
        if (ec) {
            readable = false;
            return 0;
        }
        if (n == 0) {
            return hash.Value();
        }
        hash.Update(buffer.data(), n);
    }
}

// Removes the temporary file unless the save got it into place.
class TempFile {
public:
    explicit TempFile(std::string path) : m_path(std::move(path)) {}
    ~TempFile() {
        if (!m_path.empty()) {
            os::RemoveFile(m_path);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    void Keep() { m_path.clear(); }

private:
    std::string m_path;
};

}  // namespace

bool CanStoreText(std::string_view text) {
    return text.find('\n') == std::string_view::npos && text.find('\x1A') == std::string_view::npos;
}

std::string StoreFile::Path() { return os::FullPath(kStoreFileName); }

bool StoreFile::ChangedOnDisk() const {
    if (!m_stamp.known) {
        return false;
    }
    const std::string path = Path();
    const os::FileStat now = os::StatPath(path);
    if (!now.exists) {
        return true;
    }
    if (now.size != m_stamp.stat.size) {
        return true;
    }
    if (now.mtime == m_stamp.stat.mtime) {
        return false;
    }
    bool readable = false;
    const std::uint64_t hash = HashOfFile(path, readable);
    return !readable || hash != m_stamp.hash;
}

void LoadStore(EntryList& entries, StoreFile& file) {
    const std::string path = StoreFile::Path();
    file.m_loadFailed = false;
    file.m_unreadContent = false;
    file.m_stamp = {};

    std::error_code ec;
    os::File stream = os::OpenForReading(path, ec);
    if (ec == std::errc::no_such_file_or_directory) {
        ec.clear();
        stream = os::CreateNew(path, ec);
        if (ec) {
            Raise(FileError::CauseOf(ec), path, ec);
        }
        file.m_stamp = {true, stream.Stat(), ContentHash().Value()};
        return;
    }
    if (ec) {
        file.m_loadFailed = true;
        Raise(FileError::Cause::generic, path, ec);
    }

    try {
        TextReader reader(stream, path);
        EntryList::Loader loader(entries);
        std::string url, userName, password;
        while (reader.ReadString(url) && !url.empty()) {
            reader.ReadString(userName);
            reader.ReadString(password);
            loader.Add(std::move(url), userName, password);
            url = std::string();  // moved into the list
        }
        loader.Finish();
        file.m_unreadContent = reader.RestHoldsContent();
        file.m_stamp = {true, stream.Stat(), reader.Hash()};
    } catch (...) {
        file.m_loadFailed = true;  // then rethrown for the window to report
        throw;
    }
}

void SaveStore(const EntryList& entries, StoreFile& file) {
    const std::string path = StoreFile::Path();
    std::error_code ec;
    std::string tempPath;
    os::File stream = os::CreateTempBeside(path, tempPath, ec);
    if (ec) {
        Raise(FileError::CauseOf(ec), path, ec);
    }
    TempFile temp(tempPath);

    TextWriter writer(stream, path);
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
    stream.Sync(ec);
    if (!ec) {
        stream.Close(ec);
    }
    if (ec) {
        Raise(FileError::Cause::diskFull, path, ec);
    }
    os::PutInPlace(tempPath, path, ec);
    if (ec) {
        Raise(FileError::CauseOf(ec), path, ec);
    }
    temp.Keep();
    file.m_stamp = {true, os::StatPath(path), writer.Hash()};
    file.m_unreadContent = false;
}

}  // namespace lv
