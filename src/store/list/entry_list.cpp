#include "store/list/entry_list.h"

#include <new>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <utility>

#include "store/list/fetch_ahead.h"
#include "store/list/load_sort.h"

namespace lv {

void EntryList::EntryDelete::operator()(Entry* entry) const noexcept {
    entry->~Entry();
    ::operator delete(entry);
}

EntryList::OwnEntry EntryList::MakeEntry(std::string_view text) {
    void* memory = ::operator new(Entry::SizeFor(text.size(), 0, 0));
    OwnEntry entry(new (memory) Entry);
    entry->ownMemory = 1;
    entry->SetText(text);
    return entry;
}

EntryList::EntryList(const Collator& collator) : m_collator(&collator) {}

EntryList::~EntryList() { DeleteEntries(); }

void EntryList::Swap(EntryList& other) noexcept {
    // The maps name their owner, not its contents: they stay where they are.
    std::swap(m_collator, other.m_collator);
    std::swap(m_arena, other.m_arena);
    m_taken.swap(other.m_taken);
    m_rows.swap(other.m_rows);
    m_detached.swap(other.m_detached);
    m_values.swap(other.m_values);
}

void EntryList::Destroy(Entry* entry) noexcept {
    m_values.erase(entry);
    if (entry->ownMemory != 0) {
        EntryDelete{}(entry);
    }
}

// Before the arena goes, whatever the order of the members.
void EntryList::DeleteEntries() noexcept {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (i == 0 || m_rows[i] != m_rows[i - 1]) {
            Destroy(m_rows[i]);
        }
    }
    m_rows.clear();
    for (auto& [text, entry] : m_detached) {
        Destroy(entry);
    }
    m_detached.clear();
    m_values.clear();
}

void EntryList::GetRowText(int index, std::string& text) const {
    if (index >= 0 && index < GetRowCount()) {
        text = m_rows[static_cast<std::size_t>(index)]->Text();
    }
}

std::string_view EntryList::RowText(int index) const {
    return m_rows.at(static_cast<std::size_t>(index))->Text();
}

bool EntryList::Has(const Entry& entry, Field field) const {
    if (entry.loadedPair != 0) {
        return true;
    }
    auto it = m_values.find(&entry);
    return it != m_values.end() && it->second->Has(field);
}

std::string_view EntryList::View(const Entry& entry, Field field) const {
    if (entry.loadedPair != 0) {
        return entry.Pair(field);
    }
    auto it = m_values.find(&entry);
    if (it != m_values.end() && it->second->Has(field)) {
        return (*it->second)[field];
    }
    return {};
}

EntryList::Values& EntryList::Unpack(Entry& entry) {
    auto it = m_values.find(&entry);
    if (it != m_values.end()) {
        return *it->second;
    }
    auto values = entry.loadedPair != 0
                      ? Values::Of(entry.Pair(Field::userName), entry.Pair(Field::password))
                      : std::make_unique<Values>();
    Values& ref = *values;
    m_values.emplace(&entry, std::move(values));
    entry.loadedPair = 0;
    return ref;
}

EntryList::Entry* EntryList::Pack(std::string_view url, std::string_view userName,
                                  std::string_view password) {
    const bool packs =
        userName.size() <= Entry::kMaxPairLength && password.size() <= Entry::kMaxPairLength;
    char* memory =
        m_arena.Allocate(packs ? Entry::SizeFor(url.size(), userName.size(), password.size())
                               : Entry::SizeFor(url.size(), 0, 0));
    auto* entry = new (memory) Entry;
    char* bytes = entry->SetText(url);
    if (packs) {
        entry->loadedPair = 1;
        entry->pairLength[0] = static_cast<std::uint16_t>(userName.size());
        entry->pairLength[1] = static_cast<std::uint16_t>(password.size());
        // A copy, not memcpy: an empty view may hold no pointer at all.
        std::copy(userName.begin(), userName.end(), bytes);
        std::copy(password.begin(), password.end(), bytes + userName.size());
    } else {
        m_values.emplace(entry, Values::Of(userName, password));
    }
    return entry;
}

void EntryList::VisitRecords(RecordVisitor visit, void* context) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (i + kFetchAhead < m_rows.size()) {
            FetchEntry(m_rows[i + kFetchAhead]);
        }
        const Entry& entry = *m_rows[i];
        visit(context, entry.Text(), View(entry, Field::userName), View(entry, Field::password));
    }
}

std::string_view EntryList::RowValue(int index, Field field) const {
    return View(*m_rows.at(static_cast<std::size_t>(index)), field);
}

