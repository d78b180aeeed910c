#pragma once
// An export's bytes read into rows: a CSV file, or the ZIP that holds Dashlane's.

#include <string_view>

#include "store/exchange/import.h"

namespace lv {

ImportRead ReadImportBytes(std::string_view bytes);

}  // namespace lv
