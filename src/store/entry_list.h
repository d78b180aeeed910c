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

#include "store/collate.h"
#include "store/entry_arena.h"

namespace lv {

inline constexpr int kNoRow = -1;  // LB_ERR

class EntryList;
class StoreFile;
struct LoadedRecord;

// The two string maps.
enum class Field { userName, password };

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
    struct Entry;

public:
    explicit EntryList(const Collator& collator = Collator::Default());
    ~EntryList();
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Leaves text as it was when there is no such row.
    void GetRowText(int index, std::string& text) const;
    // For a row that exists: no copy.
    const std::string& RowText(int index) const;
    // What the maps hold for row i's text, without adding a key: empty when they hold none.
    std::string_view RowUserName(int index) const { return RowValue(index, Field::userName); }
    std::string_view RowPassword(int index) const { return RowValue(index, Field::password); }
    int InsertRow(std::string_view text);
    void DeleteRow(int index);
    int FindRow(std::string_view text) const;

    // The first row in [begin, end) whose text satisfies test, or kNoRow.
    int FirstRowWhere(int begin, int end,
                      const std::function<bool(const std::string&)>& test) const;

    // Whether any row holds exactly this text.
    bool HoldsRow(std::string_view text) const { return FindRow(text) != kNoRow; }

    TextMap userNames{*this, Field::userName};
    TextMap passwords{*this, Field::password};

    // Fills an empty list from records in file order: the last record of a text gives the
    // pair, and the rows are sorted once at the end and laid out in row order.
    class Loader {
    public:
        explicit Loader(EntryList& list);
        ~Loader();
        Loader(const Loader&) = delete;
        Loader& operator=(const Loader&) = delete;
        void Add(std::string url, std::string_view userName, std::string_view password);
        void Finish();

    private:
        Entry* MakeEntry(const LoadedRecord& record, std::int32_t rows);

        EntryList& m_list;
        EntryArena m_staged;  // the URLs as read, until Finish
        std::vector<const LoadedRecord*> m_records;
        // Pairs too long for the arena's 32-bit lengths, by place.
        std::unordered_map<std::uint32_t, std::pair<std::string, std::string>> m_longPairs;
    };

private:
    friend class TextMap;
    friend void SaveStore(const EntryList& entries, StoreFile& file);

    // What the maps hold for a text, made when the maps first touch it.
    struct Values {
        std::string text[2];
        bool has[2] = {false, false};
        std::string& operator[](Field field) { return text[static_cast<int>(field)]; }
        bool& Has(Field field) { return has[static_cast<int>(field)]; }
    };
    struct Entry {
        std::string text;
        std::unique_ptr<Values> values;
        // Until then a loaded pair sits in the list's pair arena: two 32-bit lengths, the bytes.
        const char* loaded = nullptr;
        std::int32_t rowCount = 0;

        // A word in front of every entry tells delete whether the entry has memory of its
        // own or lives in one of its list's blocks, which go with the list.
        static void* operator new(std::size_t size);
        // In the list's entry arena.
        static void* operator new(std::size_t size, EntryArena& arena);
        static void operator delete(void* entry);
    };

    static bool Has(const Entry& entry, Field field);
    static bool HasAny(const Entry& entry) {
        return Has(entry, Field::userName) || Has(entry, Field::password);
    }
    static std::string_view View(const Entry& entry, Field field);
    static Values& Unpack(Entry& entry);

    // Each row's text and pair in row order, without making strings: what the save writes.
    using RecordVisitor = void (*)(void* context, std::string_view url, std::string_view userName,
                                   std::string_view password);
    void VisitRecords(RecordVisitor visit, void* context) const;

    std::string_view RowValue(int index, Field field) const;
    std::size_t LowerBound(std::string_view text) const;
    std::size_t UpperBound(std::string_view text) const;
    Entry* FindEntry(std::string_view text) const;
    Entry& FindOrCreateEntry(std::string_view text);
    void ReleaseRow(Entry* entry);
    void ForgetIfUnused(Entry* entry);

    void DeleteEntries() noexcept;

    const Collator& m_collator;
    // Where loaded entries live, in row order, and their pairs, in file order; the destructor
    // deletes every entry first.
    EntryArena m_arena;
    EntryArena m_pairs;
    std::vector<Entry*> m_rows;  // rows of one text are adjacent and share one Entry
    // Looks a text up without making a string of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    // Keys that no row holds: lookups of such texts, and pairs whose rows were deleted.
    std::unordered_map<std::string, std::unique_ptr<Entry>, TextHash, std::equal_to<>> m_detached;
};

}  // namespace lv
