#include "store/entry_list.h"

#include <new>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <utility>

#include "store/os_file.h"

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

// Fetches the entry 32 places on with its loaded pair, and the text of the one 16 places on,
// so that a walk in row order overlaps its cache misses.
template <typename Entry>
void FetchAhead(Entry* const* entries, std::size_t count, std::size_t i) {
    if (i + 32 < count) {
        const char* entry = reinterpret_cast<const char*>(entries[i + 32]);
        Prefetch(entry);
        Prefetch(entry + 64);
        Prefetch(entry + 128);  // the end of a loaded pair behind it
    }
    if (i + 16 < count) {
        const std::string& text = entries[i + 16]->text;
        Prefetch(text.data());
        Prefetch(text.data() + text.size());
    }
}

std::uint32_t LengthAt(const char* at) {
    std::uint32_t length;
    std::memcpy(&length, at, sizeof length);
    return length;
}

// An entry with sixteen folded bytes of its text from some offset on.
template <typename Entry>
struct SortKey {
    std::uint64_t prefix[2];
    Entry* entry;
};

template <typename Entry>
void SetPrefix(SortKey<Entry>& key, std::size_t offset) {
    const std::string_view text = key.entry->text;
    const std::string_view rest = text.substr(std::min(offset, text.size()));
    key.prefix[0] = Collator::PrefixKey(rest);
    key.prefix[1] = Collator::PrefixKey(rest.substr(std::min<std::size_t>(8, rest.size())));
}

struct Run {
    std::size_t begin, end;
};

// The places of a list of runs, one after the other.
class RunCursor {
public:
    explicit RunCursor(const std::vector<Run>& runs)
        : m_runs(runs), m_pos(runs.empty() ? 0 : runs[0].begin) {}
    bool Valid() const { return m_run < m_runs.size(); }
    std::size_t operator*() const { return m_pos; }
    void Next() {
        if (++m_pos == m_runs[m_run].end && ++m_run < m_runs.size()) {
            m_pos = m_runs[m_run].begin;
        }
    }

private:
    const std::vector<Run>& m_runs;
    std::size_t m_run = 0;
    std::size_t m_pos;
};

// The next sixteen bytes for every key of the runs; two walks ahead fetch entries and texts.
template <typename Entry>
void SetPrefixes(SortKey<Entry>* keys, const std::vector<Run>& runs, std::size_t offset) {
    RunCursor entryAhead(runs), textAhead(runs), at(runs);
    for (int i = 0; i < 16 && entryAhead.Valid(); ++i, entryAhead.Next()) {
        Prefetch(keys[*entryAhead].entry);
    }
    for (int i = 0; i < 8 && textAhead.Valid(); ++i) {
        textAhead.Next();
    }
    for (; at.Valid(); at.Next()) {
        if (entryAhead.Valid()) {
            Prefetch(keys[*entryAhead].entry);
            Prefetch(reinterpret_cast<const char*>(keys[*entryAhead].entry) + sizeof(Entry) - 1);
            entryAhead.Next();
        }
        if (textAhead.Valid()) {
            Prefetch(keys[*textAhead].entry->text.data());
            textAhead.Next();
        }
        SetPrefix(keys[*at], offset);
    }
}

// Keys in order, records of one text in file order: the last record of a text keeps its
// entry for all their rows; the others get a rowCount of 0, for Finish to delete.
template <typename Entry>
void MergeEqualTexts(SortKey<Entry>* first, SortKey<Entry>* last) {
    for (SortKey<Entry>* group = first; group != last;) {
        SortKey<Entry>* end = group + 1;
        while (end != last && end->entry->text == group->entry->text) {
            ++end;
        }
        Entry* kept = (end - 1)->entry;
        kept->rowCount = static_cast<std::int32_t>(end - group);
        for (SortKey<Entry>* key = group; key + 1 != end; ++key) {
            key->entry->rowCount = 0;
            key->entry = kept;
        }
        group = end;
    }
}

