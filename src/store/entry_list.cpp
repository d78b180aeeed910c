#include "store/entry_list.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace lv {
namespace {

// A hint that memory will be read soon; rows in sort order reach entries in load order.
inline void Prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

template <typename Entry>
struct SortKey {
    std::uint64_t prefix = 0;
    Entry* entry = nullptr;
};

// Fetches the entry eight keys on and the text of the one four keys on, so that a walk in
// key order overlaps its cache misses.
template <typename Entry>
void FetchAhead(const std::vector<SortKey<Entry>>& keys, std::size_t i) {
    if (i + 8 < keys.size()) {
        Prefetch(keys[i + 8].entry);
        Prefetch(reinterpret_cast<const char*>(keys[i + 8].entry) + 64);
    }
    if (i + 4 < keys.size()) {
        Prefetch(keys[i + 4].entry->text.data());
    }
}

// Orders keys by their entries' texts, and entries of one text by file position, which
// rowCount holds until the load finishes.
template <typename Entry>
void SortByText(std::vector<SortKey<Entry>>& keys, const Collator& collator) {
    const auto byTextThenPlace = [&collator](const SortKey<Entry>& a, const SortKey<Entry>& b) {
        const int c = collator.Compare(a.entry->text, b.entry->text);
        return c != 0 ? c < 0 : a.entry->rowCount < b.entry->rowCount;
    };
    const auto at = [&keys](std::size_t i) {
        return keys.begin() + static_cast<std::ptrdiff_t>(i);
    };
    if (!collator.HasPrefixKey()) {
        std::sort(keys.begin(), keys.end(), byTextThenPlace);
        return;
    }
    // Eight folded bytes at a time; only keys that tie go on to the next eight bytes.
    struct Run {
        std::size_t begin, end, offset;
    };
    std::vector<Run> todo{{0, keys.size(), 0}};
    while (!todo.empty()) {
        const Run run = todo.back();
        todo.pop_back();
        for (std::size_t i = run.begin; i < run.end; ++i) {
            FetchAhead(keys, i);
            const std::string_view text = keys[i].entry->text;
            keys[i].prefix = Collator::PrefixKey(text.substr(std::min(run.offset, text.size())));
        }
        std::sort(at(run.begin), at(run.end), [](const SortKey<Entry>& a, const SortKey<Entry>& b) {
            return a.prefix < b.prefix;
        });
        for (std::size_t i = run.begin; i < run.end;) {
            std::size_t j = i + 1;
            while (j < run.end && keys[j].prefix == keys[i].prefix) {
                ++j;
            }
            if (j - i > 1) {
                if (keys[i].entry->text.size() <= run.offset + 8) {
                    std::sort(at(i), at(j), byTextThenPlace);  // equal but for letter case
                } else {
                    todo.push_back({i, j, run.offset + 8});
                }
            }
            i = j;
        }
    }
}

}  // namespace

EntryList::EntryList(const Collator& collator) : m_collator(collator) {}

EntryList::~EntryList() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (i == 0 || m_rows[i] != m_rows[i - 1]) {
            delete m_rows[i];
        }
    }
}

void EntryList::GetRowText(int index, std::string& text) const {
    if (index >= 0 && index < GetRowCount()) {
        text = m_rows[static_cast<std::size_t>(index)]->text;
    }
}

const std::string& EntryList::RowText(int index) const {
    return m_rows.at(static_cast<std::size_t>(index))->text;
}

const std::string& EntryList::RowValue(int index, int field) const {
    static const std::string kEmpty;
    const Entry* entry = m_rows.at(static_cast<std::size_t>(index));
    return entry->has[field] ? entry->values[field] : kEmpty;
}

std::size_t EntryList::LowerBound(std::string_view text) const {
    auto it = std::lower_bound(
        m_rows.begin(), m_rows.end(), text,
        [this](const Entry* e, std::string_view t) { return m_collator.Less(e->text, t); });
    return static_cast<std::size_t>(it - m_rows.begin());
}

std::size_t EntryList::UpperBound(std::string_view text) const {
    auto it = std::upper_bound(
        m_rows.begin(), m_rows.end(), text,
        [this](std::string_view t, const Entry* e) { return m_collator.Less(t, e->text); });
    return static_cast<std::size_t>(it - m_rows.begin());
}

int EntryList::FindRow(std::string_view text) const {
    // Only identical bytes compare equal, so a row of this text sits at the lower bound.
    const std::size_t i = LowerBound(text);
    return i < m_rows.size() && m_rows[i]->text == text ? static_cast<int>(i) : kNoRow;
}

