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
        m_out.WriteString(",");
    }
    m_rowStarted = true;
    if (!NeedsQuotes(text)) {
        m_out.WriteString(text);
        return;
    }
    m_out.WriteString("\"");
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        m_out.WriteString(text.substr(0, quote + 1));
        m_out.WriteString("\"");
        text.remove_prefix(quote + 1);
    }
    m_out.WriteString(text);
    m_out.WriteString("\"");
}

// The writer makes the line feed CR LF.
void CsvWriter::EndRow() {
    m_out.WriteString("\n");
    m_rowStarted = false;
}

}  // namespace lv
