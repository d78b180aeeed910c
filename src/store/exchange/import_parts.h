#pragma once
// An export's records read into rows in parts at once, one a core, each from the start of a line:
// a large file's read takes a fraction of its time on one core.

#include <cstddef>
#include <string_view>
#include <vector>

#include "store/exchange/import.h"
#include "store/exchange/import_formats.h"
#include "store/exchange/import_pairs.h"

namespace lv {

// How many parts records of this many bytes are best read in.
int PartsFor(std::size_t bytes);

// Takes the records of text from from on, from the start of line, into read as TakeRecord does,
// in order, as one reader would, and the TextKeyOf of each row's text into keys; false at a
// quoted field without its closing quote. The records are read in parts at once where parts is
// more than one; where a part's start was no record's, what follows the part before it is read
// again, in one.
bool ReadRecordsInParts(std::string_view text, std::size_t from, int line,
                        const ImportColumns& columns, bool ascii, int parts, ImportRead& read,
                        std::vector<TextKey>& keys);

}  // namespace lv
