#pragma once
// An export's records read into rows in slices at once, one a core, each from the start of a line:
// a large file's read takes a fraction of its time on one core.

#include <cstddef>
#include <string_view>
#include <vector>

#include "store/exchange/import.h"
#include "store/exchange/import_formats.h"
#include "store/exchange/import_pairs.h"

namespace lv {

// How many slices records of this many bytes are best read in.
int SlicesFor(std::size_t bytes);

// Takes the records of text from from on, from the start of line, into read as TakeRecord does,
// in order, as one reader would, and the TextKeyOf of each row's text into keys; false at a
// quoted field without its closing quote. The records are read in slices at once where slices is
// more than one; where a slice's start was no record's, what follows the slice before it is read
// again, in one.
bool ReadRecordsInSlices(std::string_view text, std::size_t from, int line,
                         const ImportColumns& columns, bool ascii, int slices, ImportRead& read,
                         std::vector<TextKey>& keys);

}  // namespace lv
