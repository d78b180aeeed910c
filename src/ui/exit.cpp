// The exit: the look at the disk, then the questions and the save, to one close or none.

#include "ui/lockvane_dlg.h"

#include "platform/app.h"
#include "resource.h"
#include "ui/box_types.h"
#include "ui/texts.h"

namespace lv {
namespace {

// Saves held back in a row before the exit gives up: another program that writes the file
// before every save's check would otherwise keep the exit going round for ever.
constexpr int kHeldBackSaves = 3;

}  // namespace

void CLockvaneDlg::OnExit() {
    if (m_sessionEnded) {
        return;  // a close that reaches the window after the session's end
    }
    if (DecideExit() == ExitStep::close) {
        // Its entries are in the file now, or the user chose to close without them; but not
        // where the list's new name may not be on the disk.
        if (!m_file.SavedNotSynced()) {
            RemoveOwnRecoveryCopy();
        }
        CDialog::OnCancel();
    }
}

CLockvaneDlg::ExitStep CLockvaneDlg::DecideExit() {
    // Looks at the list and the disk before any question, in order.
    static constexpr ExitStep (CLockvaneDlg::*kLooks[])() = {
        &CLockvaneDlg::MergeIntoUnloadedFile,
        &CLockvaneDlg::CloseIfNothingToKeep,
        &CLockvaneDlg::AskOnReadOnlyVolume,
    };
    for (const auto look : kLooks) {
        if (const ExitStep step = (this->*look)(); step != ExitStep::next) {
            return step;
        }
    }
    return SaveAtExit();
}

CLockvaneDlg::ExitStep CLockvaneDlg::MergeIntoUnloadedFile() {
    if (!m_file.LoadFailed()) {
        return ExitStep::next;
    }
    if (m_changes.Empty()) {
        return ExitStep::close;  // the file stays as it is, and nothing of this window's is lost
    }
    const MergeOutcome merged = MergeWithFile(kMergedUnreadFile);
    return merged == MergeOutcome::unread ? AskCloseUnsaved(kLoadFailedAtExit) : StepAfter(merged);
}

CLockvaneDlg::ExitStep CLockvaneDlg::CloseIfNothingToKeep() {
    if (WouldRewriteSame(m_entries, m_file)) {
        RemoveMergedCopies();    // the file holds this very list, their entries with it
        return ExitStep::close;  // writing it again changes nothing
    }
    if (m_changes.Empty() && m_file.ChangedOnDisk()) {
        return ExitStep::close;  // another copy saved, and this window changed nothing to keep
    }
    return ExitStep::next;
}

CLockvaneDlg::ExitStep CLockvaneDlg::AskOnReadOnlyVolume() {
    if (!m_file.OnReadOnlyVolume()) {
        return ExitStep::next;
    }
    // A list that differs from the file only in how a save writes it loses nothing unsaved.
    return m_changes.Empty() ? ExitStep::close : AskCloseUnsaved(kAskReadOnlyVolume);
}

CLockvaneDlg::ExitStep CLockvaneDlg::SaveAtExit() {
    bool again = false;
    for (int heldBack = 0; heldBack < kHeldBackSaves; ++heldBack) {
        if (const ExitStep step = MergeOtherSaves(again); step != ExitStep::next) {
            return step;
        }
        if (const ExitStep step = AskBeforeSaving(again); step != ExitStep::next) {
            return step;
        }
        if (const SaveOutcome saved = Save(); saved != SaveOutcome::heldBack) {
            return StepAfter(saved);
        }
        again = true;  // another copy saved after the questions: merge or ask once more
    }
    return AskCloseUnsaved(kAskKeepsChanging);
}

CLockvaneDlg::ExitStep CLockvaneDlg::MergeOtherSaves(bool& again) {
    while (m_file.ChangedOnDisk()) {
        if (m_changes.Empty()) {
            return ExitStep::close;  // nothing of this window's is lost
        }
        const MergeOutcome merged = MergeWithFile(kMergedChangedFile);
        if (merged == MergeOutcome::unread) {
            return ExitStep::next;  // no list to merge into: the questions ask whether to overwrite
        }
        if (merged != MergeOutcome::save) {
            return StepAfter(merged);
        }
        again = false;
    }
    return ExitStep::next;
}

CLockvaneDlg::ExitStep CLockvaneDlg::AskCloseUnsaved(const char* text) {
    const int answer =
        MessageBox(AfxFormatString1(text, StoreFile::Path()), kAttention, kCloseUnsavedBox);
    return answer == kIdOk && !m_sessionEnded ? ExitStep::close : ExitStep::stay;
}

}  // namespace lv