// Keys whose texts are equal but for letter case: the full order.
template <typename Entry>
void SettleTies(SortKey<Entry>* first, SortKey<Entry>* last, const Collator& collator) {
    std::sort(first, last, [&collator](const SortKey<Entry>& a, const SortKey<Entry>& b) {
        const int c = collator.Compare(a.entry->text, b.entry->text);
        return c != 0 ? c < 0 : a.entry->place < b.entry->place;
    });
    MergeEqualTexts(first, last);
}

// The platform's sort keys, made once per text: a sort then compares bytes, not texts.
template <typename Entry>
void SortBySortKeys(SortKey<Entry>* first, SortKey<Entry>* last) {
    const std::size_t count = static_cast<std::size_t>(last - first);
    std::vector<std::string> sortKeys(count);
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        Collator::SortKey(first[i].entry->text, sortKeys[i]);
        order[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (const int c = sortKeys[a].compare(sortKeys[b]); c != 0) {
            return c < 0;
        }
        const Entry* x = first[a].entry;
        const Entry* y = first[b].entry;
        const int c = x->text.compare(y->text);
        return c != 0 ? c < 0 : x->place < y->place;
    });
    std::vector<std::string>().swap(sortKeys);
    std::vector<SortKey<Entry>> sorted(count);
    for (std::size_t i = 0; i < count; ++i) {
        sorted[i] = first[order[i]];
    }
    std::copy(sorted.begin(), sorted.end(), first);
    MergeEqualTexts(first, last);
}

// Sorts the keys by text. Sixteen folded bytes at a time: the first round reads the texts in
// load order, later rounds only those of keys that still tie.
template <typename Entry>
void SortByText(SortKey<Entry>* const keys, std::size_t count, const Collator& collator) {
    SortKey<Entry>* const base = keys;
    if (!collator.HasPrefixKey()) {
        if (collator.HasSortKey()) {
            SortBySortKeys(base, base + count);
        } else {
            SettleTies(base, base + count, collator);
        }
        return;
    }
    const auto less = [](const SortKey<Entry>& a, const SortKey<Entry>& b) {
        return a.prefix[0] != b.prefix[0] ? a.prefix[0] < b.prefix[0] : a.prefix[1] < b.prefix[1];
    };
    for (std::size_t i = 0; i < count; ++i) {
        SetPrefix(keys[i], 0);
    }
    std::vector<Run> runs{{0, count}}, next;
    for (std::size_t offset = 0; !runs.empty(); offset += 16) {
        if (offset > 0) {
            SetPrefixes(keys, runs, offset);
        }
        next.clear();
        for (const Run& run : runs) {
            std::sort(base + run.begin, base + run.end, less);
            for (std::size_t i = run.begin; i < run.end;) {
                std::size_t j = i + 1;
                while (j < run.end && !less(keys[i], keys[j])) {
                    ++j;
                }
                if (j - i > 1 && (keys[i].prefix[1] & 0xFF) == 0) {
                    SettleTies(base + i, base + j, collator);  // the texts end in these bytes
                } else if (j - i > 1) {
                    next.push_back({i, j});
                }
                i = j;
            }
        }
        runs.swap(next);
    }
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

void* EntryList::Entry::operator new(std::size_t size, EntryList& list, std::size_t extra) {
    const std::size_t need = (kEntryWord + size + extra + kEntryWord - 1) & ~(kEntryWord - 1);
    if (list.m_blocks.empty() || list.m_blockSize - list.m_blockUsed < need) {
        // Blocks grow to 16 MB, which the platform may back with large pages.
        const std::size_t grown =
            std::min<std::size_t>(std::max<std::size_t>(64 << 10, 2 * list.m_blockSize), 16 << 20);
        const std::size_t size = std::max(need, grown);
        list.m_blocks.reserve(list.m_blocks.size() + 1);
        list.m_blocks.emplace_back(new char[size]);
        os::AdviseLargeBlock(list.m_blocks.back().get(), size);
        list.m_blockSize = size;
        list.m_blockUsed = 0;
    }
    char* memory = list.m_blocks.back().get() + list.m_blockUsed;
    list.m_blockUsed += need;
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

bool EntryList::Has(const Entry& entry, int field) {
    return entry.loaded != nullptr || (entry.values && entry.values->has[field]);
}

std::string_view EntryList::View(const Entry& entry, int field) {
    if (entry.loaded != nullptr) {
        const std::uint32_t userLength = LengthAt(entry.loaded);
        const char* bytes = entry.loaded + 2 * sizeof(std::uint32_t);
        return field == 0 ? std::string_view(bytes, userLength)
                          : std::string_view(bytes + userLength, LengthAt(entry.loaded + 4));
    }
    if (entry.values && entry.values->has[field]) {
        return entry.values->text[field];
    }
    return {};
}

EntryList::Values& EntryList::Unpack(Entry& entry) {
    if (!entry.values) {
        auto values = std::make_unique<Values>();
        if (entry.loaded != nullptr) {
            values->text[0] = View(entry, 0);
            values->text[1] = View(entry, 1);
            values->has[0] = values->has[1] = true;
        }
        entry.values = std::move(values);
        entry.loaded = nullptr;
    }
    return *entry.values;
}

void EntryList::VisitRecords(RecordVisitor visit, void* context) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        FetchAhead(m_rows.data(), m_rows.size(), i);
        const Entry& entry = *m_rows[i];
        visit(context, entry.text, View(entry, 0), View(entry, 1));
    }
}

