#pragma once
// The few file and memory operations that differ between Windows and POSIX. Errors come back
// as portable std::errc codes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace lv::os {

struct FileStat {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t mtime = 0;  // in the platform's finest unit
};

// An open file, held without sharing. Copying is deleted; moving hands the handle over.
class File {
public:
    File() = default;
    // Takes over a native handle (a file descriptor, or a HANDLE).
    explicit File(std::intptr_t handle) : m_handle(handle) {}
    ~File();
    File(File&& other) noexcept : m_handle(other.m_handle) { other.m_handle = kNone; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool IsOpen() const { return m_handle != kNone; }
    // Returns 0 at the end of the file.
    std::size_t Read(char* buffer, std::size_t size, std::error_code& ec);
    void Write(const char* data, std::size_t size, std::error_code& ec);
    void Sync(std::error_code& ec);
    FileStat Stat() const;
    void Close(std::error_code& ec);

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t m_handle = kNone;
};

// An existing file, for reading.
File OpenForReading(const std::string& path, std::error_code& ec);
// A file that must not exist yet, created empty (0600 on POSIX) and open for writing.
File CreateNew(const std::string& path, std::error_code& ec);
// A new file with a unique name in the directory of path, open for writing.
File CreateTempBeside(const std::string& path, std::string& tempPath, std::error_code& ec);
// Puts source in place of target in one step; target keeps its permission bits. Fails
// while another program holds target.
void PutInPlace(const std::string& source, const std::string& target, std::error_code& ec);
void RemoveFile(const std::string& path) noexcept;
FileStat StatPath(const std::string& path);
// The name looked up in the current directory, as a full path.
std::string FullPath(const std::string& name);

// A hint that a large block of fresh memory is about to be filled: the platform may back it
// with large pages, which take far fewer faults.
void AdviseLargeBlock(void* data, std::size_t size) noexcept;

}  // namespace lv::os
