#include "os/file.h"

#include "common/windows_api.h"
#include "os/file_native.h"
#include "os/seam.h"

#include <aclapi.h>

#include <memory>
#include <vector>

namespace lv::os {

const char kPathSeparators[] = "/\\:";

namespace {

// ReadFile and WriteFile count in a DWORD: larger transfers go in pieces of 1 GB.
constexpr DWORD kMaxChunk = 1u << 30;

HANDLE H(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

std::error_code FromWin32(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::make_error_code(std::errc::file_exists);
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return std::make_error_code(std::errc::permission_denied);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        // ReplaceFileA's own: another program (a scanner, an indexer) held one of the files.
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
            return std::make_error_code(std::errc::device_or_resource_busy);
        case ERROR_FILENAME_EXCED_RANGE:
            return std::make_error_code(std::errc::filename_too_long);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::make_error_code(std::errc::no_space_on_device);
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return std::make_error_code(std::errc::not_enough_memory);
        default:
            return std::make_error_code(std::errc::io_error);
    }
}

std::error_code LastError() { return FromWin32(GetLastError()); }

// The error of a failed call on path; where path's full form reaches MAX_PATH, which the ANSI
// calls refuse with one error or another, that is the cause (Wine's GetFullPathNameA then gives
// no size but ERROR_FILENAME_EXCED_RANGE).
std::error_code ErrorFor(const std::string& path, DWORD error) {
    const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    const bool tooLong = size == 0 ? GetLastError() == ERROR_FILENAME_EXCED_RANGE : size > MAX_PATH;
    return tooLong ? std::make_error_code(std::errc::filename_too_long) : FromWin32(error);
}

// Wine's ReplaceFileA refuses a name without a folder part.
std::string WithFolder(const std::string& name) {
    return FolderPrefixOf(name).empty() ? ".\\" + name : name;
}

// After ReplaceFileA failed with error: where the list's name now holds nothing, the new list
// goes there, or else the old one back from backup. Reports what the user is to hear of.
std::error_code AfterFailedReplace(const std::string& source, const std::string& target,
                                   const std::string& backup, DWORD error) {
    if (native::StatPath(target).exists) {
        return FromWin32(error);  // both as they were: the old list stands
    }
    if (MoveFileExA(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    const std::error_code moved = LastError();
    if (native::StatPath(backup).exists) {
        MoveFileExA(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    return moved;
}

FileStat StatOf(const BY_HANDLE_FILE_INFORMATION& info) {
    FileStat s;
    s.exists = true;
    s.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    s.mtime = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime);
    s.device = info.dwVolumeSerialNumber;
    s.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    s.links = info.nNumberOfLinks;
    return s;
}

}  // namespace

std::size_t native::Read(std::intptr_t handle, char* buffer, std::size_t size,
                         std::error_code& ec) {
    DWORD got = 0;
    const DWORD want = size > kMaxChunk ? kMaxChunk : static_cast<DWORD>(size);
    if (!ReadFile(H(handle), buffer, want, &got, nullptr)) {
        ec = LastError();
        return 0;
    }
    return got;
}

void native::Write(std::intptr_t handle, const char* data, std::size_t size, std::error_code& ec) {
    while (size > 0) {
        const DWORD want = size > kMaxChunk ? kMaxChunk : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(H(handle), data, want, &done, nullptr)) {
            ec = LastError();
            return;
        }
        if (done == 0) {
            ec = std::make_error_code(std::errc::no_space_on_device);
            return;
        }
        data += done;
        size -= done;
    }
}

void native::Sync(std::intptr_t handle, std::error_code& ec) {
    if (!FlushFileBuffers(H(handle))) {
        ec = LastError();
    }
}

void File::StartWriteBack(std::uint64_t, std::uint64_t) noexcept {}

FileStat native::Stat(std::intptr_t handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(H(handle), &info) ? StatOf(info) : FileStat{};
}

std::error_code native::Close(std::intptr_t handle) {
    return CloseHandle(H(handle)) ? std::error_code() : LastError();
}

std::string native::ResolveStore(const std::string& name, std::error_code&) { return name; }

namespace {

// path opened or made as disposition says, held without sharing: no one else may open it
// while it is open.
HANDLE OpenUnshared(const std::string& path, DWORD access, DWORD disposition, DWORD flags,
                    SECURITY_ATTRIBUTES* attributes = nullptr) {
    return CreateFileA(path.c_str(), access, 0, attributes, disposition,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// The file of h, or none with ec set where h is no handle.
File FileOf(HANDLE h, std::error_code& ec) {
    if (h == INVALID_HANDLE_VALUE) {
        ec = LastError();
        return {};
    }
    return File(reinterpret_cast<std::intptr_t>(h));
}

// An existing file, held without sharing.
File OpenHeld(const std::string& path, DWORD access, DWORD flags, std::error_code& ec) {
    return FileOf(OpenUnshared(path, access, OPEN_EXISTING, flags), ec);
}

}  // namespace

File native::OpenExisting(const std::string& path, bool forUpdate, std::error_code& ec) {
    return forUpdate ? OpenHeld(path, GENERIC_READ | GENERIC_WRITE, 0, ec)
                     : OpenHeld(path, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN, ec);
}

File native::CreateNew(const std::string& path, std::error_code& ec) {
    return FileOf(OpenUnshared(path, GENERIC_WRITE, CREATE_NEW, 0), ec);
}

bool native::MayWrite(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

// A security descriptor that the system allocated, freed with it.
class LocalDescriptor {
public:
    LocalDescriptor() = default;
    ~LocalDescriptor() {
        if (m_sd) {
            LocalFree(m_sd);
        }
    }
    LocalDescriptor(const LocalDescriptor&) = delete;
    LocalDescriptor& operator=(const LocalDescriptor&) = delete;
    PSECURITY_DESCRIPTOR* Out() { return &m_sd; }
    PSECURITY_DESCRIPTOR Get() const { return m_sd; }

private:
    PSECURITY_DESCRIPTOR m_sd = nullptr;
};

// Unique enough for a name that CREATE_NEW still checks: the time, the process and a count.
std::uint64_t native::Seed() {
    static std::uint64_t count = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart) ^
           (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40) ^ (++count << 20);
}

namespace {

// A temporary file under a name of its own; taken where the name stands already. Share mode 0
// tells the next start that a save is writing it: it cannot be deleted.
File CreateNewTemp(const std::string& name, SECURITY_ATTRIBUTES* attributes, bool& taken,
                   std::error_code& ec) {
    HANDLE h = OpenUnshared(name, GENERIC_WRITE, CREATE_NEW, 0, attributes);
    if (h != INVALID_HANDLE_VALUE) {
        return File(reinterpret_cast<std::intptr_t>(h));
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS) {
        taken = true;
    } else {
        ec = ErrorFor(name, error);
    }
    return {};
}

}  // namespace

native::TempMaker native::TempMakerFor(const File* old) {
    // The old file's access list from the start, so that the new file is never more open;
    // where it cannot be read, the folder's, as for any new file.
    auto sd = std::make_shared<LocalDescriptor>();
    if (old != nullptr &&
        GetSecurityInfo(H(old->Handle()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, nullptr, nullptr, sd->Out()) != ERROR_SUCCESS) {
        *sd->Out() = nullptr;
    }
    return [sd](const std::string& name, bool& taken, std::error_code& ec) -> File {
        SECURITY_ATTRIBUTES attributes{sizeof attributes, sd->Get(), FALSE};
        return CreateNewTemp(name, sd->Get() ? &attributes : nullptr, taken, ec);
    };
}

namespace {

// A security descriptor whose access list names this user alone, with all rights, and which
// is protected: nothing that the folder would hand down joins it.
class PrivateDescriptor {
public:
    PrivateDescriptor() = default;
    PrivateDescriptor(const PrivateDescriptor&) = delete;
    PrivateDescriptor& operator=(const PrivateDescriptor&) = delete;

    void Make(std::error_code& ec) {
        if (!TakeUser(ec)) {
            return;
        }
        const PSID sid = reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid;
        const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
        m_acl.resize((size + 7) / 8);
        auto* acl = reinterpret_cast<PACL>(m_acl.data());
        if (!InitializeAcl(acl, size, ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
            !InitializeSecurityDescriptor(&m_sd, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&m_sd, TRUE, acl, FALSE) ||
            !SetSecurityDescriptorControl(&m_sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
            ec = LastError();
        }
    }
    SECURITY_ATTRIBUTES* Attributes() {
        m_attributes = {sizeof m_attributes, &m_sd, FALSE};
        return &m_attributes;
    }

private:
    // The process's user, as its token names it.
    bool TakeUser(std::error_code& ec) {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            ec = LastError();
            return false;
        }
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_user.resize((size + 7) / 8);
        const BOOL ok =
            size != 0 && GetTokenInformation(token, TokenUser, m_user.data(), size, &size);
        const std::error_code failed = LastError();
        CloseHandle(token);
        if (!ok) {
            ec = failed;
        }
        return ok;
    }

    std::vector<std::uint64_t> m_user;  // a TOKEN_USER, aligned as its pointers need
    std::vector<std::uint64_t> m_acl;
    SECURITY_DESCRIPTOR m_sd{};
    SECURITY_ATTRIBUTES m_attributes{};
};

}  // namespace

native::TempMaker native::PrivateTempMaker() {
    auto sd = std::make_shared<PrivateDescriptor>();
    std::error_code made;
    sd->Make(made);
    return [sd, made](const std::string& name, bool& taken, std::error_code& ec) -> File {
        if (made) {
            ec = made;
            return {};
        }
        return CreateNewTemp(name, sd->Attributes(), taken, ec);
    };
}

// A Win32 code stands for CreateFileA's own failure, and is told apart as that would be.
std::error_code native::InjectedCreateFailure(const std::string& path, std::error_code injected) {
    return injected.category() == std::system_category()
               ? ErrorFor(path, static_cast<DWORD>(injected.value()))
               : injected;
}

// ReplaceFileA must open the new file itself: nothing may hold it.
File native::KeepLockOf(const File&) { return {}; }

// ReplaceFileA carries the old file's security and streams over; Wine's drops the hidden and
// system marks, so the new file gets the old one's attributes first.
void native::KeepAccess(const File& old, File& temp, std::error_code& ec) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(H(old.Handle()), &info)) {
        ec = LastError();
        return;
    }
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = info.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0) {
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    if (!SetFileInformationByHandle(H(temp.Handle()), FileBasicInfo, &basic, sizeof basic)) {
        ec = LastError();
    }
}

// A test stands in for ReplaceFileA's own failure with its Win32 code, the disk arranged as
// that failure leaves it; any other injected error stops the replace.
bool native::ReplaceMeets(std::error_code injected, bool targetExists) {
    return targetExists && injected.category() == std::system_category();
}

void native::Replace(const std::string& source, const std::string& target, bool targetExists,
                     const std::error_code* injected, std::error_code& ec) {
    if (!targetExists) {
        if (!MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            ec = LastError();
        }
        return;
    }
    // The old list waits under a name that a start knows for a leftover.
    const std::string backup = BackupNameOf(source);
    DWORD error = ERROR_SUCCESS;
    if (injected != nullptr) {
        error = static_cast<DWORD>(injected->value());
    } else if (!ReplaceFileA(WithFolder(target).c_str(), WithFolder(source).c_str(),
                             WithFolder(backup).c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                             nullptr)) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        ec = AfterFailedReplace(source, target, backup, error);
    }
    if (native::StatPath(target).exists) {
        DeleteFileA(backup.c_str());
    }
}

// MoveFileExA, unlike ReplaceFileA, leaves the old file's security and streams behind.
void native::PutInPlace(const std::string& source, const std::string& target, std::error_code& ec) {
    if (!MoveFileExA(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ec = ErrorFor(target, GetLastError());
    }
}

// A replace on Windows is written through; there is no folder to sync.
void native::SyncFolderOf(const std::string&, std::error_code&) {}

void native::MarkWhole(const std::string& tempPath, const std::string& wholePath,
                       std::error_code& ec) {
    if (!MoveFileExA(tempPath.c_str(), wholePath.c_str(), MOVEFILE_WRITE_THROUGH)) {
        ec = ErrorFor(wholePath, GetLastError());
    }
}

// A copy that is saving holds its file with no sharing: no one else may open it.
bool native::HeldBySave(const std::string& path) {
    std::error_code ec;
    if (seam::Fails(seam::Call::lock, ec)) {
        return true;
    }
    HANDLE h = OpenUnshared(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (h == INVALID_HANDLE_VALUE) {
        return true;
    }
    CloseHandle(h);
    return false;
}

// Opened with no access asked, as StatPath does; a pipe or a device is no disk file.
PathKind native::KindAt(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return PathKind::nothing;
        }
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::other : PathKind::file;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    const bool folder = GetFileInformationByHandle(h, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(h);
    return disk && !folder ? PathKind::file : PathKind::other;
}

void native::RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

FileStat native::StatPath(const std::string& path) {
    // No access asked: this works while another program holds the file.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const BOOL ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        if (ok) {
            return StatOf(info);
        }
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    info.nFileSizeHigh = data.nFileSizeHigh;
    info.nFileSizeLow = data.nFileSizeLow;
    info.ftLastWriteTime = data.ftLastWriteTime;
    info.nNumberOfLinks = 1;
    return StatOf(info);
}

std::string native::FullPath(const std::string& name) {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetFullPathNameA(name.c_str(), static_cast<DWORD>(buffer.size()),
                                         buffer.data(), nullptr);
        if (n == 0) {
            return name;
        }
        if (n < buffer.size()) {
            return std::string(buffer.data(), n);
        }
        buffer.resize(n + 1);
    }
}

void native::Seek(std::intptr_t handle, std::uint64_t offset, std::error_code& ec) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(H(handle), to, nullptr, FILE_BEGIN)) {
        ec = LastError();
    }
}

void native::Truncate(std::intptr_t handle, std::uint64_t size, std::error_code& ec) {
    native::Seek(handle, size, ec);
    if (!ec && !SetEndOfFile(H(handle))) {
        ec = LastError();
    }
}

}  // namespace lv::os
