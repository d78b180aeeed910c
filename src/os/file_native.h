#pragma once
// What each half of the file layer (file_posix.cpp, file_win32.cpp) gives the portable
// file.cpp, which passes the seam and then calls these; and the path helpers of both.

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

#include "os/file.h"

namespace lv::os {

// The characters that end the folder part of a path.
extern const char kPathSeparators[];

namespace native {

std::size_t Read(std::intptr_t handle, char* buffer, std::size_t size, std::error_code& ec);
void Write(std::intptr_t handle, const char* data, std::size_t size, std::error_code& ec);
void Seek(std::intptr_t handle, std::uint64_t offset, std::error_code& ec);
void Truncate(std::intptr_t handle, std::uint64_t size, std::error_code& ec);
void Sync(std::intptr_t handle, std::error_code& ec);
// The handle is gone afterwards, whatever comes back.
std::error_code Close(std::intptr_t handle);
// FileStat{} where the system cannot tell.
FileStat Stat(std::intptr_t handle);

std::string ResolveStore(const std::string& name, std::error_code& ec);

File OpenExisting(const std::string& path, bool forUpdate, std::error_code& ec);
#ifndef _WIN32
// A descriptor that was opened without waiting (O_NONBLOCK), held as OpenExisting holds the
// file: anything but a regular file refused, then waiting again, then locked.
File HoldOpened(int fd, std::error_code& ec);
#endif
File CreateNew(const std::string& path, std::error_code& ec);
bool MayWrite(const std::string& path);

// Random enough for the letters of a temporary name.
std::uint64_t Seed();
// Makes a temporary file by that name for one save; taken when the name already exists.
using TempMaker = std::function<File(const std::string& name, bool& taken, std::error_code& ec)>;
TempMaker TempMakerFor(const File* old);
// Makes files that are this user's alone (CreatePrivateBeside).
TempMaker PrivateTempMaker();
// What an error injected into the temporary file's create stands for.
std::error_code InjectedCreateFailure(const std::string& path, std::error_code injected);
File KeepLockOf(const File& file);

void KeepAccess(const File& old, File& temp, std::error_code& ec);
// Whether an error injected into the replace stands for the replace's own failure, which
// Replace then meets as it would meet that failure; else the replace stops at it.
bool ReplaceMeets(std::error_code injected, bool targetExists);
// injected: the error that ReplaceMeets took, or null.
void Replace(const std::string& source, const std::string& target, bool targetExists,
             const std::error_code* injected, std::error_code& ec);
void PutInPlace(const std::string& source, const std::string& target, std::error_code& ec);
void SyncFolderOf(const std::string& path, std::error_code& ec);
void MarkWhole(const std::string& tempPath, const std::string& wholePath, std::error_code& ec);
// Its lock attempts pass the seam as Call::lock.
bool HeldBySave(const std::string& path);

PathKind KindAt(const std::string& path);
void RemoveFile(const std::string& path);
FileStat StatPath(const std::string& path);
// name as given where the current folder cannot be told.
std::string FullPath(const std::string& name);

}  // namespace native
}  // namespace lv::os
