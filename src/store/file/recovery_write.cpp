#include "store/file/recovery_write.h"

#include <utility>

#include "os/folder.h"
#include "store/file/file_error.h"
#include "store/file/holders.h"
#include "store/file/list_lines.h"
#include "store/file/text_file.h"

namespace lv {
namespace {

// What a write that stops on the way takes back: its temporary file, and the copy's name while
// that still holds the very file this write put there.
class Attempt {
public:
    Attempt(std::string at, const os::FileStat& reserved)
        : m_at(std::move(at)), m_holds(reserved) {}
    ~Attempt() {
        if (m_done) {
            return;
        }
        if (!m_temp.empty()) {
            os::RemoveFile(m_temp);
        }
        std::error_code ignored;
        os::RemoveIfAsRead(os::FolderPrefixOf(m_at), os::NameOf(m_at), m_holds, ignored);
    }
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;

    void Temp(std::string path) { m_temp = std::move(path); }
    // The temporary file took the copy's name: now is what that holds.
    void InPlace(const os::FileStat& now) {
        m_temp.clear();
        m_holds = now;
    }
    // Nothing is taken back: the copy stands, as it does now.
    os::FileStat Done() {
        m_done = true;
        return m_holds;
    }

private:
    std::string m_at;
    os::FileStat m_holds;
    std::string m_temp;
    bool m_done = false;
};

// The temporary file that the copy is written to, as open to others as the list and no more.
os::File CreateTemp(const CopyPlace& place, std::string& tempPath, std::error_code& ec) {
    os::File temp = os::CreateTempBeside(place.tempBeside, place.like, tempPath, ec);
    if (!ec && place.keepAccess && place.like != nullptr) {
        os::KeepAccess(*place.like, temp, ec);
    }
    return temp;
}

// Writes entries into temp, syncs and closes it.
void WriteAndClose(os::File& temp, const std::string& tempPath, const EntryList& entries,
                   std::error_code& ec) {
    try {
        TextWriter writer(temp, tempPath);
        WriteList(entries, writer);
    } catch (const FileError& e) {
        ec = e.code() ? e.code() : std::make_error_code(std::errc::io_error);
    }
    if (!ec) {
        temp.Sync(ec);
    }
    std::error_code closed;
    temp.Close(closed);
    if (!ec) {
        ec = closed;
    }
}

// The list written whole to a temporary file, then put in the reservation's place. The file's
// lock is kept until then, so that a start meanwhile leaves it alone.
void WriteIntoPlace(const CopyPlace& place, const EntryList& entries, Attempt& attempt,
                    std::error_code& ec) {
    std::string tempPath;
    os::File temp = CreateTemp(place, tempPath, ec);
    attempt.Temp(tempPath);  // empty where none was made
    if (ec) {
        return;
    }
    const os::File lock = os::KeepLockOf(temp);
    WriteAndClose(temp, tempPath, entries, ec);
    if (ec) {
        return;
    }
    // Over the empty reservation in one step: a rename on POSIX, ReplaceFileA on Windows, which
    // keeps the reservation's security as CreateLike gave it.
    RetryWhileHeld(
        [&](std::error_code& attemptEc) { os::Replace(tempPath, place.at, true, attemptEc); }, ec);
    if (!ec) {
        attempt.InPlace(os::StatPath(place.at));
    }
}

}  // namespace

os::FileStat WriteCopyWhole(const CopyPlace& place, const EntryList& entries, std::error_code& ec) {
    os::File reservation = os::CreateLike(place.at, place.like, ec);
    if (ec) {
        return {};  // file_exists: another copy's name
    }
    Attempt attempt(place.at, reservation.Stat());
    reservation.Close(ec);  // Windows replaces only a file that nobody holds
    if (!ec) {
        WriteIntoPlace(place, entries, attempt, ec);
    }
    if (!ec) {
        os::SyncFolderOf(place.at, ec);
    }
    return ec ? os::FileStat{} : attempt.Done();
}

}  // namespace lv
