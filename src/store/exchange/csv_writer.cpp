#include "store/exchange/csv_writer.h"

namespace lv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// One pass over the bytes: find_first_of would search the four for each byte.
// Speed: guarded by the export's benchmark (bench/run.sh); the Windows product runs it.
bool NeedsQuotes(std::string_view field) {
    if (field.empty()) {
        return false;
    }
    if (IsBlank(field.front()) || IsBlank(field.back())) {
        return true;
    }
    for (const char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

void CsvWriter::Field(std::string_view text) {
    if (m_rowStarted) {
        m_row += ',';
    }
    m_rowStarted = true;
    if (!NeedsQuotes(text)) {
        m_row += text;
        return;
    }
    m_row += '"';
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        m_row.append(text.substr(0, quote + 1)) += '"';
        text.remove_prefix(quote + 1);
    }
    m_row.append(text) += '"';
}

// The writer makes the line feed CR LF.
void CsvWriter::EndRow() {
    m_out.WriteString(m_row);
    m_out.WriteString("\n");
    m_row.clear();
    m_rowStarted = false;
}

}  // namespace lv
