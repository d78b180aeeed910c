#include "store/exchange/csv_reader.h"

#include <cstddef>

namespace lv {
namespace {

// Walks text a byte at a time, counting its lines.
class CsvScanner {
public:
    explicit CsvScanner(std::string_view text) : m_text(text) {}
    bool AtEnd() const { return m_at >= m_text.size(); }
    int Line() const { return m_line; }
    // Reads one record; false where a quoted field has no closing quote.
    bool Record(std::vector<std::string>& fields);

private:
    char Peek(std::size_t ahead = 0) const {
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0';
    }
    // Whether a line ends here (LF, or CR LF); steps past it.
    bool LineEnd();
    bool Quoted(std::string& field);
    void Unquoted(std::string& field);

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_line = 1;
};

bool CsvScanner::LineEnd() {
    if (Peek() == '\n') {
        ++m_at;
    } else if (Peek() == '\r' && Peek(1) == '\n') {
        m_at += 2;
    } else {
        return false;
    }
    ++m_line;
    return true;
}

// From the opening quote to the closing one; a doubled quote stands for one. Line breaks inside
// are kept as they are, and counted.
bool CsvScanner::Quoted(std::string& field) {
    ++m_at;
    while (!AtEnd()) {
        const char c = m_text[m_at++];
        if (c == '"') {
            if (Peek() != '"') {
                Unquoted(field);  // what follows the closing quote, up to the comma
                return true;
            }
            ++m_at;
        } else if (c == '\n') {
            ++m_line;
        }
        field += c;
    }
    return false;
}

void CsvScanner::Unquoted(std::string& field) {
    while (!AtEnd() && Peek() != ',' && Peek() != '\n' && !(Peek() == '\r' && Peek(1) == '\n')) {
        field += m_text[m_at++];
    }
}

bool CsvScanner::Record(std::vector<std::string>& fields) {
    fields.clear();
    for (;;) {
        std::string& field = fields.emplace_back();
        if (Peek() == '"') {
            if (!Quoted(field)) {
                return false;
            }
        } else {
            Unquoted(field);
        }
        if (AtEnd() || LineEnd()) {
            return true;
        }
        ++m_at;  // the comma
    }
}

}  // namespace

CsvRead ReadCsv(std::string_view text) {
    CsvRead read;
    CsvScanner scanner(text);
    std::vector<std::string> fields;
    while (!scanner.AtEnd()) {
        const int line = scanner.Line();
        if (!scanner.Record(fields)) {
            read.records.clear();
            read.unfinishedQuote = true;
            return read;
        }
        if (fields.size() == 1 && fields[0].empty()) {
            continue;  // a blank line
        }
        read.records.push_back({line, std::move(fields)});
        fields = {};
    }
    return read;
}

}  // namespace lv
