#pragma once
// The main window: the sorted list of addresses above the URL, User Name and Password
// fields, and every command that works on them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "store/list/entry_list.h"
#include "store/merge/conflict_copies.h"
#include "store/merge/file_merge.h"
#include "store/merge/merge.h"
#include "store/file/store.h"

namespace lv {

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
    // What a save now would take from the file, each as a question; none when nothing.
    // again: after a save held back, only whether to overwrite what another copy wrote.
    struct Question {
        std::string text;
        bool overwritesChange = false;  // a Yes takes the file as it now is
    };
    std::vector<Question> QuestionsBeforeSaving(bool again) const;
    enum class Answer { save, closeUnsaved, keepOpen };
    // Asks each question in turn; the first answer other than Yes decides.
    Answer AskBeforeSaving(bool again);
    // A save that the exit would ask about first, or one that must not be made at all.
    bool SaveNeedsQuestion() const;
    enum class SaveOutcome { saved, heldBack, closeUnsaved, keepOpen };
    SaveOutcome Save();
    // Tells what the load had to mend of a save that was cut short.
    void TellStartRepair();
    // Offers each conflict copy beside the list for a merge into it (start_merge.cpp).
    void MergeConflictCopies();
    void OfferConflictCopy(const std::string& path);
    // Removes the copies merged into the list: only once the list that holds their entries is
    // on the disk, since each is a plain-text copy of the passwords.
    void RemoveMergedCopies();
    // The exit's merge with the file as another copy left it (exit_merge.cpp).
    enum class MergeOutcome { unread, save, closeUnsaved, keepOpen };
    // Reads the file as it is now, merges this window's changes into its list and asks, in a
    // box that begins with intro, what to do with the result. unread: no file, or none that
    // reads, to merge into.
    MergeOutcome MergeWithFile(const char* intro);
    // The window takes the merge: its list, file and changes, shown in the list control.
    void TakeMerge(FileMerge& merge);
    // The list control shows the merged entries, and the fields the row of current, if any.
    void ShowMergedList(const std::string& current);
    // The fields show row index, where there is one.
    void ShowRow(int index);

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
    int m_current = 0;
    bool m_showPassword = false;
    bool m_saveFailed = false;    // the last exit's save failed
    bool m_sessionEnded = false;  // a logout or shutdown saved, or kept, the file: nothing more
};

}  // namespace lv
