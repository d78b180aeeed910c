// Feeds bytes to the import's CSV reader and to the whole read of an export. A file read whole
// must read the same when its records are written out again, every field quoted; the records
// begin on rising lines; and no row that the import takes holds what the list cannot keep.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/exchange/csv_reader.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckCsv(bytes);
    CheckImport(bytes);
    return 0;
}