std::size_t EntryList::LowerBound(std::string_view text) const {
    auto it = std::lower_bound(
        m_rows.begin(), m_rows.end(), text,
        [this](const Entry* e, std::string_view t) { return m_collator->Less(e->Text(), t); });
    return static_cast<std::size_t>(it - m_rows.begin());
}

std::size_t EntryList::UpperBound(std::string_view text) const {
    auto it = std::upper_bound(
        m_rows.begin(), m_rows.end(), text,
        [this](std::string_view t, const Entry* e) { return m_collator->Less(t, e->Text()); });
    return static_cast<std::size_t>(it - m_rows.begin());
}

int EntryList::FirstRowWhere(int begin, int end,
                             const std::function<bool(std::string_view)>& test) const {
    const std::size_t count = m_rows.size();
    const std::size_t last = std::min(static_cast<std::size_t>(std::max(end, 0)), count);
    for (std::size_t i = static_cast<std::size_t>(std::max(begin, 0)); i < last; ++i) {
        if (i + kFetchAhead < last) {
            FetchEntry(m_rows[i + kFetchAhead]);
        }
        if (test(m_rows[i]->Text())) {
            return static_cast<int>(i);
        }
    }
    return kNoRow;
}

int EntryList::FindRow(std::string_view text) const {
    // Only identical bytes compare equal, so a row of this text sits at the lower bound.
    const std::size_t i = LowerBound(text);
    return i < m_rows.size() && m_rows[i]->Text() == text ? static_cast<int>(i) : kNoRow;
}

EntryList::Entry* EntryList::FindEntry(std::string_view text) const {
    const int row = FindRow(text);
    if (row != kNoRow) {
        return m_rows[static_cast<std::size_t>(row)];
    }
    auto it = m_detached.find(text);
    return it == m_detached.end() ? nullptr : it->second;
}

EntryList::Entry& EntryList::FindOrCreateEntry(std::string_view text) {
    if (Entry* e = FindEntry(text)) {
        return *e;
    }
    OwnEntry entry = MakeEntry(text);
    m_detached.emplace(entry->Text(), entry.get());
    return *entry.release();
}

int EntryList::InsertRow(std::string_view text) {
    const std::size_t at = UpperBound(text);
    if (m_rows.size() == m_rows.capacity()) {
        // Grown ahead, doubling: nothing may fail once an entry has moved into the rows.
        m_rows.reserve(std::max<std::size_t>(16, m_rows.capacity() * 2));
    }
    Entry* entry = nullptr;
    OwnEntry fresh;
    if (at > 0 && m_rows[at - 1]->Text() == text) {
        entry = m_rows[at - 1];
    } else if (auto it = m_detached.find(text); it != m_detached.end()) {
        entry = it->second;
        m_detached.erase(it);
    } else {
        fresh = MakeEntry(text);
        entry = fresh.get();
    }
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), entry);
    fresh.release();
    return static_cast<int>(at);
}

namespace {

// Where each row of a run in row order goes among rows, another such run with no text in both:
// how many of rows come before it, found from the back, each search in steps of twice the length
// from the last one's place, then a binary search within the last step. Only this compares: a
// comparison may fail, and nothing has moved yet.
// Speed: a linear merge compared half of 1 M copy's rows with a list's one row; guarded by
// bench/run.sh's copy merge; the Windows product runs it.
template <typename Less>
std::vector<std::size_t> PlacesAmong(const RowVector& rows, const RowVector& run,
                                     const Less& less) {
    std::vector<std::size_t> places(run.size());
    const auto begin = rows.begin();
    auto end = rows.end();
    for (std::size_t i = run.size(); i-- > 0;) {
        auto low = end, high = end;
        for (std::ptrdiff_t step = 1; low != begin && less(run[i], *(low - 1)); step *= 2) {
            high = low - 1;
            low = high - begin > step ? high - step : begin;
        }
        end = std::upper_bound(low, high, run[i], less);
        places[i] = static_cast<std::size_t>(end - begin);
    }
    return places;
}

// The run put into rows at its places, in rows' room for it: from the back, so that each of
// rows moves once. Speed: a merge into a vector of their own took 0.01 s and 8 MB more of 1 M
// copy's texts; guarded by bench/run.sh's copy merge; the Windows product runs it.
void MergeAt(RowVector& rows, const RowVector& run,
             const std::vector<std::size_t>& places) noexcept {
    const std::size_t own = rows.size();
    rows.resize(own + run.size());                               // within the room: no allocation
    auto end = rows.begin() + static_cast<std::ptrdiff_t>(own);  // of rows' own run
    auto out = rows.end();
    for (std::size_t i = run.size(); i-- > 0;) {
        const auto to = rows.begin() + static_cast<std::ptrdiff_t>(places[i]);
        out = std::move_backward(to, end, out);
        *--out = run[i];
        end = to;
    }
}

}  // namespace

