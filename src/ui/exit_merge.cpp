// The exit's merge with the file as another copy left it: the box that asks, and the showing of
// the merged list. The reading and the merge are the store's (FileMerge).

#include "ui/lockvane_dlg.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "platform/app.h"
#include "resource.h"
#include "ui/box_types.h"
#include "ui/merge_counts_text.h"
#include "store/merge/conflict_rows.h"
#include "store/merge/text_version.h"
#include "ui/texts.h"

namespace lv {
namespace {

std::string MergeBoxText(const char* intro, const MergeCounts& counts) {
    return AfxFormatString1(intro, StoreFile::Path()) + MergeCountsText(counts) + kMergeAnswers;
}

}  // namespace

CLockvaneDlg::MergeOutcome CLockvaneDlg::MergeWithFile(const char* intro) {
    FileMerge merge;
    if (!merge.Read(m_entries, m_changes, ConflictMark(std::time(nullptr)))) {
        return MergeOutcome::unread;
    }
    if (!merge.Counts().Any()) {
        return MergeOutcome::closeUnsaved;  // this window's changes came to nothing to keep
    }
    const int answer = MessageBox(MergeBoxText(intro, merge.Counts()), kAttention, kQuestionBox);
    if (m_sessionEnded) {
        return MergeOutcome::keepOpen;  // the session's end saved or kept the file already
    }
    if (answer == kIdNo) {
        return MergeOutcome::closeUnsaved;
    }
    TakeMerge(merge);
    return answer == kIdYes ? MergeOutcome::save : MergeOutcome::keepOpen;
}

void CLockvaneDlg::TakeMerge(FileMerge& merge) {
    std::string current;
    m_entries.GetRowText(m_current, current);
    const bool showsRow = FieldsShowRow(current);
    try {
        merge.TakeInto(m_entries, m_file, m_changes);
    } catch (...) {
        m_urlList.ResetContent(m_rows);  // the list control shows what the entries hold
        throw;
    }
    ShowMergedList(current, showsRow);
}

bool CLockvaneDlg::FieldsShowRow(const std::string& text) const {
    if (text.empty() || GetDlgItemText(IDC_URL) != text) {
        return false;
    }
    const TextVersion shown = VersionOf(m_entries, text);
    return GetDlgItemText(IDC_USER_NAME) == shown.userName &&
           GetDlgItemText(IDC_PASSWORD) == shown.password;
}

void CLockvaneDlg::ShowMergedList(const std::string& current, bool showRow) {
    m_urlList.ResetContent(m_rows);
    const int count = m_entries.GetRowCount();
    const int row = current.empty() ? kNoRow : m_entries.FindRow(current);
    m_current = row != kNoRow ? row : std::max(0, std::min(m_current, count - 1));
    m_urlList.SetCurSel(m_current);
    if (showRow) {
        ShowRow(m_current);
    }
}

CLockvaneDlg::ExitStep CLockvaneDlg::StepAfter(MergeOutcome outcome) {
    switch (outcome) {
        case MergeOutcome::save:
            return ExitStep::next;
        case MergeOutcome::closeUnsaved:
            return ExitStep::close;
        case MergeOutcome::keepOpen:
        case MergeOutcome::unread:
            break;
    }
    return ExitStep::stay;
}

}  // namespace lv
