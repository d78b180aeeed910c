#pragma once
// Whose export a CSV file is, told by the names of its first row's columns, and where in a row
// each thing that the list takes stands.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/exchange/import.h"

namespace lv {

// One file's columns of one format, by their place in a row; -1 where the file has none.
struct ImportColumns {
    ImportFormat format = ImportFormat::guessed;
    int address = -1;
    int title = -1;
    int password = -1;
    int type = -1;                     // what the row holds: only "login" rows are taken
    std::vector<int> userNames;        // the first that is not empty is the user name
    std::vector<int> notes;            // not kept (see the comment rule of Chrome's columns)
    std::vector<int> oneTimeSecrets;   // not kept
    std::vector<int> extraFields;      // not kept
    bool addressList = false;          // the address field may hold several, comma separated
    std::string_view notLoginAddress;  // an address that stands for a row that is no login
};

// The format whose columns header names, compared without regard to case, order or other
// columns; else columns that are plainly the address, the user name and the password; else none.
std::optional<ImportColumns> DetectColumns(const std::vector<std::string_view>& header);

}  // namespace lv
