#include "store/exchange/csv_reader.h"

#include <algorithm>

namespace lv {

bool CsvRecords::LineEnd() {
    if (m_text[m_at] == '\n') {
        ++m_at;
    } else if (m_text[m_at] == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n') {
        m_at += 2;
    } else {
        return false;
    }
    ++m_line;
    return true;
}

// Where the unquoted field from here ends: at a comma, a line end or the text's end. A lone CR
// is the field's.
std::size_t CsvRecords::UnquotedEnd() const {
    std::size_t at = m_at;
    for (; at < m_text.size(); ++at) {
        const char c = m_text[at];
        if (c == ',' || c == '\n' ||
            (c == '\r' && at + 1 < m_text.size() && m_text[at + 1] == '\n')) {
            break;
        }
    }
    return at;
}

// Adds the text's bytes [from, to) to field: in place while they follow on from it in the text,
// else in m_unquoted, where the field moves first.
void CsvRecords::Take(Span& field, std::size_t from, std::size_t to) {
    if (from == to) {
        return;
    }
    if (!field.own && (field.size == 0 || field.begin + field.size == from)) {
        field.begin = field.size == 0 ? from : field.begin;
        field.size += to - from;
        return;
    }
    if (!field.own) {
        const std::size_t moved = m_unquoted.size();
        m_unquoted.append(m_text.substr(field.begin, field.size));
        field = {moved, field.size, true};
    }
    m_unquoted.append(m_text.substr(from, to - from));
    field.size += to - from;
}

// From the opening quote to the closing one; a doubled quote stands for one, and what follows
// the closing quote, up to the comma, is the field's too. Line breaks inside are kept as they
// are, and counted.
bool CsvRecords::Quoted(Span& field) {
    ++m_at;
    field = {m_at, 0, false};
    for (;;) {
        const std::size_t quote = m_text.find('"', m_at);
        if (quote == std::string_view::npos) {
            return false;
        }
        // Most fields hold no line break: a look for one, then the count only where there is.
        // Speed: a byte loop that counted as it went read 100 000 rows in 114 ms, this in 105
        // (the best of eight); guarded by bench/run.sh's import; the Windows product runs it.
        const std::string_view inside = m_text.substr(m_at, quote - m_at);
        if (inside.find('\n') != std::string_view::npos) {
            m_line += static_cast<int>(std::count(inside.begin(), inside.end(), '\n'));
        }
        Take(field, m_at, quote);
        m_at = quote + 1;
        if (!AtEnd() && m_text[m_at] == '"') {
            Take(field, quote, m_at);
            ++m_at;
            continue;
        }
        const std::size_t end = UnquotedEnd();
        Take(field, m_at, end);
        m_at = end;
        return true;
    }
}

bool CsvRecords::Record() {
    m_spans.clear();
    m_unquoted.clear();
    for (;;) {
        Span& field = m_spans.emplace_back();
        if (!AtEnd() && m_text[m_at] == '"') {
            if (!Quoted(field)) {
                return false;
            }
        } else {
            const std::size_t end = UnquotedEnd();
            field = {m_at, end - m_at, false};
            m_at = end;
        }
        if (AtEnd() || LineEnd()) {
            return true;
        }
        ++m_at;  // the comma
    }
}

bool CsvRecords::Next(CsvFields& record) {
    while (!m_unfinished && !AtEnd()) {
        const int line = m_line;
        if (!Record()) {
            m_unfinished = true;
            return false;
        }
        if (m_spans.size() == 1 && m_spans[0].size == 0) {
            continue;  // a blank line
        }
        record.line = line;
        record.fields.clear();
        const std::string_view own = m_unquoted;
        for (const Span& span : m_spans) {
            record.fields.push_back((span.own ? own : m_text).substr(span.begin, span.size));
        }
        return true;
    }
    return false;
}

CsvRead ReadCsv(std::string_view text) {
    CsvRead read;
    CsvRecords records(text);
    CsvFields record;
    while (records.Next(record)) {
        read.records.push_back({record.line, {record.fields.begin(), record.fields.end()}});
    }
    if (records.Unfinished()) {
        read.records.clear();
        read.unfinishedQuote = true;
    }
    return read;
}

}  // namespace lv