const std::string& EntryList::RowValue(int index, int field) const {
    static const std::string kEmpty;
    Entry* entry = m_rows.at(static_cast<std::size_t>(index));
    return Has(*entry, field) ? Unpack(*entry).text[field] : kEmpty;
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
        FetchAhead(m_rows.data(), last, i);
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
    values.has[m_field] = true;
    return values.text[m_field];
}

bool TextMap::RemoveKey(std::string_view key) {
    auto* entry = m_owner.FindEntry(key);
    if (entry == nullptr || !EntryList::Has(*entry, m_field)) {
        return false;
    }
    EntryList::Values& values = EntryList::Unpack(*entry);
    values.has[m_field] = false;
    values.text[m_field].clear();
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
    if (m_finished) {
        return;
    }
    for (Entry* entry : m_list.m_rows) {  // a load that failed leaves no rows
        delete entry;
    }
    m_list.m_rows.clear();
}

void EntryList::Loader::Add(std::string url, std::string_view userName, std::string_view password) {
    std::unique_ptr<Entry> entry;
    constexpr std::size_t kMaxLength = std::numeric_limits<std::uint32_t>::max();
    if (userName.size() <= kMaxLength && password.size() <= kMaxLength) {
        const std::size_t extra = 2 * sizeof(std::uint32_t) + userName.size() + password.size();
        entry.reset(new (m_list, extra) Entry);
        char* at = reinterpret_cast<char*>(entry.get()) + sizeof(Entry);
        const auto userLength = static_cast<std::uint32_t>(userName.size());
        const auto passwordLength = static_cast<std::uint32_t>(password.size());
        std::memcpy(at, &userLength, sizeof userLength);
        std::memcpy(at + 4, &passwordLength, sizeof passwordLength);
        std::memcpy(at + 8, userName.data(), userName.size());
        std::memcpy(at + 8 + userName.size(), password.data(), password.size());
        entry->loaded = at;
    } else {
        entry = std::make_unique<Entry>();
        Values& values = Unpack(*entry);
        values.text[0] = userName;
        values.text[1] = password;
        values.has[0] = values.has[1] = true;
    }
    entry->text = std::move(url);
    entry->rowCount = 1;
    entry->place = static_cast<std::uint32_t>(m_list.m_rows.size());
    m_list.m_rows.push_back(entry.get());
    entry.release();
}

void EntryList::Loader::Finish() {
    auto& rows = m_list.m_rows;
    const std::size_t count = rows.size();
    std::unique_ptr<SortKey<Entry>[]> keys(new SortKey<Entry>[count]);
    os::AdviseLargeBlock(keys.get(), count * sizeof(SortKey<Entry>));
    for (std::size_t i = 0; i < count; ++i) {
        keys[i].entry = rows[i];
    }
    SortByText(keys.get(), count, m_list.m_collator);
    m_finished = true;  // nothing fails from here on
    for (Entry* entry : rows) {
        if (entry->rowCount == 0) {
            delete entry;  // a later record of its text took its rows
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        rows[i] = keys[i].entry;
    }
}

}  // namespace lv
