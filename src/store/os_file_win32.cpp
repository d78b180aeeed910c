#include "store/os_file.h"

#include "win32/windows_api.h"

#include <vector>

namespace lv::os {
namespace {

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
            return std::make_error_code(std::errc::device_or_resource_busy);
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

FileStat StatOf(const BY_HANDLE_FILE_INFORMATION& info) {
    const auto size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const auto time = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                      info.ftLastWriteTime.dwLowDateTime;
    return {true, size, static_cast<std::int64_t>(time)};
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
    DWORD got = 0;
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!ReadFile(H(m_handle), buffer, want, &got, nullptr)) {
        ec = LastError();
        return 0;
    }
    return got;
}

void File::Write(const char* data, std::size_t size, std::error_code& ec) {
    while (size > 0) {
        const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(H(m_handle), data, want, &done, nullptr)) {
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

void File::Sync(std::error_code& ec) {
    if (!FlushFileBuffers(H(m_handle))) {
        ec = LastError();
    }
}

FileStat File::Stat() const {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(H(m_handle), &info) ? StatOf(info) : FileStat{};
}

void File::Close(std::error_code& ec) {
    if (m_handle == kNone) {
        return;
    }
    if (!CloseHandle(H(m_handle))) {
        ec = LastError();
    }
    m_handle = kNone;
}

File OpenForReading(const std::string& path, std::error_code& ec) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ec = LastError();
        return {};
    }
    return File(reinterpret_cast<std::intptr_t>(h));
}

File CreateNew(const std::string& path, std::error_code& ec) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ec = LastError();
        return {};
    }
    return File(reinterpret_cast<std::intptr_t>(h));
}

File CreateTempBeside(const std::string& path, std::string& tempPath, std::error_code& ec) {
    // A name of our own beside the file: GetTempFileName would limit us to 65535 names.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = path + "." + std::to_string(GetCurrentProcessId()) + "." +
                                      std::to_string(GetTickCount() + attempt) + ".tmp";
        HANDLE h = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            tempPath = candidate;
            return File(reinterpret_cast<std::intptr_t>(h));
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            ec = LastError();
            return {};
        }
    }
    ec = std::make_error_code(std::errc::file_exists);
    return {};
}

void PutInPlace(const std::string& source, const std::string& target, std::error_code& ec) {
    // A program that holds the old file makes the move fail; ask first, to say why.
    HANDLE probe = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
    } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
        ec = LastError();
        return;
    }
    if (!MoveFileExA(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ec = LastError();
    }
}

void RemoveFile(const std::string& path) noexcept { DeleteFileA(path.c_str()); }

FileStat StatPath(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    info.nFileSizeHigh = data.nFileSizeHigh;
    info.nFileSizeLow = data.nFileSizeLow;
    info.ftLastWriteTime = data.ftLastWriteTime;
    return StatOf(info);
}

std::string FullPath(const std::string& name) {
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

// Large pages need a privilege that the program does not ask for.
void AdviseLargeBlock(void*, std::size_t) noexcept {}

}  // namespace lv::os