EntryList::Entry* EntryList::FindEntry(std::string_view text) const {
    const int row = FindRow(text);
    if (row != kNoRow) {
        return m_rows[static_cast<std::size_t>(row)];
    }
    auto it = m_detached.find(std::string(text));
    return it == m_detached.end() ? nullptr : it->second.get();
}

EntryList::Entry& EntryList::FindOrCreateEntry(std::string_view text) {
    if (Entry* e = FindEntry(text)) {
        return *e;
    }
    auto entry = std::make_unique<Entry>();
    entry->text = text;
    Entry& ref = *entry;
    m_detached.emplace(ref.text, std::move(entry));
    return ref;
}

int EntryList::InsertRow(std::string_view text) {
    const std::size_t at = UpperBound(text);
    if (m_rows.size() == m_rows.capacity()) {
        // Grown ahead, doubling: nothing may fail once an entry has moved into the rows.
        m_rows.reserve(std::max<std::size_t>(16, m_rows.capacity() * 2));
    }
    Entry* entry = nullptr;
    if (at > 0 && m_rows[at - 1]->text == text) {
        entry = m_rows[at - 1];
    } else if (auto it = m_detached.find(std::string(text)); it != m_detached.end()) {
        entry = it->second.release();
        m_detached.erase(it);
    } else {
        auto fresh = std::make_unique<Entry>();
        fresh->text = text;
        entry = fresh.release();
    }
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), entry);
    ++entry->rowCount;
    return static_cast<int>(at);
}

void EntryList::DeleteRow(int index) {
    if (index < 0 || index >= GetRowCount()) {
        return;
    }
    Entry* entry = m_rows[static_cast<std::size_t>(index)];
    if (entry->rowCount == 1 && (entry->has[0] || entry->has[1])) {
        // Its pair outlives the row, as a map key that no row holds.
        m_detached.emplace(entry->text, std::unique_ptr<Entry>(nullptr));
    }
    m_rows.erase(m_rows.begin() + index);
    ReleaseRow(entry);
}

void EntryList::ReleaseRow(Entry* entry) {
    if (--entry->rowCount > 0) {
        return;
    }
    if (entry->has[0] || entry->has[1]) {
        m_detached[entry->text].reset(entry);  // the slot was made before the erase
    } else {
        delete entry;
    }
}

void EntryList::ForgetIfUnused(Entry* entry) {
    if (entry->rowCount == 0 && !entry->has[0] && !entry->has[1]) {
        m_detached.erase(entry->text);
    }
}

std::string& TextMap::operator[](std::string_view key) {
    auto& entry = m_owner.FindOrCreateEntry(key);
    entry.has[m_field] = true;
    return entry.values[m_field];
}

bool TextMap::RemoveKey(std::string_view key) {
    auto* entry = m_owner.FindEntry(key);
    if (entry == nullptr || !entry->has[m_field]) {
        return false;
    }
    entry->has[m_field] = false;
    entry->values[m_field].clear();
    m_owner.ForgetIfUnused(entry);
    return true;
}

bool TextMap::Contains(std::string_view key) const {
    const auto* entry = m_owner.FindEntry(key);
    return entry != nullptr && entry->has[m_field];
}

EntryList::Loader::Loader(EntryList& list) : m_list(list) {
    assert(list.m_rows.empty() && list.m_detached.empty());
}

EntryList::Loader::~Loader() {
    if (m_finished) {
        return;
    }
    for (Entry* entry : m_list.m_rows) {  // a load that failed leaves no rows
        delete entry;
    }
    m_list.m_rows.clear();
}

void EntryList::Loader::Add(std::string url, std::string userName, std::string password) {
    auto entry = std::make_unique<Entry>();
    entry->text = std::move(url);
    entry->values[0] = std::move(userName);
    entry->values[1] = std::move(password);
    entry->has[0] = entry->has[1] = true;
    entry->rowCount = static_cast<std::int32_t>(m_list.m_rows.size());  // its place, until Finish
    m_list.m_rows.push_back(entry.get());
    entry.release();
}

void EntryList::Loader::Finish() {
    m_finished = true;
    auto& rows = m_list.m_rows;
    std::vector<SortKey<Entry>> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keys[i].entry = rows[i];
    }
    SortByText(keys, m_list.m_collator);
    // Rows of one text share the pair of its last record, which sorts last among them.
    Entry* run = nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        FetchAhead(keys, i);
        Entry* entry = keys[i].entry;
        if (run != nullptr && entry->text == run->text) {
            std::swap(run->values, entry->values);
            std::swap(run->has, entry->has);
            delete entry;
            ++run->rowCount;
        } else {
            run = entry;
            run->rowCount = 1;
        }
        rows[i] = run;
    }
}

}  // namespace lv