void EntryList::AddTexts(const std::function<bool(NewText&)>& next) { AddNewTexts(next, nullptr); }

void EntryList::AddTexts(EntryList&& from, const std::function<bool(NewText&)>& next) {
    assert(&from != this);
    AddNewTexts(next, &from);
}

void EntryList::AddNewTexts(const std::function<bool(NewText&)>& next, EntryList* from) {
    // Speed: a text at a time, each a search and a shift of the rows, took 10 s for 1 M texts of a
    // copy into a list of one; guarded by bench/run.sh's copy merge; the Windows product runs it.
    RowVector fresh;
    try {
        // From's rows whose entries move over.
        std::vector<bool> taken(from != nullptr ? from->m_rows.size() : 0);
        std::size_t takenPairs = 0;  // of those, the pairs that from's maps hold
        const auto less = [this](const Entry* a, const Entry* b) {
            return m_collator->Less(a->Text(), b->Text());
        };
        // Room ahead for as many texts as from holds and for this list's rows, which join them.
        // Speed: grown as they went, the rows of 1 M texts of a copy moved to fresh pages three
        // times; guarded by bench/run.sh's copy merge; the Windows product runs it.
        if (from != nullptr) {
            fresh.reserve(from->m_rows.size() + m_rows.size());
        }
        // From's rows in their order need no look where from sorts as this list does.
        // Speed: the look took about 0.1 s of 1 M texts' copy merge; guarded by bench/run.sh's copy
        // merge; the Windows product runs it.
        const bool sameOrder = from != nullptr && from->m_collator == m_collator;
        bool sorted = true;
        int previousRow = kNoRow;  // of from, where the text before was from's
        NewText text;
        while (next(text)) {
            const auto rows = static_cast<std::size_t>(std::max(text.rows, 1));
            if (fresh.capacity() - fresh.size() < rows) {
                fresh.reserve(std::max(fresh.size() + rows, 2 * fresh.capacity()));
            }
            Entry* entry = nullptr;
            if (from != nullptr && text.fromRow != kNoRow) {
                const auto row = static_cast<std::size_t>(text.fromRow);
                entry = from->m_rows.at(row);
                for (std::size_t r = row; r < std::min(row + rows, taken.size()); ++r) {
                    taken[r] = true;
                }
                takenPairs += !from->m_values.empty() && from->m_values.contains(entry) ? 1 : 0;
            } else {
                entry = Pack(text.text, text.userName, text.password);
            }
            const int row = from != nullptr ? text.fromRow : kNoRow;
            if (sorted && !fresh.empty() &&
                !(sameOrder && row != kNoRow && previousRow != kNoRow && row > previousRow)) {
                sorted = !less(entry, fresh.back());
            }
            previousRow = row;
            fresh.insert(fresh.end(), rows, entry);
            text = NewText();
        }
        if (!sorted) {
            std::stable_sort(fresh.begin(), fresh.end(), less);
        }
        // The places of the list's rows and room ahead, so that nothing from here on can fail.
        const std::vector<std::size_t> places = PlacesAmong(fresh, m_rows, less);
        fresh.reserve(fresh.size() + m_rows.size());
        if (from != nullptr) {
            m_values.reserve(m_values.size() + takenPairs);
            m_taken.reserve(m_taken.size() + 1 + from->m_taken.size());
            TakeOver(*from, taken);
        }
        ForgetDetached(fresh);
        // The list's rows go in among the new ones; the list takes the lot.
        MergeAt(fresh, m_rows, places);
        m_rows.swap(fresh);
    } catch (...) {
        // The new entries stay in the arena unused until the list goes; their pairs go now. From's
        // are still from's.
        for (const Entry* entry : fresh) {
            m_values.erase(entry);
        }
        throw;
    }
}

