// The start's merge of the conflict copies that sync services left beside the list, and their
// removal once the list that holds their entries is saved.

#include "ui/lockvane_dlg.h"

#include <ctime>

#include "platform/app.h"
#include "resource.h"
#include "store/file/file_error.h"
#include "store/merge/conflict_rows.h"
#include "store/merge/merge_copy.h"
#include "ui/texts.h"

namespace lv {

void CLockvaneDlg::MergeConflictCopies() {
    for (const std::string& path : FindConflictCopies()) {
        OfferConflictCopy(path);
    }
}

void CLockvaneDlg::OfferConflictCopy(const std::string& path) {
    EntryList copy;
    CopyRead read;
    try {
        read = ReadConflictCopy(path, copy);
    } catch (const FileError& e) {
        AfxMessageBox(e.what(), mb::kIconStop);  // this copy stays; the others are offered
        return;
    }
    if (!read.whole) {
        MessageBox(AfxFormatString1(kCopyNotMerged, path), kAttention);
        return;
    }
    if (MessageBox(AfxFormatString2(kAskMergeCopy, path, StoreFile::Path()), kAttention,
                   mb::kYesNo) != kIdYes) {
        return;
    }
    MergeCopy(copy, m_entries, m_changes, ConflictMark(std::time(nullptr)));
    m_mergedCopies.push_back({path, read});
}

void CLockvaneDlg::RemoveMergedCopies() {
    for (const MergedCopy& copy : m_mergedCopies) {
        RemoveCopyIfAsRead(copy.path, copy.read);
    }
    m_mergedCopies.clear();
}

}  // namespace lv
