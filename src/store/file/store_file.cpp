// What the window asks of the store file between a load and a save, and the stamp that the
// answers take.

#include "store/file/store.h"

#include "os/may_replace.h"
#include "os/volume.h"
#include "store/file/list_lines.h"
#include "store/file/stamp_checks.h"
#include "store/file/store_path.h"
#include "store/file/text_file.h"

namespace lv {

std::string StoreFile::Path() { return os::FullPath(kStoreFileName); }

bool StoreFile::ChangedOnDisk() const {
    if (!m_stamp.known) {
        return false;
    }
    std::error_code ec;
    const std::string path = ResolveStorePath(ec);
    bool held = false;
    // A file that another program holds is left to the save, which waits for it or fails.
    return ec || (!PathAsStamped(m_stamp, path, held) && !held);
}

bool StoreFile::HasOtherNames() const {
    std::error_code ec;
    const std::string path = ResolveStorePath(ec);
    return !ec && os::StatPath(path).links > 1;
}

bool StoreFile::SavesInPlace() const {
    std::error_code ec;
    const std::string path = ResolveStorePath(ec);
    return !ec && os::StatPath(path).exists && !os::MayReplace(path);
}

bool StoreFile::OnReadOnlyVolume() const {
    std::error_code ec;
    const std::string path = ResolveStorePath(ec);
    return !ec && os::OnReadOnlyVolume(path);
}

void StoreFile::ForgetWhatTheLoadLost() {
    m_unreadContent = false;
    m_cutText = false;
    m_earlierAccounts.clear();
}

std::vector<std::string> StoreFile::AddressesWithTwoAccounts() const {
    std::vector<std::string> addresses;
    for (const EarlierAccount& account : m_earlierAccounts) {
        if (addresses.empty() || addresses.back() != account.text) {
            addresses.push_back(account.text);
        }
    }
    return addresses;
}

void StoreFile::EarlierAccountsKept() { m_earlierAccounts.clear(); }

void StoreFile::AcceptDiskState() {
    std::error_code ec;
    const std::string path = ResolveStorePath(ec);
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

}  // namespace lv
