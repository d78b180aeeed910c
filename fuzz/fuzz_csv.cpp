// Feeds bytes to the import's CSV reader and to the whole read of an export. A file read whole
// must read the same when its records are written out again, every field quoted; the records
// begin on rising lines; no row that the import takes holds what the list cannot keep; and the
// records read in slices at once read as one reader reads them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "store/exchange/csv_reader.h"
#include "store/exchange/import_formats.h"
#include "store/exchange/import_slices.h"
#include "store/exchange/import_text.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

std::string Quoted(const lv::CsvRead& read) {
    std::string text;
    for (const lv::CsvRecord& record : read.records) {
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            text += i == 0 ? "\"" : ",\"";
            for (char c : record.fields[i]) {
                text += c;
                if (c == '"') {
                    text += '"';
                }
            }
            text += '"';
        }
        text += "\r\n";
    }
    return text;
}

void CheckCsv(std::string_view bytes) {
    const lv::CsvRead read = lv::ReadCsv(bytes);
    if (read.unfinishedQuote) {
        Check(read.records.empty(), "records beside an unfinished quote");
        return;
    }
    int line = 0;
    for (const lv::CsvRecord& record : read.records) {
        Check(record.line > line, "records not on rising lines");
        Check(!record.fields.empty(), "a record without fields");
        line = record.line;
    }
    const lv::CsvRead again = lv::ReadCsv(Quoted(read));
    Check(!again.unfinishedQuote, "its own quoting unfinished");
    Check(again.records.size() == read.records.size(), "records differ in the round trip");
    for (std::size_t i = 0; i < read.records.size(); ++i) {
        Check(again.records[i].fields == read.records[i].fields, "fields differ in the round trip");
    }
}

void CheckImport(std::string_view bytes) {
    const lv::ImportRead read = lv::ReadImportBytes(bytes);
    if (read.refusal != lv::ImportRefusal::none) {
        Check(read.rows.empty() && read.skipped.empty(), "rows of a refused file");
        return;
    }
    for (const lv::ImportedRow& row : read.rows) {
        Check(!row.text.empty(), "a row without a text");
        for (std::string_view field : {row.text, row.userName, row.password}) {
            Check(field.find_first_of(std::string_view("\r\n\0\x1A", 4)) == field.npos,
                  "a row holds what the list cannot keep");
        }
    }
    for (const lv::SkippedRow& skipped : read.skipped) {
        Check(skipped.line >= 2, "a skipped row before the first record");
    }
}

struct SlicesRead {
    bool finished = false;
    lv::ImportRead read;
    std::vector<lv::TextKey> keys;
};

SlicesRead InSlices(const std::string& text, int slices) {
    lv::CsvRecords records(text);
    lv::CsvFields header;
    records.Next(header);
    const std::optional<lv::ImportColumns> columns = lv::DetectColumns(header.fields);
    Check(columns.has_value(), "Chrome's columns not known");
    SlicesRead in;
    in.finished = lv::ReadRecordsInSlices(text, records.Position(), records.Line(), *columns, false,
                                          slices, in.read, in.keys);
    return in;
}

void CheckSlices(std::string_view bytes) {
    const std::string text = "name,url,username,password,note\n" + std::string(bytes);
    const SlicesRead one = InSlices(text, 1), three = InSlices(text, 3);
    Check(one.finished == three.finished, "slices finish otherwise than one reader");
    if (!one.finished) {
        return;
    }
    Check(one.read.rows.size() == three.read.rows.size() && one.keys == three.keys,
          "slices give other rows");
    for (std::size_t i = 0; i < one.read.rows.size(); ++i) {
        const lv::ImportedRow &a = one.read.rows[i], &b = three.read.rows[i];
        Check(a.text == b.text && a.userName == b.userName && a.password == b.password,
              "slices give other rows");
    }
    Check(one.read.skipped.size() == three.read.skipped.size(), "slices skip other rows");
    for (std::size_t i = 0; i < one.read.skipped.size(); ++i) {
        const lv::SkippedRow &a = one.read.skipped[i], &b = three.read.skipped[i];
        Check(a.line == b.line && a.name == b.name && a.reason == b.reason,
              "slices skip other rows");
    }
    Check(one.read.notes == three.read.notes && one.read.notLogins == three.read.notLogins,
          "slices count otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckCsv(bytes);
    CheckImport(bytes);
    CheckSlices(bytes);
    return 0;
}
