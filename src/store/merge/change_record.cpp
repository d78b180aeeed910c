#include "store/merge/change_record.h"

#include <algorithm>
#include <utility>

namespace lv {
namespace {

// A slot: the hash's top 16 bits, the block's index + 1 in the next 27 and the text's offset
// in its block in the low 21, so that 0 is free and most misses read no text.
constexpr unsigned kBlockShift = 21, kTagShift = 48;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kBlockShift) - 1,
                        kBlockMask = (std::uint64_t{1} << (kTagShift - kBlockShift)) - 1;
// A block holds as many bytes as those before it, from 64 KiB up to a large page, so that a
// few texts take little and many lie in large pages. Speed: in blocks of 64 KiB, the faults of
// small pages took 0.04 s of a 1 M-text copy merge; guarded by bench/run.sh's copy merge; the
// Windows product runs it in small pages.
constexpr std::size_t kFirstBlock = std::size_t{1} << 16, kLastBlock = os::kLargePage;
static_assert(kLastBlock <= kOffsetMask + 1);

// The hash's top 16 bits, of a 32-bit hash too; its low bits choose the slot.
std::uint64_t TagOf(std::size_t hash) { return hash >> (8 * sizeof hash - 16); }

std::uint64_t PlaceOf(std::size_t hash, std::size_t block, std::size_t offset) {
    return (TagOf(hash) << kTagShift) | (static_cast<std::uint64_t>(block + 1) << kBlockShift) |
           offset;
}

// Bytes that the length of a text of size takes.
std::size_t LengthBytes(std::size_t size) {
    std::size_t bytes = 1;
    while (size >>= 7) {
        ++bytes;
    }
    return bytes;
}

// The text that starts at bytes, after its length.
std::string_view Decode(const char* bytes) {
    std::size_t size = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*bytes++);
        size |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return {bytes, size};
        }
    }
}

template <typename Block>
void Encode(Block& block, std::string_view text) {
    std::size_t size = text.size();
    for (; size >= 0x80; size >>= 7) {
        block.push_back(static_cast<char>(0x80 | (size & 0x7F)));
    }
    block.push_back(static_cast<char>(size));
    block.insert(block.end(), text.begin(), text.end());
}

}  // namespace

std::string_view ChangeRecord::TextSet::TextAt(std::uint64_t place) const {
    const std::size_t block = ((place >> kBlockShift) & kBlockMask) - 1;
    return Decode(m_blocks[block].data() + (place & kOffsetMask));
}

// The slot that holds text, or the free one where it would go.
std::size_t ChangeRecord::TextSet::SlotOf(std::string_view text, std::size_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    const std::uint64_t tag = TagOf(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0 || ((slot >> kTagShift) == tag && TextAt(slot) == text)) {
            return i;
        }
    }
}

bool ChangeRecord::TextSet::Contains(std::string_view text) const {
    return m_count > 0 && m_slots[SlotOf(text, TextHash{}(text))] != 0;
}

void ChangeRecord::TextSet::Fetch(std::size_t hash) const {
    if (!m_slots.empty()) {
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    }
}

void ChangeRecord::TextSet::Insert(std::string_view text, std::size_t hash) {
    Reserve(1);
    const std::size_t slot = SlotOf(text, hash);
    if (m_slots[slot] != 0) {
        return;
    }
    const std::size_t need = LengthBytes(text.size()) + text.size();
    // Past a large page only a long text's own block, which holds no other.
    if (m_blocks.empty() ||
        m_blocks.back().size() + need > std::min(m_blocks.back().capacity(), kLastBlock)) {
        const std::size_t next = std::clamp(m_bytes, kFirstBlock, kLastBlock);
        m_blocks.emplace_back().reserve(std::max(need, next));  // a long text's block is its own
    }
    Block& block = m_blocks.back();
    m_bytes += need;
    m_slots[slot] = PlaceOf(hash, m_blocks.size() - 1, block.size());
    Encode(block, text);
    ++m_count;
}

// At most three in four slots are taken, so that a miss soon finds a free one.
void ChangeRecord::TextSet::Reserve(std::size_t more) {
    std::size_t slots = std::max<std::size_t>(16, m_slots.size());
    while ((m_count + more) * 4 > slots * 3) {
        slots *= 2;
    }
    if (slots != m_slots.size()) {
        Grow(slots);
    }
}

// The texts go into the larger table in the order they lie in their blocks.
// Speed: read in the table's order, the growth took 17 % of a 1 M-text copy merge; guarded by
// bench/run.sh's copy merge; the Windows product runs it.
void ChangeRecord::TextSet::Grow(std::size_t slots) {
    m_slots.assign(slots, 0);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const Block& block = m_blocks[b];
        for (std::size_t at = 0; at < block.size();) {
            const std::string_view text = Decode(block.data() + at);
            const std::size_t hash = TextHash{}(text);
            std::size_t i = hash & mask;
            while (m_slots[i] != 0) {
                i = (i + 1) & mask;
            }
            m_slots[i] = PlaceOf(hash, b, at);
            at = static_cast<std::size_t>(text.data() + text.size() - block.data());
        }
    }
}

void ChangeRecord::TextSet::ForEach(const std::function<void(std::string_view)>& visit) const {
    for (const Block& block : m_blocks) {
        for (std::size_t at = 0; at < block.size();) {
            const std::string_view text = Decode(block.data() + at);
            at = static_cast<std::size_t>(text.data() + text.size() - block.data());
            visit(text);
        }
    }
}

void ChangeRecord::Touch(const EntryList& list, std::string_view text) {
    if (!m_before.empty() && m_before.contains(text)) {
        return;
    }
    TextVersion before = VersionOf(list, text);
    if (before.rows == 0) {
        m_absent.Insert(text, TextHash{}(text));  // unless it is there already
    } else if (!m_absent.Contains(text)) {
        m_before.emplace(std::string(text), std::move(before));
    }
}

// Speed: each text's slot fetched while the 16 texts before it go in, as a look at a time the
// table's misses took 0.14 s of 1 M texts; guarded by bench/run.sh's copy merge; the Windows
// product runs it.
void ChangeRecord::TouchAbsent(std::span<const std::string_view> texts) {
    m_absent.Reserve(texts.size());
    constexpr std::size_t kAhead = 16;
    std::size_t hashes[kAhead];
    const auto fetch = [&](std::size_t i) {
        hashes[i % kAhead] = TextHash{}(texts[i]);
        m_absent.Fetch(hashes[i % kAhead]);
    };
    for (std::size_t i = 0; i < std::min(kAhead, texts.size()); ++i) {
        fetch(i);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t hash = hashes[i % kAhead];
        if (i + kAhead < texts.size()) {
            fetch(i + kAhead);
        }
        if (m_before.empty() || !m_before.contains(texts[i])) {
            m_absent.Insert(texts[i], hash);  // unless it is there already
        }
    }
}

void ChangeRecord::Clear() {
    m_absent = TextSet();
    m_before.clear();
}

void ChangeRecord::ForEach(
    const std::function<void(std::string_view, const TextVersion&)>& visit) const {
    static const TextVersion none;  // outlives the visit, as the versions of m_before do
    m_absent.ForEach([&](std::string_view text) { visit(text, none); });
    for (const auto& [text, version] : m_before) {
        visit(text, version);
    }
}

}  // namespace lv
