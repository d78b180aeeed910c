#pragma once
// The new file of a save by replace, until it is in place.

#include <string>
#include <system_error>

#include "os/file.h"

namespace lv {

// Closed, then removed, on every way out, unless it may be the only whole copy of the list.
class TempFile {
public:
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

}  // namespace lv
