#include "store/exchange/import_pairs.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

namespace lv {
namespace {

// Each row's text's first row, through a table of open addressing that keeps each slot's hash.
// Speed: a std::map of the file's texts spent 10% of the import of 100 000 rows comparing them,
// and a std::unordered_map 55 ms in its scattered nodes; guarded by bench/run.sh's import; the
// Windows product runs it.
class FirstRowTable {
public:
    explicit FirstRowTable(const std::vector<ImportedRow>& rows) : m_rows(rows) {
        std::size_t size = 2;
        while (size < 2 * rows.size()) {
            size *= 2;
        }
        m_slots.resize(size);
    }
    // The first row of rows[row]'s text, which is row where none gave it before.
    int FirstOf(int row) {
        const std::string_view text = m_rows[static_cast<std::size_t>(row)].text;
        const std::size_t hash = std::hash<std::string_view>{}(text);
        for (std::size_t at = hash & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[at];
            if (slot.row == kFree) {
                slot = {hash, row};
                return row;
            }
            if (slot.hash == hash && m_rows[static_cast<std::size_t>(slot.row)].text == text) {
                return slot.row;
            }
        }
    }

private:
    static constexpr int kFree = -1;
    struct Slot {
        std::size_t hash = 0;
        int row = kFree;
    };
    const std::vector<ImportedRow>& m_rows;
    std::vector<Slot> m_slots;
};

bool SamePair(const ImportedRow& a, const ImportedRow& b) {
    return a.userName == b.userName && a.password == b.password;
}

}  // namespace

FilePairs::FilePairs(const std::vector<ImportedRow>& rows) {
    FirstRowTable table(rows);
    m_firsts.reserve(rows.size());
    for (int row = 0, count = static_cast<int>(rows.size()); row < count; ++row) {
        const int first = table.FirstOf(row);
        if (first == row) {
            m_firsts.push_back(row);
            continue;
        }
        const ImportedRow& given = rows[static_cast<std::size_t>(row)];
        std::vector<int>& more = m_more[first];
        const auto same = [&](int was) {
            return SamePair(rows[static_cast<std::size_t>(was)], given);
        };
        if (!same(first) && std::none_of(more.begin(), more.end(), same)) {
            more.push_back(row);
        }
    }
}

const std::vector<int>& FilePairs::More(int first) const {
    static const std::vector<int> none;
    const auto it = m_more.find(first);
    return it == m_more.end() ? none : it->second;
}

}  // namespace lv
