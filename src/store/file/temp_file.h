#pragma once
// The new file of a save by replace, until it is in place.

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

#include "os/file.h"
#include "store/file/text_file.h"

namespace lv {

// Closed, then removed, on every way out, unless it may be the only whole copy of the list.
class TempFile {
public:
    // listPath: the list it stands in for, whose failed replace may have taken the list away;
    // empty for a copy of the list elsewhere, which is removed on every way out.
    TempFile(os::File file, std::string path, std::string listPath);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // It stays: in the list's place, or as the one whole new list.
    void Keep() { m_path.clear(); }
    const std::string& Path() const { return m_path; }
    // Closed and synced: renamed to the name that says it holds a whole list, waiting out a
    // brief holder. Where the place refuses that, it keeps its name.
    void MarkWhole(std::error_code& ec);

    os::File file;

private:
    os::File m_lock;  // a start meanwhile sees a save under way, also after file is closed
    std::string m_path;
    std::string m_listPath;
};

// Writes through write to the new file, syncs it and closes it; returns the hash of its bytes.
// A failure raises a FileError for shown.
std::uint64_t WriteSyncClose(TempFile& temp, const std::string& shown,
                             const std::function<void(TextWriter&)>& write);

}  // namespace lv