// The entries of from's rows that are taken, with their pairs and the memory they lie in; the
// rest of from goes.
void EntryList::TakeOver(EntryList& from, const std::vector<bool>& taken) noexcept {
    bool any = false;
    for (std::size_t i = 0, count = from.m_rows.size(); i < count;) {
        Entry* entry = from.m_rows[i];
        bool mine = false;  // rows of one entry are adjacent
        for (; i < count && from.m_rows[i] == entry; ++i) {
            mine = mine || taken[i];
        }
        if (!mine) {
            from.Destroy(entry);
        } else if (from.m_values.empty()) {
            // Speed: the look for a pair that no map holds took 0.02 s of 1 M texts' copy merge;
            // guarded by bench/run.sh's copy merge; the Windows product runs it.
        } else if (auto node = from.m_values.extract(entry)) {
            m_values.insert(std::move(node));
        }
        any = any || mine;
    }
    from.m_rows = {};
    for (auto& [text, entry] : from.m_detached) {
        from.Destroy(entry);
    }
    from.m_detached.clear();
    from.m_values.clear();
    if (any) {
        m_taken.push_back(std::move(from.m_arena));
        for (EntryArena& arena : from.m_taken) {
            m_taken.push_back(std::move(arena));
        }
    }
    from.m_arena = EntryArena();
    from.m_taken.clear();
}

// The pairs that the maps held for texts that rows now show with pairs of their own.
void EntryList::ForgetDetached(const RowVector& rows) noexcept {
    for (std::size_t i = 0; i < rows.size() && !m_detached.empty(); ++i) {
        if (i > 0 && rows[i] == rows[i - 1]) {
            continue;
        }
        if (auto it = m_detached.find(rows[i]->Text()); it != m_detached.end()) {
            Entry* gone = it->second;
            m_detached.erase(it);
            Destroy(gone);
        }
    }
}

void EntryList::DeleteRow(int index) {
    if (index < 0 || index >= GetRowCount()) {
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    Entry* entry = m_rows[at];
    // Rows of one text are adjacent: the entry's last row has no neighbour of its entry.
    const bool last = (at == 0 || m_rows[at - 1] != entry) &&
                      (at + 1 == m_rows.size() || m_rows[at + 1] != entry);
    if (last && HasAny(*entry)) {
        // Its pair outlives the row, as a map key that no row holds.
        m_detached.emplace(entry->Text(), entry);
    }
    m_rows.erase(m_rows.begin() + index);
    if (last && !HasAny(*entry)) {
        Destroy(entry);
    }
}

void EntryList::ForgetIfUnused(Entry* entry) {
    auto it = m_detached.find(entry->Text());
    if (it != m_detached.end() && it->second == entry && !HasAny(*entry)) {
        m_detached.erase(it);
        Destroy(entry);
    }
}

std::string& TextMap::operator[](std::string_view key) {
    EntryList::Values& values = m_owner.Unpack(m_owner.FindOrCreateEntry(key));
    values.Has(m_field) = true;
    return values[m_field];
}

bool TextMap::RemoveKey(std::string_view key) {
    auto* entry = m_owner.FindEntry(key);
    if (entry == nullptr || !m_owner.Has(*entry, m_field)) {
        return false;
    }
    EntryList::Values& values = m_owner.Unpack(*entry);
    values.Has(m_field) = false;
    values[m_field].clear();
    m_owner.ForgetIfUnused(entry);
    return true;
}

bool TextMap::Contains(std::string_view key) const {
    const auto* entry = m_owner.FindEntry(key);
    return entry != nullptr && m_owner.Has(*entry, m_field);
}

EntryList::Loader::Loader(EntryList& list) : m_list(list) {
    assert(list.m_rows.empty() && list.m_detached.empty());
}

EntryList::Loader::~Loader() {
    if (!m_finished) {
        // A load that failed leaves no rows and no pairs.
        m_list.m_rows = {};
        m_list.m_values.clear();
        m_list.m_arena = EntryArena();
    }
}

void EntryList::Loader::Add(std::string_view url, std::string_view userName,
                            std::string_view password) {
    auto& rows = m_list.m_rows;
    if (rows.size() == rows.capacity()) {
        rows.reserve(std::max<std::size_t>(1024, rows.capacity() * 2));
    }
    rows.push_back(m_list.Pack(url, userName, password));
}

// Moves an entry's bytes to the end of an arena; a pair that the maps hold goes with it.
void EntryList::Loader::Move(PackedEntry*& entry, EntryArena& to) {
    const std::size_t size = entry->Size();
    char* memory = to.Allocate(size);
    std::memcpy(memory, entry, size);
    auto* moved = reinterpret_cast<Entry*>(memory);
    if (moved->loadedPair == 0) {
        auto node = m_list.m_values.extract(entry);
        if (node) {
            node.key() = moved;
            m_list.m_values.insert(std::move(node));
        }
    }
    entry = moved;
}

void EntryList::Loader::Finish() {
    // A file this program saved is in row order already, and so are its entries in memory. In a
    // file out of order the look ends at its first such pair. Speed: no sort for such a file;
    // guarded by bench/run.sh's load of the file as saved; the Windows product runs it.
    if (!InRowOrder()) {
        const Ranks ranks = SortLoaded(m_list.m_rows, *m_list.m_collator);
        LayOut(ranks);
    }
    ShareRepeatedTexts();
    m_finished = true;
}

bool EntryList::Loader::InRowOrder() const {
    const auto& rows = m_list.m_rows;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (m_list.m_collator->Compare(rows[i - 1]->Text(), rows[i]->Text()) > 0) {
            return false;
        }
    }
    return true;
}

