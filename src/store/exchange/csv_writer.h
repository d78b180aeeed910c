#pragma once
// Rows of a CSV file as RFC 4180 writes them: fields apart by commas, a field quoted where it
// must be, its quotes doubled, each row ended by CR LF.

#include <string>
#include <string_view>

#include "store/file/text_file.h"

namespace lv {

// A row goes out to out whole, once ended.
// Speed: each field, comma and quote handed to out apart took a sixth of the CSV export of 1 M
// rows; guarded by bench/run.sh's export; the Windows product runs it.
class CsvWriter {
public:
    explicit CsvWriter(TextWriter& out) : m_out(out) {}
    void Field(std::string_view text);
    void EndRow();

private:
    TextWriter& m_out;
    std::string m_row;
    bool m_rowStarted = false;
};

// Whether a field must go in quotes: it holds a comma, a quote or a line break, or begins or
// ends with a blank, which readers trim.
bool NeedsQuotes(std::string_view field);

}  // namespace lv
