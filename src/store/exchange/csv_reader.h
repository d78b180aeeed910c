#pragma once
// A CSV file as browsers and password managers write it (RFC 4180 with what they add): fields
// quoted where they hold commas, quotes or line breaks, CR LF or LF line ends, maybe no end on
// the last line.

#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct CsvRecord {
    int line = 0;  // the file's line where the record begins, from 1
    std::vector<std::string> fields;
};

struct CsvRead {
    std::vector<CsvRecord> records;  // blank lines left out
    bool unfinishedQuote = false;    // a quoted field ran to the end: nothing is read then
};

// The records of text, UTF-8 whose byte-order mark, if any, is already off. A quote inside an
// unquoted field, or after a quoted one's closing quote, is taken as it stands.
CsvRead ReadCsv(std::string_view text);

}  // namespace lv
