#include "os/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "os/file_native.h"
#include "os/seam.h"

namespace lv::os {

const char kPathSeparators[] = "/";

namespace {

using seam::Call;

constexpr char kAclName[] = "system.posix_acl_access";

std::error_code FromErrno(int e) {
    if (e == EWOULDBLOCK) {
        return std::make_error_code(std::errc::device_or_resource_busy);
    }
    return {e, std::generic_category()};
}

std::error_code LastError() { return FromErrno(errno); }

// NFS without a lock service and some FUSE mounts have no locks at all: nothing holds the
// file there, so it is used unlocked.
bool NoLocksHere(std::error_code ec) {
    // NFS locks by byte ranges, which a read-only descriptor cannot hold exclusively (EBADF);
    // the load must open read-only files, so such a place counts as one without locks.
    return ec == std::errc::no_lock_available || ec == std::errc::operation_not_supported ||
           ec == std::errc::function_not_supported || ec == std::errc::bad_file_descriptor;
}

// Held without sharing: another holder's open fails while this one has it. Returns whether
// the lock is held; false with ec clear where there are no locks.
bool LockExclusive(int fd, std::error_code& ec) {
    if (!seam::Fails(Call::lock, ec) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    if (!ec) {
        ec = LastError();
    }
    if (NoLocksHere(ec)) {
        ec.clear();
    }
    return false;
}

FileStat StatOf(const struct stat& st) {
    FileStat s;
    s.exists = true;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.links = static_cast<std::uint64_t>(st.st_nlink);
    return s;
}

std::string RealPath(const std::string& path, std::error_code& ec) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        ec = LastError();
        return {};
    }
    return real.get();
}

int Fd(const File& file) { return static_cast<int>(file.Handle()); }

// name in the folder dir, a full path without a separator at its end but for the root's.
std::string InFolder(const std::string& dir, const std::string& name) {
    return dir == "/" ? dir + name : dir + "/" + name;
}

// How FAT, exFAT and NTFS drivers refuse owners and modes, which they do not keep.
bool KeepsNoOwners(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// Whether no one may do more with the file of fresh than they could with the file of old.
bool NoMoreOpen(const struct stat& fresh, const struct stat& old) {
    const auto bits = [](const struct stat& st, int shift) { return (st.st_mode >> shift) & 07; };
    const mode_t others = bits(old, 0);
    const mode_t group = fresh.st_gid == old.st_gid ? bits(old, 3) : (bits(old, 3) & others);
    const bool ownerAsBefore = fresh.st_uid == old.st_uid || fresh.st_uid == ::geteuid();
    const mode_t owner = ownerAsBefore ? 07 : others;
    return (bits(fresh, 0) & ~others) == 0 && (bits(fresh, 3) & ~group) == 0 &&
           (bits(fresh, 6) & ~owner) == 0;
}

}  // namespace

std::size_t native::Read(std::intptr_t handle, char* buffer, std::size_t size,
                         std::error_code& ec) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle), buffer, size);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            ec = LastError();
            return 0;
        }
    }
}

void native::Write(std::intptr_t handle, const char* data, std::size_t size, std::error_code& ec) {
    while (size > 0) {
        const ssize_t n = ::write(static_cast<int>(handle), data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ec = LastError();
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void native::Seek(std::intptr_t handle, std::uint64_t offset, std::error_code& ec) {
    if (::lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET) < 0) {
        ec = LastError();
    }
}

void native::Truncate(std::intptr_t handle, std::uint64_t size, std::error_code& ec) {
    while (::ftruncate(static_cast<int>(handle), static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) {
            ec = LastError();
            return;
        }
    }
}

void native::Sync(std::intptr_t handle, std::error_code& ec) {
    if (::fsync(static_cast<int>(handle)) != 0) {
        ec = LastError();
    }
}

void File::StartWriteBack(std::uint64_t offset, std::uint64_t size) noexcept {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(static_cast<int>(m_handle), static_cast<off_t>(offset),
                      static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)offset;
    (void)size;
#endif
}

FileStat native::Stat(std::intptr_t handle) {
    struct stat st {};
    return ::fstat(static_cast<int>(handle), &st) == 0 ? StatOf(st) : FileStat{};
}

// After EINTR the descriptor is gone all the same.
std::error_code native::Close(std::intptr_t handle) {
    return ::close(static_cast<int>(handle)) != 0 && errno != EINTR ? LastError()
                                                                    : std::error_code();
}

std::string native::ResolveStore(const std::string& name, std::error_code& ec) {
    std::string real = RealPath(name, ec);
    if (!ec || ec != std::errc::no_such_file_or_directory) {
        return real;
    }
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        return {};  // a drive that is not mounted: never make a file in its place
    }
    ec.clear();
    const std::string dir = RealPath(DirectoryOf(name), ec);
    return ec ? std::string() : InFolder(dir, NameOf(name));
}

namespace {

// The store file opened with flags, locked; a pipe or a device is opened without waiting and
// refused before anything is read from it.
File OpenStore(const std::string& path, int flags, std::error_code& ec) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        ec = LastError();
        return {};
    }
    return native::HoldOpened(fd, ec);
}

}  // namespace

