#pragma once
// An export's bytes read into rows: a CSV file, or the ZIP that holds Dashlane's.

#include <string>
#include <string_view>

#include "store/exchange/import.h"

namespace lv {

// The rows view bytes, which the read holds from then on.
ImportRead TakeImportBytes(std::string bytes);
// The same of text, whose bytes held holds.
ImportRead ReadHeldBytes(ImportBytes held, std::string_view text);
// The same of a copy of bytes.
ImportRead ReadImportBytes(std::string_view bytes);

}  // namespace lv
