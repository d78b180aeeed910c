#include "store/exchange/import_text.h"

#include <algorithm>

#include "collate/code_page.h"
#include "store/exchange/ascii.h"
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

// The read of a file with no columns to take: why it is refused.
ImportRead RefusedUnread(CsvRecords& records) {
    CsvFields record;
    while (records.Next(record)) {
    }
    return Refused(records.Unfinished() ? ImportRefusal::unfinishedQuote
                                        : ImportRefusal::noColumns);
}

ImportRead ReadCsvText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // Speed: ASCII needs no UTF-8 check and no code page's spelling of each field, which took a
    // third of the read of a 100 000-row export; guarded by bench/run.sh's import; the Windows
    // product runs it.
    const bool ascii = IsAscii(text);
    if (!ascii && !IsUtf8(text)) {
        return Refused(ImportRefusal::notText);
    }
    CsvRecords records(text);
    CsvFields record;
    const std::optional<ImportColumns> columns =
        records.Next(record) ? DetectColumns(record.fields) : std::nullopt;
    if (!columns) {
        return RefusedUnread(records);
    }
    ImportRead read;
    read.format = columns->format;
    // Room for a row a line, so that the rows move never.
    // Speed: the rows grown as they came took 7% of the import of 100 000 rows; guarded by
    // bench/run.sh's import; the Windows product runs it.
    read.rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    while (records.Next(record)) {
        TakeRecord(record, *columns, ascii, read);
    }
    if (records.Unfinished()) {
        return Refused(ImportRefusal::unfinishedQuote);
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
