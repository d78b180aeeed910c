#pragma once
// The program's entries: the URL rows in list order, and a user name and a password per
// URL text, shared by every row of that text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collate/collate.h"
#include "store/list/entry_arena.h"
#include "store/list/row_vector.h"

namespace lv {

inline constexpr int kNoRow = -1;  // LB_ERR

class EntryList;
class Ranks;

// A record of the file whose text a later record gave another pair: the account that the rows
// of its text no longer show.
struct EarlierAccount {
    std::string text;
    std::string userName;
    std::string password;
    bool operator==(const EarlierAccount&) const = default;
};

// One of the two string maps: exact, case-sensitive keys; subscript is get-or-create.
class TextMap {
public:
    std::string& operator[](std::string_view key);
    bool RemoveKey(std::string_view key);
    bool Contains(std::string_view key) const;

private:
    friend class EntryList;
    TextMap(EntryList& owner, Field field) : m_owner(owner), m_field(field) {}
    EntryList& m_owner;
    Field m_field;
};

class EntryList {
public:
    explicit EntryList(const Collator& collator = Collator::Default());
    ~EntryList();
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;
    // Trades rows, pairs and collation with other; the entries stay where they are in memory.
    void Swap(EntryList& other) noexcept;

    // The order of the rows.
    const Collator& Collation() const { return *m_collator; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Leaves text as it was when there is no such row.
    void GetRowText(int index, std::string& text) const;
    // For a row that exists: no copy.
    std::string_view RowText(int index) const;
    // What the maps hold for row i's text, without adding a key: empty when they hold none.
    std::string_view RowUserName(int index) const { return RowValue(index, Field::userName); }
    std::string_view RowPassword(int index) const { return RowValue(index, Field::password); }
    int InsertRow(std::string_view text);
    void DeleteRow(int index);
    int FindRow(std::string_view text) const;

    // The first row in [begin, end) whose text satisfies test, or kNoRow.
    int FirstRowWhere(int begin, int end, const std::function<bool(std::string_view)>& test) const;

    // Whether any row holds exactly this text.
    bool HoldsRow(std::string_view text) const { return FindRow(text) != kNoRow; }

    // A text that no row shows yet, for AddTexts: its rows, at least one, and their pair; or, from
    // another list, the entry of its row fromRow, whose text and pair go as they are.
    struct NewText {
        std::string_view text, userName, password;
        int rows = 1;
        int fromRow = kNoRow;
    };
    // Gives each text that next hands out, until it returns false, its rows and its pair: what
    // InsertRow and the maps would make of it, in one walk over the rows for them all. No row may
    // show such a text yet and none may come twice; a pair that the maps hold for one gives way.
    // Texts in row order cost no sort. On a failure the list is as it was.
    void AddTexts(const std::function<bool(NewText&)>& next);
    // The same, where a text may be from's at fromRow: its entry moves over, with the memory of
    // all from's entries where any does. From is left empty, unless this throws.
    void AddTexts(EntryList&& from, const std::function<bool(NewText&)>& next);

    TextMap userNames{*this, Field::userName};
    TextMap passwords{*this, Field::password};

    // Each row's text and pair in row order, without making strings: what the save writes.
    using RecordVisitor = void (*)(void* context, std::string_view url, std::string_view userName,
                                   std::string_view password);
    void VisitRecords(RecordVisitor visit, void* context) const;

    // Fills an empty list from records in file order: the last record of a text gives the
    // pair, and the rows are sorted once at the end.
    class Loader {
    public:
        explicit Loader(EntryList& list);
        ~Loader();
        Loader(const Loader&) = delete;
        Loader& operator=(const Loader&) = delete;
        void Add(std::string_view url, std::string_view userName, std::string_view password);
        void Finish();
        // After Finish: the first text, in row order, whose records gave different pairs, of
        // which its rows keep the last; empty when there is none.
        const std::string& AddressWithTwoAccounts() const { return m_addressWithTwoAccounts; }
        // After Finish: every record that gave its text another pair than the last, in row
        // order and, within a text, in file order; one of a run of the same pair. Only these
        // are copied, never the list.
        std::vector<EarlierAccount> TakeEarlierAccounts() { return std::exchange(m_earlier, {}); }

    private:
        void Move(PackedEntry*& entry, EntryArena& to);
        bool InRowOrder() const;
        void LayOut(const Ranks& ranks);
        void ShareRepeatedTexts();
        void KeepIfEarlierAccount(const PackedEntry& earlier, const PackedEntry& last);
        bool SamePair(const PackedEntry& a, const PackedEntry& b) const;

        EntryList& m_list;
        bool m_finished = false;
        std::string m_addressWithTwoAccounts;
        std::vector<EarlierAccount> m_earlier;
    };

private:
    friend class TextMap;

    // What the maps hold for a text once they changed it, or for an entry that no load made.
    struct Values {
        std::string text[2];
        bool has[2] = {false, false};
        std::string& operator[](Field field) { return text[static_cast<int>(field)]; }
        bool& Has(Field field) { return has[static_cast<int>(field)]; }
        // Both texts set, as a record of the file gives them.
        static std::unique_ptr<Values> Of(std::string_view userName, std::string_view password) {
            auto values = std::make_unique<Values>();
            (*values)[Field::userName] = userName;
            (*values)[Field::password] = password;
            values->Has(Field::userName) = values->Has(Field::password) = true;
            return values;
        }
    };
    using Entry = PackedEntry;
    // Frees an entry with memory of its own.
    struct EntryDelete {
        void operator()(Entry* entry) const noexcept;
    };
    using OwnEntry = std::unique_ptr<Entry, EntryDelete>;
    static OwnEntry MakeEntry(std::string_view text);

    bool Has(const Entry& entry, Field field) const;
    bool HasAny(const Entry& entry) const {
        return Has(entry, Field::userName) || Has(entry, Field::password);
    }
    std::string_view View(const Entry& entry, Field field) const;
    Values& Unpack(Entry& entry);
    // A new entry of text and pair in the arena, packed as a load packs it.
    Entry* Pack(std::string_view url, std::string_view userName, std::string_view password);

    std::string_view RowValue(int index, Field field) const;
    std::size_t LowerBound(std::string_view text) const;
    std::size_t UpperBound(std::string_view text) const;
    Entry* FindEntry(std::string_view text) const;
    Entry& FindOrCreateEntry(std::string_view text);
    void ForgetIfUnused(Entry* entry);
    void AddNewTexts(const std::function<bool(NewText&)>& next, EntryList* from);
    void TakeOver(EntryList& from, const std::vector<bool>& taken) noexcept;
    void ForgetDetached(const RowVector& rows) noexcept;
    void Destroy(Entry* entry) noexcept;

    void DeleteEntries() noexcept;

    const Collator* m_collator;
    // Where loaded entries live, in row order once loaded; the destructor deletes the entries
    // first.
    EntryArena m_arena;
    std::vector<EntryArena> m_taken;  // other lists' arenas, whose entries AddTexts took over
    RowVector m_rows;                 // rows of one text are adjacent and share one Entry
    // Looks a text up without making a string of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    // Keys that no row holds, by their entries' own texts: lookups of such texts, and pairs
    // whose rows were deleted.
    std::unordered_map<std::string_view, Entry*, TextHash, std::equal_to<>> m_detached;
    // The pairs of entries that the maps changed or made, and of loaded pairs too long to pack.
    std::unordered_map<const Entry*, std::unique_ptr<Values>> m_values;
};

}  // namespace lv
