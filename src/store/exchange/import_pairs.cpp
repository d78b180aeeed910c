#include "store/exchange/import_pairs.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "os/memory.h"
#include "store/merge/conflict_rows.h"

namespace lv {

// Each row's text's first row, through a table of open addressing that keeps each slot's hash.
// Speed: a std::map of the file's texts spent 10% of the import of 100 000 rows comparing them,
// and a std::unordered_map 55 ms in its scattered nodes; guarded by bench/run.sh's import; the
// Windows product runs it.
class FilePairs::Table {
public:
    explicit Table(std::size_t rows) {
        std::size_t size = 2;
        while (size < 2 * rows) {
            size *= 2;
        }
        m_slots.resize(size);
    }
    // Readies the slot where a look for a text of this hash starts.
    void Fetch(std::size_t hash) const { __builtin_prefetch(&m_slots[hash & Mask()]); }
    // The first row of rows[row]'s text, whose hash this is: row where none gave it before.
    int FirstOf(int row, std::size_t hash, const ImportedRows& rows) {
        Slot& slot = m_slots[SlotOf(rows[static_cast<std::size_t>(row)].text, hash, rows)];
        if (slot.row == kFree) {
            slot = {hash, row};
        }
        return slot.row;
    }
    // The first row of text among rows, or kFree.
    int FirstOf(std::string_view text, const ImportedRows& rows) const {
        return m_slots[SlotOf(text, TextHashOf(text), rows)].row;
    }

    static constexpr int kFree = -1;

private:
    struct Slot {
        std::size_t hash = 0;
        int row = kFree;
    };
    std::size_t Mask() const { return m_slots.size() - 1; }
    // The slot of text, or the free one where it would go.
    std::size_t SlotOf(std::string_view text, std::size_t hash, const ImportedRows& rows) const {
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const Slot& slot = m_slots[at];
            if (slot.row == kFree ||
                (slot.hash == hash && rows[static_cast<std::size_t>(slot.row)].text == text)) {
                return at;
            }
        }
    }

    std::vector<Slot, os::PageAllocator<Slot>> m_slots;
};

namespace {

bool SamePair(const ImportedRow& a, const ImportedRow& b) {
    return a.userName == b.userName && a.password == b.password;
}

std::vector<TextKey> KeysOf(const ImportedRows& rows) {
    std::vector<TextKey> keys;
    keys.reserve(rows.size());
    for (const ImportedRow& row : rows) {
        keys.push_back(TextKeyOf(row.text));
    }
    return keys;
}

}  // namespace

std::size_t TextHashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

TextKey TextKeyOf(std::string_view text) { return {TextHashOf(text), text.ends_with(')')}; }

FilePairs::FilePairs(const ImportedRows& rows) : FilePairs(rows, KeysOf(rows)) {}

// Speed: each row's slot fetched while the 16 rows before it go in, as a look at a time the
// table's misses took 15 ms of 100 000 rows, fetched ahead 11 ms; guarded by bench/run.sh's
// import; the Windows product runs it.
FilePairs::FilePairs(const ImportedRows& rows, std::span<const TextKey> keys)
    : m_table(std::make_unique<Table>(rows.size())) {
    std::vector<int> lone, marked;
    lone.reserve(rows.size());
    std::unordered_set<std::string_view> markedRoots;
    constexpr std::size_t kAhead = 16;
    for (std::size_t row = 0; row < std::min(kAhead, rows.size()); ++row) {
        m_table->Fetch(keys[row].hash);
    }
    for (int row = 0, count = static_cast<int>(rows.size()); row < count; ++row) {
        const auto at = static_cast<std::size_t>(row);
        if (at + kAhead < rows.size()) {
            m_table->Fetch(keys[at + kAhead].hash);
        }
        const int first = m_table->FirstOf(row, keys[at].hash, rows);
        if (first == row) {
            if (const std::string_view text = rows[at].text,
                root = keys[at].mayBeMarked ? RootOf(text) : text;
                root.size() == text.size()) {
                lone.push_back(row);
            } else {
                marked.push_back(row);
                markedRoots.insert(root);
            }
            continue;
        }
        std::vector<int>& more = m_more[first];
        const auto same = [&](int was) {
            return SamePair(rows[static_cast<std::size_t>(was)], rows[at]);
        };
        if (!same(first) && std::none_of(more.begin(), more.end(), same)) {
            more.push_back(row);
        }
    }
    // Then the texts given other pairs, or that a marked text of the file stands for, go after
    // the lone ones.
    m_firsts.reserve(lone.size() + marked.size());
    for (const int first : lone) {
        const bool alone = More(first).empty() &&
                           (markedRoots.empty() ||
                            !markedRoots.contains(rows[static_cast<std::size_t>(first)].text));
        (alone ? m_firsts : marked).push_back(first);
    }
    m_lone = m_firsts.size();
    m_firsts.insert(m_firsts.end(), marked.begin(), marked.end());
}

FilePairs::~FilePairs() = default;

int FilePairs::FirstOf(std::string_view text, const ImportedRows& rows) const {
    return m_table->FirstOf(text, rows);
}

std::string_view RootOf(std::string_view text) {
    return text.ends_with(')') ? RootText(text) : text;
}

const std::vector<int>& FilePairs::More(int first) const {
    static const std::vector<int> none;
    const auto it = m_more.find(first);
    return it == m_more.end() ? none : it->second;
}

}  // namespace lv
