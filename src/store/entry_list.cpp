#include "store/entry_list.h"

#include <new>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <utility>

#include "store/load_sort.h"

namespace lv {
namespace {

std::uint32_t LengthAt(const char* at) {
    std::uint32_t length;
    std::memcpy(&length, at, sizeof length);
    return length;
}

}  // namespace

// The word in front of an entry: whether delete frees its memory.
constexpr std::size_t kEntryWord = 8;

void* EntryList::Entry::operator new(std::size_t size) {
    static_assert(alignof(Entry) <= kEntryWord);
    char* memory = static_cast<char*>(::operator new(kEntryWord + size));
    memory[0] = 1;
    return memory + kEntryWord;
}

void* EntryList::Entry::operator new(std::size_t size, EntryArena& arena) {
    char* memory = arena.Allocate(kEntryWord + size);
    memory[0] = 0;
    return memory + kEntryWord;
}

void EntryList::Entry::operator delete(void* entry) {
    char* memory = static_cast<char*>(entry) - kEntryWord;
    if (memory[0] != 0) {
        ::operator delete(memory);
    }
}

EntryList::EntryList(const Collator& collator) : m_collator(collator) {}

EntryList::~EntryList() { DeleteEntries(); }

// Before the arena goes, whatever the order of the members.
void EntryList::DeleteEntries() noexcept {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (i == 0 || m_rows[i] != m_rows[i - 1]) {
            delete m_rows[i];
        }
    }
    m_rows.clear();
    m_detached.clear();
}

void EntryList::GetRowText(int index, std::string& text) const {
    if (index >= 0 && index < GetRowCount()) {
        text = m_rows[static_cast<std::size_t>(index)]->text;
    }
}

const std::string& EntryList::RowText(int index) const {
    return m_rows.at(static_cast<std::size_t>(index))->text;
}

bool EntryList::Has(const Entry& entry, Field field) {
    return entry.loaded != nullptr || (entry.values && entry.values->Has(field));
}

std::string_view EntryList::View(const Entry& entry, Field field) {
    if (entry.loaded != nullptr) {
        const std::uint32_t userLength = LengthAt(entry.loaded);
        const char* bytes = entry.loaded + 2 * sizeof(std::uint32_t);
        return field == Field::userName
                   ? std::string_view(bytes, userLength)
                   : std::string_view(bytes + userLength, LengthAt(entry.loaded + 4));
    }
    if (entry.values && entry.values->Has(field)) {
        return (*entry.values)[field];
    }
    return {};
}

EntryList::Values& EntryList::Unpack(Entry& entry) {
    if (!entry.values) {
        auto values = std::make_unique<Values>();
        if (entry.loaded != nullptr) {
            (*values)[Field::userName] = View(entry, Field::userName);
            (*values)[Field::password] = View(entry, Field::password);
            values->Has(Field::userName) = values->Has(Field::password) = true;
        }
        entry.values = std::move(values);
        entry.loaded = nullptr;
    }
    return *entry.values;
}

void EntryList::VisitRecords(RecordVisitor visit, void* context) const {
    for (const Entry* entry : m_rows) {
        visit(context, entry->text, View(*entry, Field::userName), View(*entry, Field::password));
    }
}

