#pragma once
// The store file: three lines per entry (URL, user name, password), read when the window
// opens and written back, whole, when it closes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/list/entry_list.h"
#include "os/file_stat.h"

namespace lv {

inline constexpr char kStoreFileName[] = "sitelist.txt";

// What Add stores, and the fields then show, for an entry added without a user name or a
// password; an export gives out none for them.
inline constexpr char kNoUserName[] = "nonamed_user";
inline constexpr char kNoPassword[] = "no_password";

// Whether a text survives a save and a load unchanged: a line feed would split its record,
// a NUL would end its line and a 0x1A byte would end the file.
bool CanStoreText(std::string_view text);

// What a read of the store file hands its records to, in file order.
class RecordSink {
public:
    virtual void Add(std::string_view url, std::string_view userName,
                     std::string_view password) = 0;
    // After the last record: the first text, in row order, whose records gave different pairs,
    // of which the list keeps the last; empty when there is none.
    virtual std::string Finish() = 0;
    // After Finish: the records whose pairs a later record of their text replaced, where the
    // sink keeps them.
    virtual std::vector<EarlierAccount> TakeEarlierAccounts() { return {}; }

protected:
    ~RecordSink() = default;
};

// The records into a list, sorted once at the end.
class ListSink final : public RecordSink {
public:
    explicit ListSink(EntryList& list) : m_loader(list) {}
    void Add(std::string_view url, std::string_view userName, std::string_view password) override {
        m_loader.Add(url, userName, password);
    }
    std::string Finish() override {
        m_loader.Finish();
        return m_loader.AddressWithTwoAccounts();
    }
    std::vector<EarlierAccount> TakeEarlierAccounts() override {
        return m_loader.TakeEarlierAccounts();
    }

private:
    EntryList::Loader m_loader;  // a load that fails leaves the list empty
};

// What the store file was when the program last read or wrote it.
struct FileStamp {
    bool known = false;
    os::FileStat stat;  // stat.exists is false for a file that was not there
    std::uint64_t hash = 0;
};

// What a start found of a save that was cut short, and did about it.
enum class StartRepair {
    none,
    putBack,             // the list was torn: its old bytes went back from the journal
    leftoverPutInPlace,  // the list's name held nothing: a whole copy that a save left took it
    leftoverKept,        // the list's name held nothing: what a save left, maybe not whole, is
                         // kept under a name of its own (KeptLeftover)
};

// The window's data-file object: what the last load or save left behind, so that the exit
// can tell what a save would overwrite.
class StoreFile {
public:
    // The store file's full path, looked up in the current directory now: for messages.
    static std::string Path();

    // The load failed: a save would overwrite the file with a partial list.
    bool LoadFailed() const { return m_loadFailed; }
    // The file held records after the end of the list, which a save would drop.
    bool HasUnreadContent() const { return m_unreadContent; }
    // The file held a NUL in a line: a save cuts text.
    bool HasCutText() const { return m_cutText; }
    // Each address, in row order, of which the file held records with different user names or
    // passwords: its rows show the later pair. Empty when there is none.
    std::vector<std::string> AddressesWithTwoAccounts() const;
    // The accounts that those rows no longer show, in row order: a save of the rows alone
    // writes only the later pair of each address.
    const std::vector<EarlierAccount>& EarlierAccounts() const { return m_earlierAccounts; }
    // The list holds the earlier accounts now, in rows of their own: a save loses none.
    void EarlierAccountsKept();
    // The file is no longer what the last load or save left: another program wrote it. Its
    // bytes decide where its size does not; a file held elsewhere is left to the save to meet.
    bool ChangedOnDisk() const;
    // The file has more names than this one: a save by a new file parts them from it.
    bool HasOtherNames() const;
    // The next save writes over the file itself, since no new file may take its place: all of
    // the file's names get the new list.
    bool SavesInPlace() const;
    // The file, or the folder that would hold it, is on a file system mounted read-only.
    bool OnReadOnlyVolume() const;
    // Takes the file as it is now as the one a save may replace.
    void AcceptDiskState();
    // The last save wrote nothing: the file changed after the exit's questions.
    bool SaveHeldBack() const { return m_heldBack; }
    // The last save put the new list in place, but its folder's entry may not be on the disk.
    bool SavedNotSynced() const { return m_notSynced; }
    // What the load at the start had to mend first.
    StartRepair Repair() const { return m_repair; }
    // leftoverKept: that file's full path.
    const std::string& KeptLeftover() const { return m_keptLeftover; }

private:
    friend bool WouldRewriteSame(const EntryList& entries, const StoreFile& file);
    friend void LoadStore(EntryList& entries, StoreFile& file);
    friend bool ReadStoreAgain(EntryList& entries, StoreFile& file);
    friend bool ReadStoreRecords(RecordSink& sink, StoreFile& file);
    // The load; at the start it makes a missing file and clears what killed saves left, later
    // it does neither and says whether there was a file. Either first settles what a save that
    // was cut short left in the list.
    static bool Load(RecordSink& sink, StoreFile& file, bool start);
    // Settles a journal of path and, at the start, the leftovers of saves.
    void MendCutShortSaves(const std::string& path, const std::string& shown, bool start);
    friend void SaveStore(const EntryList& entries, StoreFile& file);
    // What the file now holds is what the list holds.
    void ForgetWhatTheLoadLost();

    FileStamp m_stamp;
    bool m_loadFailed = false;
    bool m_unreadContent = false;
    bool m_cutText = false;
    std::vector<EarlierAccount> m_earlierAccounts;
    bool m_heldBack = false;
    bool m_notSynced = false;
    StartRepair m_repair = StartRepair::none;
    std::string m_keptLeftover;
};

// Fills an empty list from the store file, creating the file empty when there is none.
// Raises a FileError or std::bad_alloc, and then the list is empty and the load counts as
// failed; an existing file is never changed but to put back the old list that a save cut short
// tore. A file saved as UTF-16 is such a failure. Settles what killed saves left behind, and
// tells in Repair what it had to do.
void LoadStore(EntryList& entries, StoreFile& file);

// Reads the store file as it is now into an empty list, as LoadStore does, but creates and
// removes nothing: false, with the list empty, where there is no file. For the other copy that
// saved while the window was open.
bool ReadStoreAgain(EntryList& entries, StoreFile& file);
// As ReadStoreAgain, handing the records to sink instead of a list.
bool ReadStoreRecords(RecordSink& sink, StoreFile& file);

// A save of entries now would write the very bytes that the file held when last read or
// written, and it still holds them: there is nothing to write. Reads none of the file's bytes
// unless its size is as it was.
bool WouldRewriteSame(const EntryList& entries, const StoreFile& file);

// Writes the list to a new file beside the store file (beside the file that its links name)
// and puts it in the store file's place in one step or, where no new file can take its place,
// over the file itself, with a journal of the old bytes on the disk first. On failure the old
// list stays whole, or its journal stays for the next start, and a new file is kept only where
// the list's name lost its own. Writes nothing, and says so in SaveHeldBack, when the file has
// changed since it was last read, written or accepted.
void SaveStore(const EntryList& entries, StoreFile& file);

}  // namespace lv