File native::HoldOpened(int fd, std::error_code& ec) {
    File file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ec = LastError();
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        ec = std::make_error_code(kNotARegularFile);
        return {};
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
        ec = LastError();
        return {};
    }
    LockExclusive(fd, ec);
    return ec ? File() : std::move(file);
}

File native::OpenExisting(const std::string& path, bool forUpdate, std::error_code& ec) {
    return OpenStore(path, forUpdate ? O_RDWR : O_RDONLY, ec);
}

namespace {

// A file that must not exist yet, made with mode, open for writing and locked; nothing of a
// failed create stays. taken, where given, is set instead of ec where the name is taken.
File CreateLocked(const std::string& path, mode_t mode, bool* taken, std::error_code& ec) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && taken != nullptr && errno == EEXIST) {
        *taken = true;
        return {};
    }
    if (fd < 0) {
        ec = LastError();
        return {};
    }
    File file(fd);
    LockExclusive(fd, ec);
    if (ec) {
        ::unlink(path.c_str());
        return {};
    }
    return file;
}

}  // namespace

File native::CreateNew(const std::string& path, std::error_code& ec) {
    return CreateLocked(path, 0600, nullptr, ec);
}

bool native::MayWrite(const std::string& path) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
        return true;
    }
    return errno != EACCES && errno != EPERM && errno != EROFS;
}

std::uint64_t native::Seed() {
    std::random_device random;
    return (static_cast<std::uint64_t>(random()) << 32) ^ random();
}

native::TempMaker native::TempMakerFor(const File* old) {
    mode_t mode = 0600;
    if (old != nullptr) {
        struct stat st {};
        if (::fstat(Fd(*old), &st) == 0) {
            mode &= st.st_mode;  // the owner's bits of the old file, at most
        }
    }
    // The lock tells the next start that a save is writing it.
    return [mode](const std::string& name, bool& taken, std::error_code& ec) {
        return CreateLocked(name, mode, &taken, ec);
    };
}

namespace {

// Takes from the new file what the create gave it beyond 0600: the access list that a folder's
// default one handed down, and the bits that a umask took (0400 is no file to write). Where
// the file system keeps no owners (FAT, exFAT, NTFS), its mount says who reads the file.
void MakePrivate(int fd, std::error_code& ec) {
    if (::fremovexattr(fd, kAclName) != 0 && errno != ENODATA && errno != ENOTSUP) {
        ec = LastError();
        return;
    }
    if (::fchmod(fd, 0600) != 0 && !KeepsNoOwners(errno)) {
        ec = LastError();
    }
}

}  // namespace

native::TempMaker native::PrivateTempMaker() {
    return [](const std::string& name, bool& taken, std::error_code& ec) {
        File file = CreateLocked(name, 0600, &taken, ec);
        if (file.IsOpen()) {
            MakePrivate(Fd(file), ec);
        }
        if (ec && file.IsOpen()) {
            std::error_code ignored;
            file.Close(ignored);
            ::unlink(name.c_str());
            return File();
        }
        return file;
    };
}

std::error_code native::InjectedCreateFailure(const std::string&, std::error_code injected) {
    return injected;
}

File native::KeepLockOf(const File& file) {
    return File(::fcntl(Fd(file), F_DUPFD_CLOEXEC, 0));  // shares the lock; -1 is no handle
}

