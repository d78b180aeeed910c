#pragma once
// One record of an export made a row of the list, or a row skipped with why.

#include <string_view>

#include "store/exchange/csv_reader.h"
#include "store/exchange/import.h"
#include "store/exchange/import_formats.h"

namespace lv {

// Adds what record gives to read: a row, a skipped row, or, for a record that holds nothing or
// no login, only a count. Where ascii, the whole text is ASCII, which every code page spells as
// it stands.
void TakeRecord(const CsvFields& record, const ImportColumns& columns, bool ascii,
                ImportRead& read);

// Whether title tells more than address's host: "My Bank" beside wellsfargo.com does,
// "Example" beside https://www.example.com/login does not.
bool TitleSaysMore(std::string_view title, std::string_view address);

}  // namespace lv
