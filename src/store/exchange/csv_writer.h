#pragma once
// Rows of a CSV file as RFC 4180 writes them: fields apart by commas, a field quoted where it
// must be, its quotes doubled, each row ended by CR LF.

#include <string_view>

#include "store/file/text_file.h"

namespace lv {

class CsvWriter {
public:
    explicit CsvWriter(TextWriter& out) : m_out(out) {}
    void Field(std::string_view text);
    void EndRow();

private:
    TextWriter& m_out;
    bool m_rowStarted = false;
};

// Whether a field must go in quotes: it holds a comma, a quote or a line break, or begins or
// ends with a blank, which readers trim.
bool NeedsQuotes(std::string_view field);

}  // namespace lv
