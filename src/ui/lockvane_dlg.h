#pragma once
// The main window: the sorted list of addresses above the URL, User Name and Password
// fields, and every command that works on them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "store/list/entry_list.h"
#include "store/exchange/export.h"
#include "store/exchange/import.h"
#include "store/merge/conflict_copies.h"
#include "store/merge/change_record.h"
#include "store/merge/file_merge.h"
#include "store/file/recovery_copy.h"
#include "store/file/store.h"

namespace lv {

class FileError;

// The list control's view of the entries' rows.
class EntryRows : public RowSource {
public:
    explicit EntryRows(const EntryList& entries) : m_entries(entries) {}
    int Count() const override { return m_entries.GetRowCount(); }
    std::string_view Text(int index) const override { return m_entries.RowText(index); }

private:
    const EntryList& m_entries;
};

// Where the minimised window's icon is drawn: centred, rounding as the window system does.
Point IconPosition(Size client, Size icon);

class CLockvaneDlg : public CDialog {
public:
    explicit CLockvaneDlg(CDialog* parent = nullptr);
    ~CLockvaneDlg() override;

    static std::span<const MessageMapEntry<CLockvaneDlg>> MessageMap();

    // For tests and backends that show the state.
    const EntryList& Entries() const { return m_entries; }
    int Current() const { return m_current; }
    const ChangeRecord& Changes() const { return m_changes; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnWndMsg(const Message& m, std::intptr_t& result) override;

private:
    friend struct LockvaneDlgMap;

    void OnSysCommand(unsigned id, std::intptr_t lParam);
    void OnPaint();
    std::intptr_t OnQueryDragIcon();
    void OnAdd();
    void OnOpenUrlAndCopyPassword();
    void OnExit();
    void OnSelChangeUrlList();
    void OnEditEntry();
    void OnDeleteEntry();
    bool OnHelpInfo(const HelpInfo* info);
    void OnCopyUserName();
    void OnFindUrl();
    void OnShowPassword();
    void OnPasswordChange();
    std::intptr_t OnQueryEndSession();
    void OnEndSession(bool ending);
    void OnSaveSession();
    // Ours: the system menu's import, export and new password (import.cpp, export.cpp), and
    // the clipboard's clearing (clipboard.cpp).
    void OnImport();
    void OnExport();
    void OnGeneratePassword();
    void OnTimer(unsigned timer, std::intptr_t);
    void ClearClipboardIfOurs();

    // The system menu's items of our own, in their order, and what each runs.
    struct OwnMenuItem {
        const char* text;
        unsigned command;
        void (CLockvaneDlg::*handler)();
    };
    static const OwnMenuItem kOwnMenuItems[];
    void AddOwnMenuItems();

    void CopyTextToClipboard(const std::string& text);
    // Rows go into the entries, which decide the index, and into the list at that index.
    int InsertRow(const std::string& url);
    void DeleteRow(int index);
    void SelectRow(int index);
    // A URL's pair is forgotten only once no row holds the URL.
    void ForgetPairIfUnused(const std::string& url);
    // Refuses, with a box, values that the store file could not keep.
    bool RefuseUnstorable();
    void UpdatePasswordMask();
    // The fields show row index, where there is one.
    void ShowRow(int index);

    // The exit (exit.cpp): each step closes the window, keeps it open, or leaves the exit to
    // the next step.
    enum class ExitStep { next, close, stay };
    // The steps of the exit in order, up to the first that closes the window or keeps it open.
    ExitStep DecideExit();
    // The list started empty, as the load failed: the window's changes go into the file as it
    // reads now, or, where it still does not read, nowhere once the user says so.
    ExitStep MergeIntoUnloadedFile();
    // Closes where a save would write the very list the file holds, or where another copy
    // saved and this window changed nothing to keep.
    ExitStep CloseIfNothingToKeep();
    // Every save would fail: the user hears so before one does.
    ExitStep AskOnReadOnlyVolume();
    // Merges, asks and saves until a save gets through or the user decides; a save held back,
    // as another copy saved after the questions, goes round again a few times at most.
    ExitStep SaveAtExit();
    // Another copy saved: its list takes this window's changes, as often as it saves again.
    // Clears again after a merge: the questions are then about the file just read.
    ExitStep MergeOtherSaves(bool& again);
    // Asks text, filled with the file's path: OK closes unsaved, unless the session has ended
    // meanwhile; Cancel goes back to the window.
    ExitStep AskCloseUnsaved(const char* text);

    // The questions before a save (exit_questions.cpp): what a save now would take from the
    // file, each as a question; none when nothing. again: after a save held back, only whether
    // to overwrite what another copy wrote.
    struct Question {
        std::string text;
        bool overwritesChange = false;  // a Yes takes the file as it now is
    };
    std::vector<Question> QuestionsBeforeSaving(bool again) const;
    // Asks each question in turn; the first answer other than Yes decides, and after the
    // session's end the window stays.
    ExitStep AskBeforeSaving(bool again);
    ExitStep AskEachQuestion(bool again);
    // A save that the exit would ask about first, or one that must not be made at all.
    bool SaveNeedsQuestion() const;

    // The save (exit_save.cpp) and what the exit does after it. A first failure goes to the
    // guard's box and the window; after another, the user may close unsaved.
    enum class SaveOutcome { saved, heldBack, closeUnsaved, keepOpen };
    SaveOutcome Save();
    SaveOutcome FailedAgain(const FileError& e);
    // What the save that got through did: held back, or saved, and whether all of it is on disk.
    SaveOutcome Saved();
    static ExitStep StepAfter(SaveOutcome outcome);

    // The exit's merge with the file as another copy left it (exit_merge.cpp).
    enum class MergeOutcome { unread, save, closeUnsaved, keepOpen };
    // Reads the file as it is now, merges this window's changes into its list and asks, in a
    // box that begins with intro, what to do with the result. unread: no file, or none that
    // reads, to merge into.
    MergeOutcome MergeWithFile(const char* intro);
    // The window takes the merge: its list, file and changes, shown in the list control.
    void TakeMerge(FileMerge& merge);
    // Whether the fields show the row of text as it stands, and nothing typed over it.
    bool FieldsShowRow(const std::string& text) const;
    // The list control shows the merged entries, and, where showRow, the fields the row of
    // current, if any; else they keep what the user typed.
    void ShowMergedList(const std::string& current, bool showRow);
    // What the exit does after a merge that was read: go on to save it, close, or stay.
    static ExitStep StepAfter(MergeOutcome outcome);

    // The session's end and a session manager's checkpoint (session_end.cpp), with no box:
    // the save where it needs no question, else the window's changes in a recovery copy.
    void KeepWithoutAsking();
    // The save that needs no question; whether the file now holds the window's list.
    bool SaveQuietly();
    // The window's list as a recovery copy, in place of the one that it wrote before, if any.
    void KeepRecoveryCopy();
    // The recovery copy that this window wrote goes: the file holds its entries, or the user
    // closed without saving.
    void RemoveOwnRecoveryCopy();

    // Tells what the load at the start had to mend of a save that was cut short.
    void TellStartRepair();
    // The start's merge (start_merge.cpp): offers each recovery copy that an earlier session's
    // end left, then each conflict copy beside the list, for a merge into it; ask is the
    // question, filled with the copy's path.
    void MergeConflictCopies();
    void OfferConflictCopy(const ConflictCopy& found, const char* ask);
    // Removes the copies merged into the list: only once the list that holds their entries is
    // on the disk, since each is a plain-text copy of the passwords. Names each that cannot
    // be removed, unless the session is ending or a session manager saves it.
    void RemoveMergedCopies();

    IconHandle m_hIcon;
    CListBox m_urlList;
    std::string m_url;
    std::string m_password;
    std::string m_userName;
    StoreFile m_file;
    EntryList m_entries;
    EntryRows m_rows{m_entries};
    ChangeRecord m_changes;  // what Add, Edit and Delete changed since the file was read
    struct MergedCopy {
        std::string path;
        CopyRead read;  // a copy changed since then is kept
    };
    std::vector<MergedCopy> m_mergedCopies;
    RecoveryCopy m_recoveryCopy;  // the one this window wrote at a checkpoint, if any
    int m_current = 0;
    int m_clearTriesLeft = 0;  // the clipboard's clearing tries again while another holds it
    bool m_showPassword = false;
    bool m_saveFailed = false;    // the last exit's save failed
    bool m_sessionEnded = false;  // a logout or shutdown saved, or kept, the file: nothing more
    bool m_noBoxes = false;       // the session's end or checkpoint runs: nobody may answer
};

}  // namespace lv
