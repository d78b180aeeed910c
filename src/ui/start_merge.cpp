// The start's merge of the conflict copies that sync services left beside the list, and their
// removal once the list that holds their entries is saved.

#include "ui/lockvane_dlg.h"

#include <ctime>
#include <utility>

#include "platform/app.h"
#include "resource.h"
#include "ui/box_types.h"
#include "store/file/file_error.h"
#include "store/merge/conflict_rows.h"
#include "store/merge/merge_copy.h"
#include "ui/texts.h"

namespace lv {

namespace {

// The text that names a copy refused for why.
const char* RefusalText(CopyRefusal why) {
    switch (why) {
        case CopyRefusal::otherOwner:
            return kCopyOfOtherUser;
        case CopyRefusal::moreOpen:
            return kCopyMoreOpen;
        case CopyRefusal::tooLarge:
            return kCopyTooLarge;
        case CopyRefusal::notAsListed:
        case CopyRefusal::none:
            break;
    }
    return kCopyReplaced;
}

// What kept the read of a copy from taking it whole, in kCopyNotMerged's words.
const char* GapText(CopyGap gap) {
    static constexpr std::pair<CopyGap, const char*> kTexts[] = {
        {CopyGap::utf16, kGapUtf16},
        {CopyGap::unread, kGapUnread},
        {CopyGap::cutText, kGapCutText},
        {CopyGap::twoAccounts, kGapTwoAccounts},
    };
    for (const auto& [each, text] : kTexts) {
        if (each == gap) {
            return text;
        }
    }
    return kGapUnread;  // not reached: a copy read whole has no gap
}

}  // namespace

void CLockvaneDlg::MergeConflictCopies() {
    for (const RecoveryCopy& found : FindRecoveryCopies()) {
        OfferConflictCopy({found.path, found.list, found.stat}, kAskMergeRecovery);
    }
    for (const ConflictCopy& found : FindConflictCopies()) {
        OfferConflictCopy(found, kAskMergeCopy);
    }
}

void CLockvaneDlg::OfferConflictCopy(const ConflictCopy& found, const char* ask) {
    const std::string& path = found.path;
    EntryList copy;
    CopyRead read;
    try {
        read = ReadConflictCopy(found, copy);
    } catch (const FileError& e) {
        AfxMessageBox(e.what(), mb::kIconStop);  // this copy stays; the others are offered
        return;
    }
    if (read.refused != CopyRefusal::none) {
        MessageBox(AfxFormatString1(RefusalText(read.refused), path), kAttention);
        return;
    }
    if (!read.whole) {
        MessageBox(AfxFormatString2(kCopyNotMerged, path, GapText(read.gap)), kAttention);
        return;
    }
    const std::string question = AfxFormatString1(ask, path) + kCopyMergeRule + kOfferAnswers;
    if (MessageBox(question, kAttention, kOfferBox) != kIdYes) {
        return;
    }
    MergeCopy(std::move(copy), m_entries, m_changes, ConflictMark(std::time(nullptr)));
    m_mergedCopies.push_back({path, read});
}

void CLockvaneDlg::RemoveMergedCopies() {
    for (const MergedCopy& copy : m_mergedCopies) {
        const std::error_code failed = RemoveCopyIfAsRead(copy.path, copy.read);
        // At a session's end nobody is there to answer; the next start offers the copy again.
        if (failed && !m_sessionEnded && !m_noBoxes) {
            MessageBox(AfxFormatString2(kCopyNotRemoved, copy.path, failed.message()), kAttention);
        }
    }
    m_mergedCopies.clear();
}

}  // namespace lv
