#pragma once
// The few file and memory operations that differ between Windows and POSIX. Errors come back
// as portable std::errc codes. Every call that can fail passes the seam in os/seam.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "os/file_stat.h"
#include "os/temp_name.h"

namespace lv::os {

// What a file that is no regular file is refused with: no open, read or rename of a regular
// file ever fails with it.
inline constexpr std::errc kNotARegularFile = std::errc::invalid_seek;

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
    std::intptr_t Handle() const { return m_handle; }
    // Returns 0 at the end of the file.
    std::size_t Read(char* buffer, std::size_t size, std::error_code& ec);
    void Write(const char* data, std::size_t size, std::error_code& ec);
    // The next Read or Write starts at offset from the file's start.
    void Seek(std::uint64_t offset, std::error_code& ec);
    // Cuts or extends the file to size bytes; Seek before the next Read or Write.
    void Truncate(std::uint64_t size, std::error_code& ec);
    void Sync(std::error_code& ec);
    // A hint to start writing these bytes to the disk now, so that Sync waits for less. What
    // fails here fails again in Sync, which reports it.
    void StartWriteBack(std::uint64_t offset, std::uint64_t size) noexcept;
    FileStat Stat() const;
    // The handle is gone afterwards, also when ec reports a failure.
    void Close(std::error_code& ec);

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t m_handle = kNone;
};

// Where the store file named name really is. POSIX: the file that a chain of links names, or
// the name in the current directory's real path when there is no file; a link that names
// nothing fails with no_such_file_or_directory. Windows: name as it stands, so that a folder
// the ANSI code page cannot spell still works.
std::string ResolveStore(const std::string& name, std::error_code& ec);

// An existing file, for reading, held without sharing. Where the file system has no locks at
// all it is opened all the same. Anything but a regular file (a pipe, a device, a folder) is
// refused with kNotARegularFile, without waiting for a writer or reading from it.
File OpenForReading(const std::string& path, std::error_code& ec);
// The store file itself for reading and writing, held as OpenForReading holds it: for a save
// that must write over it.
File OpenForUpdate(const std::string& path, std::error_code& ec);
// A file that must not exist yet, created empty (0600 on POSIX) and open for writing.
File CreateNew(const std::string& path, std::error_code& ec);
// A file that must not exist yet, open for writing, held as CreateNew holds it, and no more open
// than like, if any (its owner's bits at most; Windows: its access list); 0600 without like.
File CreateLike(const std::string& path, const File* like, std::error_code& ec);
// Whether this user may write path as it is, by the effective ids (root writes anything).
bool MayWrite(const std::string& path);

// A new file beside path, named by TempNameFor (temp_name.h), open for writing and
// held without sharing while open. It is no more open than the file held in old, if any.
File CreateTempBeside(const std::string& path, const File* old, std::string& tempPath,
                      std::error_code& ec);
// The same, but the user's alone whatever the folder would give a new file: 0600 with no access
// list on POSIX (where the file system keeps owners), on Windows a protected access list that
// names this user alone. For a copy of the list that other programs are to read, never the
// list itself.
File CreatePrivateBeside(const std::string& path, std::string& tempPath, std::error_code& ec);
// A second handle on file that keeps its lock after file is closed, until the replace is done;
// none where closing releases nothing that the replace needs (Windows).
File KeepLockOf(const File& file) noexcept;
// Gives temp the mode, group and access list of old, and never the folder's default access
// list. Where the group cannot be kept, the group and other bits are cleared instead. Where the
// file system keeps no owners (a shared FAT, exFAT or NTFS partition) and refuses the change,
// goes on when temp is no more open to others than old. Nothing to do on Windows.
void KeepAccess(const File& old, File& temp, std::error_code& ec);
// Puts source in target's place in one step. Windows keeps an existing target's security,
// attributes and streams.
void Replace(const std::string& source, const std::string& target, bool targetExists,
             std::error_code& ec);
// Puts source in target's place in one step, as it is: nothing of what stood at target (its mode,
// group, access list, attributes or streams) goes over to it.
void PutInPlace(const std::string& source, const std::string& target, std::error_code& ec);
// Lets go of the held old file: Windows cannot replace a file that is open, and an SMB share
// refuses it too. The new file's lock keeps another copy out meanwhile.
void ReleaseBeforeReplace(File& held) noexcept;
// Makes the new entry in path's folder reach the disk.
void SyncFolderOf(const std::string& path, std::error_code& ec);
// Renames a synced temporary file to wholePath, the name that says it holds a whole list. Not
// over an existing file on Windows.
void MarkWhole(const std::string& tempPath, const std::string& wholePath, std::error_code& ec);
// Whether a save under way holds the file at path: a leftover that is not to be touched. Works
// where locks need a descriptor open for writing (NFS).
bool HeldBySave(const std::string& path);

// What a name holds, for a new file that is to take its place.
enum class PathKind {
    nothing,
    file,   // a regular file, or a link (POSIX) that a new file would replace as it is
    other,  // a folder, a pipe, a device, or a link to one: no file may take its place
};
// Passes the seam as statPath; a failure there answers nothing.
PathKind KindAt(const std::string& path);

void RemoveFile(const std::string& path) noexcept;
FileStat StatPath(const std::string& path);
// The name looked up in the current directory, as a full path.
std::string FullPath(const std::string& name);

// path up to and with its last separator; empty for a bare name.
std::string FolderPrefixOf(const std::string& path);
// path after its last separator.
std::string NameOf(const std::string& path);
// The folder that holds path: "." for a bare name.
std::string DirectoryOf(const std::string& path);

}  // namespace lv::os
