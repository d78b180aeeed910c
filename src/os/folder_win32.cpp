#include "os/folder.h"

#include "common/windows_api.h"
#include "os/file_native.h"
#include "os/seam.h"

namespace lv::os {
namespace {

std::error_code Win32Error(DWORD error) {
    return {static_cast<int>(error), std::system_category()};
}

// A symbolic link and a mount point (a junction) name another file; a cloud service's
// placeholder, a reparse point too, is the file itself.
bool IsLinkTag(DWORD tag) {
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool IsOrdinary(DWORD attributes, DWORD reparseTag) {
    constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
    return (attributes & kNotOrdinary) == 0 &&
           ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || !IsLinkTag(reparseTag));
}

// What the open h is itself; a link's attributes where that cannot be told.
FILE_ATTRIBUTE_TAG_INFO TagOf(HANDLE h) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &info, sizeof info)) {
        info.FileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
        info.ReparseTag = IO_REPARSE_TAG_SYMLINK;
    }
    return info;
}

// Whether the open h is a link or a mount point itself, or no ordinary file.
bool IsLinkOrOther(HANDLE h) {
    const FILE_ATTRIBUTE_TAG_INFO info = TagOf(h);
    return !IsOrdinary(info.FileAttributes, info.ReparseTag);
}

FileStat StatOfFound(const WIN32_FIND_DATAA& found) {
    FileStat stat;
    stat.exists = true;
    stat.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    return stat;
}

bool SameFile(const FileStat& a, const FileStat& b) {
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

// path as it stands, a link itself and no file it names, with access and sharing.
HANDLE OpenEntry(const std::string& path, DWORD access, DWORD share,
                 DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT) {
    return CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                       flags | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

std::error_code OpenError() {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    return error == ERROR_SHARING_VIOLATION
               ? std::make_error_code(std::errc::device_or_resource_busy)
           : error == ERROR_ACCESS_DENIED ? std::make_error_code(std::errc::permission_denied)
                                          : Win32Error(error);
}

// A placeholder opened as a reparse point gives its own bytes, not the file's: opened again
// through its service, and kept only where that is the same file.
File OpenThroughService(const std::string& path, const File& placeholder, std::error_code& ec) {
    HANDLE h = OpenEntry(path, GENERIC_READ, 0, 0);
    if (h == INVALID_HANDLE_VALUE) {
        ec = OpenError();
        return {};
    }
    File file(reinterpret_cast<std::intptr_t>(h));
    if (!SameFile(native::Stat(file.Handle()), native::Stat(placeholder.Handle()))) {
        ec = std::make_error_code(kNotAsListed);
        return {};
    }
    return file;
}

}  // namespace

std::vector<ListedFile> ListOrdinaryFiles(const std::string& folder, std::error_code& ec) {
    std::vector<ListedFile> files;
    if (seam::Fails(seam::Call::list, ec)) {
        return files;
    }
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            ec = Win32Error(error);
        }
        return files;
    }
    do {
        // dwReserved0 holds a reparse point's tag.
        if (IsOrdinary(found.dwFileAttributes, found.dwReserved0)) {
            files.push_back({found.cFileName, StatOfFound(found)});
        }
    } while (FindNextFileA(find, &found));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        ec = Win32Error(error);
    }
    FindClose(find);
    return files;
}

File OpenListedFile(const std::string& folder, const ListedFile& listed, std::error_code& ec) {
    if (seam::Fails(seam::Call::open, ec)) {
        return {};
    }
    const std::string path = folder + listed.name;
    // Its attributes only: such a handle stands in no way of the open that reads it.
    HANDLE h = OpenEntry(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ);
    if (h == INVALID_HANDLE_VALUE) {
        ec = OpenError();
        return {};
    }
    File entry(reinterpret_cast<std::intptr_t>(h));
    // The listing tells no file's identity here: only what the open found can be checked.
    const bool identityKnown = listed.stat.inode != 0;
    if (IsLinkOrOther(h) ||
        (identityKnown && !SameFile(native::Stat(entry.Handle()), listed.stat))) {
        ec = std::make_error_code(kNotAsListed);
        return {};
    }
    return OpenThroughService(path, entry, ec);
}

Access AccessBeside(const File&, const std::string&) { return Access::asList; }

void RemoveIfAsRead(const std::string& folder, const std::string& name, const FileStat& read,
                    std::error_code& ec) {
    if (seam::Fails(seam::Call::remove, ec)) {
        return;
    }
    HANDLE h = OpenEntry(folder + name, DELETE | FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            ec = Win32Error(error);
        }
        return;
    }
    const FileStat now = native::Stat(reinterpret_cast<std::intptr_t>(h));
    // Removed through the handle that was checked, so no other file takes its name meanwhile.
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    if (!IsLinkOrOther(h) && SameFile(now, read) && now.size == read.size &&
        now.mtime == read.mtime &&
        !SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove)) {
        ec = Win32Error(GetLastError());
    }
    CloseHandle(h);
}

std::vector<std::string> OrdinaryFilesIn(const std::string& folder, std::error_code& ec) {
    std::vector<std::string> names;
    for (ListedFile& file : ListOrdinaryFiles(folder, ec)) {
        names.push_back(std::move(file.name));
    }
    return names;
}

}  // namespace lv::os
