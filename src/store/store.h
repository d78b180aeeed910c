#pragma once
// The store file: three lines per entry (URL, user name, password), read when the window
// opens and written back, whole, when it closes.

#include <cstdint>
#include <string>
#include <string_view>

#include "store/entry_list.h"
#include "store/os_file.h"

namespace lv {

inline constexpr char kStoreFileName[] = "sitelist.txt";

// Whether a text survives a save and a load unchanged: a line feed would split its record
// and a 0x1A byte would end the file.
bool CanStoreText(std::string_view text);

// The window's data-file object: what the last load or save left behind, so that the exit
// can tell what a save would overwrite.
class StoreFile {
public:
    // The store file's full path, looked up in the current directory now.
    static std::string Path();

    // The load failed on an existing file: a save would overwrite it with a partial list.
    bool LoadFailed() const { return m_loadFailed; }
    // The file held records after the end of the list, which a save would drop.
    bool HasUnreadContent() const { return m_unreadContent; }
    // The file is no longer what the last load or save left: another program wrote it.
    bool ChangedOnDisk() const;

private:
    friend void LoadStore(EntryList& entries, StoreFile& file);
    friend void SaveStore(const EntryList& entries, StoreFile& file);

    struct Stamp {
        bool known = false;
        os::FileStat stat;
        std::uint64_t hash = 0;
    };

    Stamp m_stamp;
    bool m_loadFailed = false;
    bool m_unreadContent = false;
};

// Fills an empty list from the store file, creating the file empty when there is none.
// Raises a FileError or std::bad_alloc; an existing file is never changed.
void LoadStore(EntryList& entries, StoreFile& file);

// Writes the list to a new file beside the store file and puts it in the store file's place
// in one step. On failure the old file stays as it was and no temporary file is left.
void SaveStore(const EntryList& entries, StoreFile& file);

}  // namespace lv
