// A logout, a shutdown or a restart for updates: the save made without a box.

#include "ui/lockvane_dlg.h"

#include <new>

#include "store/file/file_error.h"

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
    // Whatever goes wrong, no box: nobody is there to answer it, and it would hold up the
    // logout. A save that fails leaves the old file whole, and one that needs a question is
    // not made, so the file keeps what it held.
    try {
        if (!SaveNeedsQuestion()) {  // else the file and the merged copies stay as they are
            if (WouldRewriteSame(m_entries, m_file)) {
                RemoveMergedCopies();
            } else {
                SaveStore(m_entries, m_file);
                if (!m_file.SaveHeldBack() && !m_file.SavedNotSynced()) {
                    RemoveMergedCopies();
                }
            }
        }
    } catch (const FileError&) {
    } catch (const std::bad_alloc&) {
    }
    CDialog::OnCancel();
}

}  // namespace lv