namespace {

// Root keeps the owner of old too; anyone else keeps its group where they belong to it.
// Whether the group is kept.
bool KeepGroup(int fd, const struct stat& old) {
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
           ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// The file's access list; empty where it has none or it cannot be read.
std::vector<char> AccessListOf(int fd) {
    std::vector<char> acl;
    const ssize_t size = ::fgetxattr(fd, kAclName, nullptr, 0);
    if (size > 0) {
        acl.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, kAclName, acl.data(), acl.size());
        acl.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    return acl;
}

// fchmod on fd was refused with refused: whether that stands. It does not where the file
// system keeps no owners and the file, with no access list, is no more open than old.
bool RefusalStands(int refused, int fd, const struct stat& old) {
    struct stat now {};
    return !KeepsNoOwners(refused) || ::fstat(fd, &now) != 0 || !NoMoreOpen(now, old) ||
           ::fgetxattr(fd, kAclName, nullptr, 0) >= 0;
}

}  // namespace

void native::KeepAccess(const File& old, File& temp, std::error_code& ec) {
    struct stat st {};
    if (::fstat(Fd(old), &st) != 0) {
        ec = LastError();
        return;
    }
    mode_t mode = st.st_mode & 0777;
    const bool groupKept = KeepGroup(Fd(temp), st);
    if (!groupKept) {
        mode &= 0700;
    }
    const std::vector<char> acl = groupKept ? AccessListOf(Fd(old)) : std::vector<char>();
    // An access list sets the mode bits itself; set first, the bare mode could open the file
    // to the owning group beyond what the list gave it.
    if (!acl.empty() && ::fsetxattr(Fd(temp), kAclName, acl.data(), acl.size(), 0) == 0) {
        return;
    }
    if (!acl.empty()) {
        mode &= 0700;
    }
    // A folder's default list came with the create; kept, fchmod would widen its mask to the
    // group bits and let its users read the new file.
    if (::fremovexattr(Fd(temp), kAclName) != 0 && errno != ENODATA && errno != ENOTSUP) {
        mode &= 0700;
    }
    if (::fchmod(Fd(temp), mode) == 0) {
        return;
    }
    if (const int refused = errno; RefusalStands(refused, Fd(temp), st)) {
        ec = FromErrno(refused);
    }
}

bool native::ReplaceMeets(std::error_code, bool) { return false; }

void native::Replace(const std::string& source, const std::string& target, bool,
                     const std::error_code*, std::error_code& ec) {
    if (::rename(source.c_str(), target.c_str()) != 0) {
        ec = LastError();
    }
}

void native::PutInPlace(const std::string& source, const std::string& target, std::error_code& ec) {
    if (::rename(source.c_str(), target.c_str()) != 0) {
        ec = LastError();
    }
}

void native::SyncFolderOf(const std::string& path, std::error_code& ec) {
    const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        ec = LastError();
        return;
    }
    // Some file systems cannot sync a folder; their entries are as safe as they get.
    if (::fsync(dir) != 0 && errno != EINVAL && errno != ENOTSUP) {
        ec = LastError();
    }
    ::close(dir);
}

void native::MarkWhole(const std::string& tempPath, const std::string& wholePath,
                       std::error_code& ec) {
    if (::rename(tempPath.c_str(), wholePath.c_str()) != 0) {
        ec = LastError();
    }
}

namespace {

// The file at path, opened with flags as it stands (no link followed), and whether this
// process now holds its lock: busy where another holds it.
File OpenLocked(const std::string& path, int flags, std::error_code& ec) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ec = LastError();
        return {};
    }
    File file(fd);
    if (!seam::Fails(Call::lock, ec) && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ec = LastError();
    }
    return file;
}

}  // namespace

bool native::HeldBySave(const std::string& path) {
    std::error_code ec;
    File file = OpenLocked(path, O_RDONLY, ec);
    // NFS locks by byte ranges, which only a descriptor open for writing holds exclusively.
    if (ec == std::errc::bad_file_descriptor) {
        ec.clear();
        file = OpenLocked(path, O_RDWR, ec);
    }
    struct stat held {};
    struct stat named {};
    // A copy that is saving holds its file locked; where there are no locks, it is kept.
    return ec || ::fstat(Fd(file), &held) != 0 || !S_ISREG(held.st_mode) ||
           ::lstat(path.c_str(), &named) != 0 || named.st_ino != held.st_ino ||
           named.st_dev != held.st_dev;
}

PathKind native::KindAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return PathKind::nothing;
    }
    // A link that names nothing is replaced as it is; one to a folder or a device is refused.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
        return PathKind::file;
    }
    return S_ISREG(st.st_mode) ? PathKind::file : PathKind::other;
}

void native::RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

FileStat native::StatPath(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? StatOf(st) : FileStat{};
}

std::string native::FullPath(const std::string& name) {
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return name;
        }
        buffer.resize(buffer.size() * 2);
    }
    return InFolder(buffer.data(), name);
}

}  // namespace lv::os
