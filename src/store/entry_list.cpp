#include "store/entry_list.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace lv {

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
    entry->rowCount = 1;
    m_list.m_rows.push_back(entry.get());
    entry.release();
}

void EntryList::Loader::Finish() {
    m_finished = true;
    auto& rows = m_list.m_rows;
    const Collator& collator = m_list.m_collator;
    // Sort by (order, file position): among records of one text the last is the one kept.
    struct Key {
        std::uint64_t prefix;
        std::uint32_t seq;
    };
    std::vector<Key> keys(rows.size());
    const bool usePrefix = collator.HasPrefixKey();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keys[i] = {usePrefix ? Collator::PrefixKey(rows[i]->text) : 0,
                   static_cast<std::uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.prefix != b.prefix) {
            return a.prefix < b.prefix;
        }
        const int c = collator.Compare(rows[a.seq]->text, rows[b.seq]->text);
        return c != 0 ? c < 0 : a.seq < b.seq;
    });
    std::vector<Entry*> sorted(rows.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        sorted[i] = rows[keys[i].seq];
    }
    std::vector<Key>().swap(keys);
    // Rows of one text share the pair of its last record.
    for (std::size_t begin = 0; begin < sorted.size();) {
        std::size_t end = begin + 1;
        while (end < sorted.size() && sorted[end]->text == sorted[begin]->text) {
            ++end;
        }
        Entry* last = sorted[end - 1];
        last->rowCount = static_cast<std::int32_t>(end - begin);
        for (std::size_t i = begin; i + 1 < end; ++i) {
            delete sorted[i];
            sorted[i] = last;
        }
        begin = end;
    }
    rows.swap(sorted);
}

}  // namespace lv