void EntryList::Loader::LayOut(const Ranks& ranks) {
    auto& rows = m_list.m_rows;
    // The entries are laid out in row order, so that a walk over the rows reads memory front to
    // back (speed: guarded by BM_FindText; the Windows product runs it). No second copy of them
    // lives at once: a walk in file order puts each into the bucket of its stretch of rows and
    // gives each chunk back once read, then each bucket in turn goes to the list in row order,
    // each time into the chunks just given back.
    const std::shared_ptr<ChunkPool> pool = m_list.m_arena.Pool();
    const std::size_t count = rows.size();
    // Up to 64 buckets of a power of two rows, at least 16 K, so that a shift finds a row's.
    unsigned shift = 14;
    while ((count >> shift) >= 64) {
        ++shift;
    }
    const std::size_t buckets =
        std::max<std::size_t>(1, (count + (std::size_t{1} << shift) - 1) >> shift);
    std::vector<EntryArena> staged;
    staged.reserve(buckets);
    for (std::size_t b = 0; b < buckets; ++b) {
        staged.emplace_back(pool);
    }
    // The rows of each bucket's entries in the order they went in: a bucket's rows are then set
    // while its stretch of them is in the cache, not all over the rows as the entries move.
    // Speed: guarded by BM_Load; the Windows product runs it.
    os::Pages bucketRows(std::max<std::size_t>(count, 1) * sizeof(std::uint32_t));
    auto* const rowsIn = reinterpret_cast<std::uint32_t*>(bucketRows.Data());
    std::vector<std::size_t> filled(buckets);
    for (std::size_t b = 0; b < buckets; ++b) {
        filled[b] = b << shift;
    }
    std::size_t place = 0;
    m_list.m_arena.Drain([&](Entry* entry) {
        const std::uint32_t row = ranks[place++];
        const std::size_t b = row >> shift;
        Move(entry, staged[b]);
        rowsIn[filled[b]++] = row;
    });
    m_list.m_arena = EntryArena(pool);
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::size_t first = b << shift,
                          last = std::min(count, first + (std::size_t{1} << shift));
        std::size_t in = first;
        staged[b].ForEach([&](Entry* entry) { rows[rowsIn[in++]] = entry; });
        for (std::size_t row = first; row < last; ++row) {
            // Speed: fetched ahead; guarded by BM_Load; the Windows product runs it.
            if (row + kFetchAhead < last) {
                FetchEntry(rows[row + kFetchAhead]);
            }
            Move(rows[row], m_list.m_arena);
        }
        staged[b] = EntryArena(pool);
    }
    pool->DiscardFree();
}

bool EntryList::Loader::SamePair(const Entry& a, const Entry& b) const {
    return m_list.View(a, Field::userName) == m_list.View(b, Field::userName) &&
           m_list.View(a, Field::password) == m_list.View(b, Field::password);
}

// Rows of one text share the entry of the last of them in the file, which the sort put last.
void EntryList::Loader::ShareRepeatedTexts() {
    auto& rows = m_list.m_rows;
    const std::size_t count = rows.size();
    for (std::size_t i = 0; i < count;) {
        std::size_t end = i + 1;
        while (end < count && rows[end]->Text() == rows[i]->Text()) {
            ++end;
        }
        for (std::size_t k = i; k + 1 < end; ++k) {
            KeepIfEarlierAccount(*rows[k], *rows[end - 1]);
            m_list.m_values.erase(rows[k]);
            rows[k] = rows[end - 1];
        }
        i = end;
    }
}

// Before the earlier entry's pair goes: a copy of it where it differs from the last record's.
void EntryList::Loader::KeepIfEarlierAccount(const Entry& earlier, const Entry& last) {
    if (SamePair(earlier, last)) {
        return;
    }
    if (m_addressWithTwoAccounts.empty()) {
        m_addressWithTwoAccounts = earlier.Text();
    }
    EarlierAccount account{std::string(earlier.Text()),
                           std::string(m_list.View(earlier, Field::userName)),
                           std::string(m_list.View(earlier, Field::password))};
    if (m_earlier.empty() || m_earlier.back() != account) {
        m_earlier.push_back(std::move(account));
    }
}

}  // namespace lv
