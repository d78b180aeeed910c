#pragma once
// What a file dialog offers, and what the user chose in it.

#include <string>
#include <vector>

namespace lv {

struct FileFilter {
    std::string name;      // "CSV files (*.csv)"
    std::string patterns;  // "*.csv;*.zip"
};

struct FileDialogOptions {
    std::string title;
    std::vector<FileFilter> filters;  // the first is chosen at the start
    std::string defaultExtension;     // put after a name typed without one ("csv"), if any
    std::string fileName;             // the name the dialog shows at the start, if any
    std::string name;                 // the dialog's name for tests and tools ("importDialog")
};

struct ChosenFile {
    std::string path;  // empty: the user cancelled
    int filter = 0;    // the index of the filter chosen when the dialog closed
    explicit operator bool() const { return !path.empty(); }
};

}  // namespace lv
