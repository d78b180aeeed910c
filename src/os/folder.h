#pragma once
// The names in the list's folder, where sync services leave their conflict copies, and the
// open and removal of such a file by the name it was listed under, never through a link.

#include <string>
#include <system_error>
#include <vector>

#include "os/file.h"  // FolderPrefixOf

namespace lv::os {

// Whether the file system takes two names that differ only in letter case for one.
#ifdef _WIN32
inline constexpr bool kNamesIgnoreCase = true;
#else
inline constexpr bool kNamesIgnoreCase = false;
#endif

// What a file that is no longer the one listed under its name (a link, another file) is refused
// with: no open of a listed file fails with it otherwise.
inline constexpr std::errc kNotAsListed = std::errc::identifier_removed;

// An ordinary file as the folder's listing found it: its name, and which file it was (device
// and inode; none on Windows, whose listing does not tell) and its size.
struct ListedFile {
    std::string name;
    FileStat stat;
};

// The ordinary files in folder (a prefix as FolderPrefixOf gives it), in no order: no folders,
// devices, pipes or links, whatever they name. A cloud service's placeholder is ordinary.
std::vector<ListedFile> ListOrdinaryFiles(const std::string& folder, std::error_code& ec);
// Their names alone.
std::vector<std::string> OrdinaryFilesIn(const std::string& folder, std::error_code& ec);

// The listed file opened for reading, held as OpenForReading holds it, by its name in folder
// and never through a link (Windows: a symbolic link or mount point, but not a cloud
// placeholder). Where the name holds a link, or another file than the listing found there, it
// is refused with kNotAsListed.
File OpenListedFile(const std::string& folder, const ListedFile& listed, std::error_code& ec);

// How a file beside the list stands to the list's own access.
enum class Access {
    asList,      // the list's owner's, and open to no one the list is closed to
    otherOwner,  // another user's than the list's owner
    moreOpen,    // its group or others may do what they may not do with the list
};
// Where the list at listPath is missing: this user's, and writable by no one else.
// Windows keeps no such owner and modes: asList.
Access AccessBeside(const File& file, const std::string& listPath);

// Removes name from folder where it still holds the file that was read: the same file (device
// and inode), of that size and time, never a link in its place. Nothing is done where it is
// another or changed; ec tells why a removal failed.
void RemoveIfAsRead(const std::string& folder, const std::string& name, const FileStat& read,
                    std::error_code& ec);

}  // namespace lv::os
