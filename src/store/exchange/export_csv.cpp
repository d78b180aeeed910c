#include "store/exchange/csv_writer.h"
#include "store/exchange/export_formats.h"
#include "store/exchange/export_row.h"

namespace lv {

ExportCounts WriteCsv(const EntryList& list, TextWriter& out) {
    CsvWriter csv(out);
    for (const char* column : {"name", "url", "username", "password", "note"}) {
        csv.Field(column);
    }
    csv.EndRow();
    return ForEachExportRow(list, [&csv](const ExportRow& row) {
        for (const std::string_view field :
             {row.name, row.url, row.userName, row.password, row.note}) {
            csv.Field(field);
        }
        csv.EndRow();
        return true;
    });
}

}  // namespace lv