std::string_view EntryList::RowValue(int index, Field field) const {
    return View(*m_rows.at(static_cast<std::size_t>(index)), field);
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

int EntryList::FirstRowWhere(int begin, int end,
                             const std::function<bool(const std::string&)>& test) const {
    const std::size_t count = m_rows.size();
    const std::size_t last = std::min(static_cast<std::size_t>(std::max(end, 0)), count);
    for (std::size_t i = static_cast<std::size_t>(std::max(begin, 0)); i < last; ++i) {
        if (test(m_rows[i]->text)) {
            return static_cast<int>(i);
        }
    }
    return kNoRow;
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
    auto it = m_detached.find(text);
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
    } else if (auto it = m_detached.find(text); it != m_detached.end()) {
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
    if (entry->rowCount == 1 && HasAny(*entry)) {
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
    if (HasAny(*entry)) {
        m_detached[entry->text].reset(entry);  // the slot was made before the erase
    } else {
        delete entry;
    }
}

void EntryList::ForgetIfUnused(Entry* entry) {
    if (entry->rowCount == 0 && !HasAny(*entry)) {
        m_detached.erase(entry->text);
    }
}

std::string& TextMap::operator[](std::string_view key) {
    EntryList::Values& values = EntryList::Unpack(m_owner.FindOrCreateEntry(key));
    values.Has(m_field) = true;
    return values[m_field];
}

bool TextMap::RemoveKey(std::string_view key) {
    auto* entry = m_owner.FindEntry(key);
    if (entry == nullptr || !EntryList::Has(*entry, m_field)) {
        return false;
    }
    EntryList::Values& values = EntryList::Unpack(*entry);
    values.Has(m_field) = false;
    values[m_field].clear();
    m_owner.ForgetIfUnused(entry);
    return true;
}

bool TextMap::Contains(std::string_view key) const {
    const auto* entry = m_owner.FindEntry(key);
    return entry != nullptr && EntryList::Has(*entry, m_field);
}

EntryList::Loader::Loader(EntryList& list) : m_list(list) {
    assert(list.m_rows.empty() && list.m_detached.empty());
}

EntryList::Loader::~Loader() {
    if (m_list.m_rows.empty()) {
        m_list.m_pairs = EntryArena();  // a load that failed leaves no rows and no pairs
    }
}

void EntryList::Loader::Add(std::string url, std::string_view userName, std::string_view password) {
    const auto place = static_cast<std::uint32_t>(m_records.size());
    char* pair = nullptr;
    constexpr std::size_t kMaxLength = std::numeric_limits<std::uint32_t>::max();
    if (userName.size() <= kMaxLength && password.size() <= kMaxLength) {
        pair =
            m_list.m_pairs.Allocate(2 * sizeof(std::uint32_t) + userName.size() + password.size());
        const auto userLength = static_cast<std::uint32_t>(userName.size());
        const auto passwordLength = static_cast<std::uint32_t>(password.size());
        std::memcpy(pair, &userLength, sizeof userLength);
        std::memcpy(pair + 4, &passwordLength, sizeof passwordLength);
        std::memcpy(pair + 8, userName.data(), userName.size());
        std::memcpy(pair + 8 + userName.size(), password.data(), password.size());
    } else {
        m_longPairs.emplace(place, std::pair{std::string(userName), std::string(password)});
    }
    char* memory = m_staged.Allocate(sizeof(LoadedRecord) + url.size());
    auto* record = new (memory) LoadedRecord{pair, url.size(), place};
    std::memcpy(memory + sizeof(LoadedRecord), url.data(), url.size());
    m_records.push_back(record);
}

// An entry for a sorted run of records of one text: the last of them gives the pair.
EntryList::Entry* EntryList::Loader::MakeEntry(const LoadedRecord& record, std::int32_t rows) {
    std::unique_ptr<Entry> entry(new (m_list.m_arena) Entry);
    if (record.pair != nullptr) {
        entry->loaded = record.pair;
    } else {
        auto& [userName, password] = m_longPairs.at(record.place);
        Values& values = Unpack(*entry);
        values[Field::userName] = std::move(userName);
        values[Field::password] = std::move(password);
        values.Has(Field::userName) = values.Has(Field::password) = true;
    }
    entry->text = record.Url();
    entry->rowCount = rows;
    return entry.release();
}

void EntryList::Loader::Finish() {
    SortLoaded(m_records, m_list.m_collator);
    // Entries made in row order sit in row order, and a fresh heap gives their texts in that
    // order too: a walk over the rows reads memory front to back (one Find over 1 M rows in
    // the Qt program, with the lower-casing in eight-byte steps: 459 -> 37 ms).
    auto& rows = m_list.m_rows;
    try {
        rows.reserve(m_records.size());
        for (std::size_t i = 0; i < m_records.size();) {
            if (i + kFetchAhead < m_records.size()) {
                FetchRecord(m_records[i + kFetchAhead]);
            }
            std::size_t end = i + 1;
            while (end < m_records.size() && m_records[end]->Url() == m_records[i]->Url()) {
                ++end;
            }
            Entry* entry = MakeEntry(*m_records[end - 1], static_cast<std::int32_t>(end - i));
            rows.insert(rows.end(), end - i, entry);
            i = end;
        }
    } catch (...) {
        m_list.DeleteEntries();
        m_list.m_arena = EntryArena();
        m_list.m_pairs = EntryArena();
        throw;
    }
    m_records = {};
    m_staged = EntryArena();
}

}  // namespace lv
