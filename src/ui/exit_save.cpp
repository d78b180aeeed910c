// The exit's save, and what the exit does after it.

#include "ui/lockvane_dlg.h"

#include "platform/app.h"
#include "resource.h"
#include "store/file/file_error.h"
#include "ui/texts.h"

namespace lv {

CLockvaneDlg::SaveOutcome CLockvaneDlg::Save() {
    const bool failedBefore = m_saveFailed;
    m_saveFailed = true;  // until the save gets through
    try {
        SaveStore(m_entries, m_file);
    } catch (const FileError& e) {
        if (!failedBefore) {
            throw;  // the guard reports it, and the window stays open
        }
        return FailedAgain(e);
    }
    m_saveFailed = false;
    return Saved();
}

// Failed twice: a save that cannot succeed must not trap the user in the window.
CLockvaneDlg::SaveOutcome CLockvaneDlg::FailedAgain(const FileError& e) {
    AfxMessageBox(e.what(), mb::kIconStop);
    return MessageBox(kAskCloseUnsaved, kAttention, mb::kYesNo) == kIdYes
               ? SaveOutcome::closeUnsaved
               : SaveOutcome::keepOpen;
}

CLockvaneDlg::SaveOutcome CLockvaneDlg::Saved() {
    if (m_file.SaveHeldBack()) {
        return SaveOutcome::heldBack;
    }
    if (m_file.SavedNotSynced()) {  // a failure that must not pass for success
        // The copies may still hold the only record on disk: they stay.
        MessageBox(AfxFormatString1(kSavedNotSynced, StoreFile::Path()), kAttention);
    } else {
        RemoveMergedCopies();
    }
    return SaveOutcome::saved;
}

CLockvaneDlg::ExitStep CLockvaneDlg::StepAfter(SaveOutcome outcome) {
    return outcome == SaveOutcome::keepOpen ? ExitStep::stay : ExitStep::close;
}

}  // namespace lv
