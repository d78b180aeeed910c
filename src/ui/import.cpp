// The import of another program's password export (CLockvaneDlg::OnImport).
#include <ctime>

#include "platform/app.h"
#include "ui/box_types.h"
#include "ui/import_text.h"
#include "ui/lockvane_dlg.h"
#include "ui/texts.h"

namespace lv {
namespace {

FileDialogOptions ImportDialog() {
    return {kImportTitle,
            {{kImportFilter, kImportPatterns}, {kAllFilesFilter, kAllFilesPatterns}},
            "",
            "",
            "importDialog"};
}

// The box for a file that is read not at all; null where it was read.
const char* RefusalText(ImportRefusal refusal) {
    static constexpr std::pair<ImportRefusal, const char*> kTexts[] = {
        {ImportRefusal::noColumns, kImportNoColumns},
        {ImportRefusal::notText, kImportNotText},
        {ImportRefusal::unfinishedQuote, kImportUnfinishedQuote},
    };
    for (const auto& [known, text] : kTexts) {
        if (known == refusal) {
            return text;
        }
    }
    return nullptr;
}

}  // namespace

void CLockvaneDlg::OnImport() {
    const ChosenFile chosen = AskOpenFile(ImportDialog());
    if (!chosen) {
        return;
    }
    const ImportRead read = ReadImport(chosen.path);
    if (const char* refused = RefusalText(read.refusal)) {
        MessageBox(AfxFormatString1(refused, chosen.path), kAttention);
        return;
    }
    // ApplyImport gets the same time from which the box's mark was made, however long the question
    // stays open.
    const std::time_t now = std::time(nullptr);
    // The plan serves the box alone; ApplyImport works from read again and is not given it.
    const ImportPlan plan = PlanImport(read, m_entries);
    const std::string text = ImportBoxText(chosen.path, read, plan, ImportMark(now));
    // With nothing to add and nothing that differs, the box only informs, and the list and the
    // fields stay as they are.
    if (!ImportChangesList(plan)) {
        MessageBox(text, kAttention);
        return;
    }
    if (MessageBox(text + kImportAnswers, kAttention, kOfferBox) != kIdYes) {
        return;
    }
    // On an empty list m_current is 0 with no row behind it, so the index is checked before
    // RowText uses it.
    const bool hasRow = m_current >= 0 && m_current < m_entries.GetRowCount();
    // The row is remembered by its text, since rows that the import adds may shift its index.
    const std::string current = hasRow ? std::string(m_entries.RowText(m_current)) : "";
    // Asked before the import changes the entries that the fields are compared with.
    const bool showRow = FieldsShowRow(current);
    try {
        ApplyImport(read, m_entries, m_changes, now);
    } catch (...) {
        m_urlList.ResetContent(m_rows);  // the rows that an import cut short had added
        throw;
    }
    ShowMergedList(current, showRow);
}

}  // namespace lv
