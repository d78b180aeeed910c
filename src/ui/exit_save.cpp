// The exit's save, and what the exit does after it.

#include "ui/lockvane_dlg.h"

#include <ctime>
#include <string>

#include "platform/app.h"
#include "resource.h"
#include "ui/box_types.h"
#include "ui/earlier_accounts.h"
#include "store/file/file_error.h"
#include "store/merge/conflict_rows.h"
#include "store/merge/text_version.h"
#include "ui/texts.h"

namespace lv {
namespace {

// An account that a later record of its address outdid takes a row of its own: the address, a
// blank and a conflict mark, so that Open URL still opens the address. Its record's row, where
// the address still has more than one, is the one it takes.
void GiveRowOfItsOwn(const EarlierAccount& account, std::string_view mark, EntryList& list,
                     ChangeRecord& changes) {
    const TextVersion version{1, account.userName, account.password};
    const std::string place = ConflictPlace(list, account.text, mark, version);
    changes.Touch(list, account.text);  // so that a merge with another copy's save keeps it
    changes.Touch(list, place);
    if (const int row = list.FindRow(account.text); row != kNoRow && RowsOfText(list, row) > 1) {
        list.DeleteRow(row);
    }
    if (!list.HoldsRow(place)) {  // else a row there holds this very pair already
        SetVersion(list, place, version);
    }
}

// Every account that the load found under an address with another goes into the list.
void KeepEarlierAccounts(StoreFile& file, EntryList& list, ChangeRecord& changes) {
    const std::string mark = ConflictMark(std::time(nullptr));
    for (const EarlierAccount& account : file.EarlierAccounts()) {
        if (WouldLose(list, account)) {  // else the user deleted, renamed or matched it
            GiveRowOfItsOwn(account, mark, list, changes);
        }
    }
    file.EarlierAccountsKept();
}

}  // namespace

CLockvaneDlg::SaveOutcome CLockvaneDlg::Save() {
    const bool failedBefore = m_saveFailed;
    m_saveFailed = true;  // until the save gets through
    try {
        KeepEarlierAccounts(m_file, m_entries, m_changes);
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
    return MessageBox(AfxFormatString1(kAskCloseUnsaved, StoreFile::Path()), kAttention,
                      kCloseUnsavedBox) == kIdOk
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
