#pragma once
// A CSV file as browsers and password managers write it (RFC 4180 with what they add): fields
// quoted where they hold commas, quotes or line breaks, CR LF or LF line ends, maybe no end on
// the last line.

#include <cstddef>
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

// One record as CsvRecords reads it: its fields are views into the text, or, where quotes came
// off inside a field, into the reader's own bytes, until the next record is read.
struct CsvFields {
    int line = 0;
    std::vector<std::string_view> fields;
    // No field holds a byte below 0x1B: no line break, tab, NUL or 0x1A. Most records are so,
    // and need no look at their fields' bytes for those.
    bool plain = true;
};

// ReadCsv's records one at a time, with no string made of a field that the text holds as it is.
// Speed: a std::string per field made the read of a 100 000-row export 450 ms of its 800;
// guarded by bench/run.sh's import; the Windows product runs it.
class CsvRecords {
public:
    explicit CsvRecords(std::string_view text) : m_text(text), m_limit(text.size()) {}
    // The records that begin from from up to limit, both the starts of lines, counting lines
    // from 1 there. The last may run on past limit.
    CsvRecords(std::string_view text, std::size_t from, std::size_t limit)
        : m_text(text), m_at(from), m_limit(limit) {}
    // The next record that is not a blank line; false at the end, or at a quoted field without
    // its closing quote (Unfinished).
    bool Next(CsvFields& record);
    bool Unfinished() const { return m_unfinished; }
    // Where the next record begins, and its line.
    std::size_t Position() const { return m_at; }
    int Line() const { return m_line; }

private:
    // Where one field's bytes stand: in the text, or in m_unquoted.
    struct Span {
        std::size_t begin = 0, size = 0;
        bool own = false;
    };
    bool AtEnd() const { return m_at >= m_text.size(); }
    // Whether a line ends here (LF, or CR LF); steps past it.
    bool LineEnd();
    // Where the record's bytes end, before its line end.
    std::size_t m_bodyEnd = 0;
    bool Record();
    bool Quoted(Span& field);
    void Take(Span& field, std::size_t from, std::size_t to);
    std::size_t NextStop(std::size_t at) const;
    std::size_t UnquotedEnd() const;

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_limit;  // where no record is to begin
    int m_line = 1;
    bool m_unfinished = false;
    std::vector<Span> m_spans;
    std::string m_unquoted;  // the record's fields whose quotes came off
};

}  // namespace lv
