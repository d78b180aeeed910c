#include "store/exchange/csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "store/exchange/ascii.h"

namespace lv {

bool CsvRecords::LineEnd() {
    const std::size_t end = m_at;
    if (m_text[m_at] == '\n') {
        ++m_at;
    } else if (m_text[m_at] == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n') {
        m_at += 2;
    } else {
        return false;
    }
    m_bodyEnd = end;
    ++m_line;
    return true;
}

// A word's first byte is its lowest, on every machine this program is built for.
static_assert(std::endian::native == std::endian::little);

// The first comma, CR or LF from at, or the text's end: eight bytes at a time, the first of a
// word's found by its lowest flag, which a borrow never sets falsely.
std::size_t CsvRecords::NextStop(std::size_t at) const {
    for (; at + 8 <= m_text.size(); at += 8) {
        const std::uint64_t word = WordAt(m_text.data() + at);
        if (const std::uint64_t found =
                BytesOf(word, ',') | BytesOf(word, '\n') | BytesOf(word, '\r')) {
            return at + static_cast<std::size_t>(std::countr_zero(found) / 8);
        }
    }
    for (; at < m_text.size(); ++at) {
        if (const char c = m_text[at]; c == ',' || c == '\n' || c == '\r') {
            break;
        }
    }
    return at;
}

// Where the unquoted field from here ends: at a comma, a line end or the text's end. A lone CR
// is the field's.
// Speed: a look at each byte made the records of 100 000 rows take 27 ms, eight at a time 17;
// guarded by bench/run.sh's import; the Windows product runs it.
std::size_t CsvRecords::UnquotedEnd() const {
    for (std::size_t at = m_at;;) {
        const std::size_t stop = NextStop(at);
        if (stop == m_text.size() || m_text[stop] != '\r' ||
            (stop + 1 < m_text.size() && m_text[stop + 1] == '\n')) {
            return stop;
        }
        at = stop + 1;
    }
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
    m_bodyEnd = m_text.size();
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
    while (!m_unfinished && m_at < m_limit) {
        const int line = m_line;
        const std::size_t begin = m_at;
        if (!Record()) {
            m_unfinished = true;
            return false;
        }
        // The line breaks inside quoted fields, counted only where a low byte says there may be.
        // Speed: with a look at each field's bytes for what the list cannot keep, the read of
        // 100 000 rows on one core took 100 ms; with this one look at the record's, 79 ms;
        // guarded by bench/run.sh's import; the Windows product runs it.
        const std::string_view body = m_text.substr(begin, m_bodyEnd - begin);
        record.plain = !HoldsLowByte(body);
        if (!record.plain) {
            m_line += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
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
