// A logout, a shutdown, a restart for updates, or a session manager's checkpoint: the save made
// without a box, or, where the save would need a question, the window's list kept aside.

#include "ui/lockvane_dlg.h"

#include <new>

#include "store/file/file_error.h"
#include "ui/texts.h"

namespace lv {

// Never refused and nothing asked: a box now would hold up the whole session.
std::intptr_t CLockvaneDlg::OnQueryEndSession() { return 1; }

// The save is made here, not at the query: another program may still call the end off after
// the query, and the system waits for this message's return before it ends the session.
void CLockvaneDlg::OnEndSession(bool ending) {
    if (!ending || m_sessionEnded) {
        return;
    }
    m_sessionEnded = true;
    KeepWithoutAsking();
    m_recoveryCopy = {};  // the next start's now: nothing after the end may remove it
    CDialog::OnCancel();
}

// The session goes on, and so does the window, its changes on the disk meanwhile.
void CLockvaneDlg::OnSaveSession() {
    if (!m_sessionEnded) {
        KeepWithoutAsking();
    }
}

// Whatever goes wrong, no box: nobody is there to answer it, and it would hold up the logout.
// A save that fails leaves the old file whole, and one that needs a question is not made; the
// window's changes then go into a recovery copy, which the next start offers.
void CLockvaneDlg::KeepWithoutAsking() {
    const ShutdownWait wait(*this, kSavingAtSessionEnd);
    m_noBoxes = true;
    bool saved = false;
    try {
        saved = !SaveNeedsQuestion() && SaveQuietly();
    } catch (const FileError&) {
    } catch (const std::bad_alloc&) {
    }
    if (!saved && !m_changes.Empty()) {
        KeepRecoveryCopy();
    }
    m_noBoxes = false;
}

bool CLockvaneDlg::SaveQuietly() {
    if (!WouldRewriteSame(m_entries, m_file)) {
        SaveStore(m_entries, m_file);
        if (m_file.SaveHeldBack()) {
            return false;  // another copy saved after the look: its file stays
        }
    }
    m_changes.Clear();  // the file holds them now: a later merge starts from it
    m_saveFailed = false;
    if (!m_file.SavedNotSynced()) {  // else the copies may still hold the only record on disk
        RemoveMergedCopies();
        RemoveOwnRecoveryCopy();
    }
    return true;
}

void CLockvaneDlg::KeepRecoveryCopy() {
    RecoveryCopy written = WriteRecoveryCopy(m_entries);
    if (written.path.empty()) {
        return;  // the earlier one, if any, stays
    }
    RemoveOwnRecoveryCopy();  // the new one holds all that it held
    m_recoveryCopy = std::move(written);
}

void CLockvaneDlg::RemoveOwnRecoveryCopy() {
    if (m_recoveryCopy.path.empty()) {
        return;
    }
    CopyRead written;
    written.stat = m_recoveryCopy.stat;
    RemoveCopyIfAsRead(m_recoveryCopy.path, written);  // one changed since holds more: it stays
    m_recoveryCopy = {};
}

}  // namespace lv
