#include "store/exchange/export.h"

#include "os/file.h"
#include "store/exchange/export_formats.h"
#include "store/file/private_file.h"

namespace lv {

bool ExportTargetExists(const std::string& path) {
    return os::KindAt(path) != os::PathKind::nothing;
}

ExportCounts ExportList(const EntryList& list, const std::string& path, ExportFormat format) {
    ExportCounts counts;
    WritePrivateFile(path, [&](TextWriter& out) {
        counts = format == ExportFormat::csv ? WriteCsv(list, out) : WriteKeePassXml(list, out);
    });
    return counts;
}

}  // namespace lv
