#include "os/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/file_native.h"
#include "os/seam.h"

namespace lv::os {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// The folder, open to find names in it; -1 with ec set where it cannot be opened.
int OpenFolder(const std::string& folder, std::error_code& ec) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ec = LastError();
    }
    return fd;
}

bool SameFile(const FileStat& a, const FileStat& b) {
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

// name in the folder dir as it stands, a link itself and no file it names: opened without
// waiting, for a pipe, and never as a controlling terminal. -1 with errno set where it fails.
int OpenEntry(int dir, const std::string& name) {
    return ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

std::vector<ListedFile> ListOrdinaryFiles(const std::string& folder, std::error_code& ec) {
    std::vector<ListedFile> files;
    if (seam::Fails(seam::Call::list, ec)) {
        return files;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        ec = LastError();
        return files;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        // The entry itself: a link to a file is no copy that a sync service made.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            FileStat stat;
            stat.exists = true;
            stat.size = static_cast<std::uint64_t>(st.st_size);
            stat.device = static_cast<std::uint64_t>(st.st_dev);
            stat.inode = static_cast<std::uint64_t>(st.st_ino);
            stat.links = static_cast<std::uint64_t>(st.st_nlink);
            files.push_back({entry->d_name, stat});
        }
        errno = 0;
    }
    if (errno != 0) {
        ec = LastError();
    }
    ::closedir(dir);
    return files;
}

File OpenListedFile(const std::string& folder, const ListedFile& listed, std::error_code& ec) {
    if (seam::Fails(seam::Call::open, ec)) {
        return {};
    }
    const int dir = OpenFolder(folder, ec);
    if (dir < 0) {
        return {};
    }
    const int fd = OpenEntry(dir, listed.name);
    const int openError = errno;
    ::close(dir);
    if (fd < 0) {
        ec = openError == ELOOP ? std::make_error_code(kNotAsListed)
                                : std::error_code(openError, std::generic_category());
        return {};
    }
    if (!SameFile(native::Stat(fd), listed.stat)) {
        ::close(fd);
        ec = std::make_error_code(kNotAsListed);
        return {};
    }
    File file = native::HoldOpened(fd, ec);
    if (ec == kNotARegularFile) {
        ec = std::make_error_code(kNotAsListed);  // the listing found a regular file there
    }
    return file;
}

Access AccessBeside(const File& file, const std::string& listPath) {
    struct stat own {};
    if (::fstat(static_cast<int>(file.Handle()), &own) != 0) {
        return Access::moreOpen;  // nothing tells whose it is: not to be trusted
    }
    struct stat list {};
    const bool listed = ::stat(listPath.c_str(), &list) == 0;
    const uid_t owner = listed ? list.st_uid : ::geteuid();
    const mode_t open =
        listed ? list.st_mode & 077 : 055;  // a new list's: none but this user writes
    if (own.st_uid != owner) {
        return Access::otherOwner;
    }
    return (own.st_mode & 077 & ~open) != 0 ? Access::moreOpen : Access::asList;
}

void RemoveIfAsRead(const std::string& folder, const std::string& name, const FileStat& read,
                    std::error_code& ec) {
    if (seam::Fails(seam::Call::remove, ec)) {
        return;
    }
    const int dir = OpenFolder(folder, ec);
    if (dir < 0) {
        return;
    }
    // A link in its place fails to open: it is not the file that was read.
    if (const int fd = OpenEntry(dir, name); fd >= 0) {
        const FileStat now = native::Stat(fd);
        ::close(fd);
        if (SameFile(now, read) && now.size == read.size && now.mtime == read.mtime &&
            ::unlinkat(dir, name.c_str(), 0) != 0) {
            ec = LastError();
        }
    }
    ::close(dir);
}

std::vector<std::string> OrdinaryFilesIn(const std::string& folder, std::error_code& ec) {
    std::vector<std::string> names;
    for (ListedFile& file : ListOrdinaryFiles(folder, ec)) {
        names.push_back(std::move(file.name));
    }
    return names;
}

}  // namespace lv::os
