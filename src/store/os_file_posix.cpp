#include "store/os_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace lv::os {
namespace {

std::error_code LastError() {
    const int e = errno;
    if (e == EWOULDBLOCK) {
        return std::make_error_code(std::errc::device_or_resource_busy);
    }
    return {e, std::generic_category()};
}

// Held without sharing: another holder's open fails while this one has it.
bool LockExclusive(int fd, std::error_code& ec) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ec = LastError();
        return false;
    }
    return true;
}

FileStat StatOf(const struct stat& st) {
    return {true, static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

File::~File() {
    std::error_code ignored;
    Close(ignored);
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        std::error_code ignored;
        Close(ignored);
        m_handle = other.m_handle;
        other.m_handle = kNone;
    }
    return *this;
}

std::size_t File::Read(char* buffer, std::size_t size, std::error_code& ec) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(m_handle), buffer, size);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            ec = LastError();
            return 0;
        }
    }
}

void File::Write(const char* data, std::size_t size, std::error_code& ec) {
    while (size > 0) {
        const ssize_t n = ::write(static_cast<int>(m_handle), data, size);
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

void File::Sync(std::error_code& ec) {
    if (::fsync(static_cast<int>(m_handle)) != 0) {
        ec = LastError();
    }
}

FileStat File::Stat() const {
    struct stat st {};
    return ::fstat(static_cast<int>(m_handle), &st) == 0 ? StatOf(st) : FileStat{};
}

void File::Close(std::error_code& ec) {
    if (m_handle == kNone) {
        return;
    }
    if (::close(static_cast<int>(m_handle)) != 0 && errno != EINTR) {
        ec = LastError();
    }
    m_handle = kNone;
}

File OpenForReading(const std::string& path, std::error_code& ec) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ec = LastError();
        return {};
    }
    File file(fd);
    if (!LockExclusive(fd, ec)) {
        return {};
    }
    return file;
}

File CreateNew(const std::string& path, std::error_code& ec) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        ec = LastError();
        return {};
    }
    File file(fd);
    if (!LockExclusive(fd, ec)) {
        return {};
    }
    return file;
}

File CreateTempBeside(const std::string& path, std::string& tempPath, std::error_code& ec) {
    std::vector<char> name(path.begin(), path.end());
    for (char c : std::string_view(".XXXXXX")) {
        name.push_back(c);
    }
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);  // created 0600
    if (fd < 0) {
        ec = LastError();
        return {};
    }
    tempPath = name.data();
    return File(fd);
}

void PutInPlace(const std::string& source, const std::string& target, std::error_code& ec) {
    // Hold the old file while it is replaced, so that a program holding it makes this fail.
    File held;
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        held = File(fd);
        if (!LockExclusive(fd, ec)) {
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || ::chmod(source.c_str(), st.st_mode & 07777) != 0) {
            ec = LastError();
            return;
        }
    } else if (errno != ENOENT) {
        ec = LastError();
        return;
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        ec = LastError();
        return;
    }
    // The new name must reach the disk too.
    const int dir = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void RemoveFile(const std::string& path) noexcept { ::unlink(path.c_str()); }

FileStat StatPath(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? StatOf(st) : FileStat{};
}

std::string FullPath(const std::string& name) {
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return name;
        }
        buffer.resize(buffer.size() * 2);
    }
    std::string dir(buffer.data());
    return dir == "/" ? dir + name : dir + "/" + name;
}

void AdviseLargeBlock(void* data, std::size_t size) noexcept {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLargePage = 2 << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + size) & ~(kLargePage - 1);
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace lv::os
