/*
 * A save's new file is filled, synced and closed by WriteSyncClose, may then be renamed by
 * MarkWhole, and is removed by the destructor unless Keep has emptied m_path.
 */
#include "store/file/temp_file.h"

#include "store/file/file_error.h"
#include "store/file/holders.h"

namespace lv {

// The lock comes from this->file, since the parameter of that name is already moved from; file
// must stay declared before m_lock.
TempFile::TempFile(os::File file, std::string path, std::string listPath)
    : file(std::move(file)),
      m_lock(os::KeepLockOf(this->file)),
      m_path(std::move(path)),
      m_listPath(std::move(listPath)) {}

TempFile::~TempFile() {
    if (!m_path.empty()) {
        std::error_code ignored;
        file.Close(ignored);  // Windows cannot delete a file that is still open
        m_lock.Close(ignored);
        // Else a failed replace took the list away.
        if (m_listPath.empty() || os::StatPath(m_listPath).exists) {
            os::RemoveFile(m_path);
        }
    }
}

void TempFile::MarkWhole(std::error_code& ec) {
    const std::string whole = os::WholeNameOf(m_path);
    RetryWhileHeld([&](std::error_code& attemptEc) { os::MarkWhole(m_path, whole, attemptEc); },
                   ec);
    // Only a rename that worked changes m_path, so the destructor still finds the file.
    if (!ec) {
        m_path = whole;
    }
}

std::uint64_t WriteSyncClose(TempFile& temp, const std::string& shown,
                             const std::function<void(TextWriter&)>& write) {
    TextWriter writer(temp.file, shown);
    write(writer);
    writer.Flush();
    // A background sync uses temp.file through a pointer, so it must end before the close.
    writer.WaitForSyncs();
    std::error_code ec;
    temp.file.Sync(ec);
    if (!ec) {
        temp.file.Close(ec);
    }
    if (ec) {
        ThrowFileError(FileError::Cause::diskFull, shown, ec);
    }
    return writer.Hash();
}

}  // namespace lv
