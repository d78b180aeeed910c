// The export of the list for other programs (CLockvaneDlg::OnExport).
#include "common/fill.h"
#include "platform/app.h"
#include "ui/box_types.h"
#include "ui/lockvane_dlg.h"
#include "ui/merge_counts_text.h"
#include "ui/texts.h"

namespace lv {
namespace {

// The dialog's filters, in the order of ExportFormat.
FileDialogOptions ExportDialog() {
    return {kExportTitle,
            {{kExportCsvFilter, kExportCsvPatterns}, {kExportXmlFilter, kExportXmlPatterns}},
            "csv",
            kExportFileName,
            "exportDialog"};
}

// Filter 1 means XML whatever the name, so "list.csv" saved under it holds XML. Under the other
// filter a path ending in .xml still means XML. The comparison is exact, so "list.XML" under
// filter 0 becomes CSV.
ExportFormat FormatOf(const ChosenFile& chosen) {
    const std::string& path = chosen.path;
    // The size check comes first: for a path of three characters size() - 4 would wrap round and
    // compare would throw.
    const bool xmlName = path.size() >= 4 && path.compare(path.size() - 4, 4, ".xml") == 0;
    return chosen.filter == 1 || xmlName ? ExportFormat::keePassXml : ExportFormat::csv;
}

std::string ExportDoneText(const std::string& path, const ExportCounts& counts,
                           ExportFormat format) {
    std::string text = FillPercents(kExportDone, {Entries(counts.entries), path});
    if (format == ExportFormat::csv && counts.withoutPassword > 0) {
        text += '\n';  // not "\n" + ...: GCC 12 warns of an overlap that cannot happen
        text += FillPercent1(kExportNoPassword, Entries(counts.withoutPassword));
    }
    if (counts.notText > 0) {
        text += '\n';
        text += FillPercent1(kExportNotText, Entries(counts.notText));
    }
    return text;
}

}  // namespace

// Each question returns on any answer but Yes, so ExportList runs only after the last of them. A
// target that exists already costs the user two boxes, a new one costs one.
void CLockvaneDlg::OnExport() {
    const ChosenFile chosen = AskSaveFile(ExportDialog());
    if (!chosen) {
        return;
    }
    if (ExportTargetExists(chosen.path) &&
        MessageBox(AfxFormatString1(kAskExportReplace, chosen.path), kAttention, kReplaceBox) !=
            kIdYes) {
        return;
    }
    if (MessageBox(AfxFormatString1(kAskExportPlain, chosen.path), kAttention, kOfferBox) !=
        kIdYes) {
        return;
    }
    // The write and the closing box share this value, so the line on entries without a password
    // appears just for a CSV file.
    const ExportFormat format = FormatOf(chosen);
    const ExportCounts counts = ExportList(m_entries, chosen.path, format);
    MessageBox(ExportDoneText(chosen.path, counts, format), kAttention);
}

}  // namespace lv
