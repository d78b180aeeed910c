#include "store/exchange/import_text.h"

#include "collate/code_page.h"
#include "store/exchange/csv_reader.h"
#include "store/exchange/import_formats.h"
#include "store/exchange/import_rows.h"
#include "store/exchange/zip_entry.h"

namespace lv {
namespace {

// No export of passwords comes near this; a ZIP's entry that says more is refused unread.
constexpr std::size_t kLargestText = std::size_t{256} << 20;

ImportRead Refused(ImportRefusal refusal) {
    ImportRead read;
    read.refusal = refusal;
    return read;
}

ImportRead ReadCsvText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    if (!IsUtf8(text)) {
        return Refused(ImportRefusal::notText);
    }
    const CsvRead csv = ReadCsv(text);
    if (csv.unfinishedQuote) {
        return Refused(ImportRefusal::unfinishedQuote);
    }
    const std::optional<ImportColumns> columns =
        csv.records.empty() ? std::nullopt : DetectColumns(csv.records.front().fields);
    if (!columns) {
        return Refused(ImportRefusal::noColumns);
    }
    ImportRead read;
    read.format = columns->format;
    for (std::size_t i = 1; i < csv.records.size(); ++i) {
        TakeRecord(csv.records[i], *columns, read);
    }
    return read;
}

}  // namespace

ImportRead ReadImportBytes(std::string_view bytes) {
    if (!LooksLikeZip(bytes)) {
        return ReadCsvText(bytes);
    }
    const std::optional<std::string> credentials = ZipEntry(bytes, "credentials.csv", kLargestText);
    if (!credentials) {
        return Refused(ImportRefusal::notText);
    }
    return ReadCsvText(*credentials);
}

}  // namespace lv
