#include "store/list/load_sort.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <memory>
#include <string>

#include "store/list/fetch_ahead.h"

namespace lv {
namespace {

// An entry, by its place before the sort, with sixteen bytes of its sort key: those from byte
// 16 * r in round r of the sort.
struct SortKey {
    std::uint32_t part[4];  // words, not two halves: 20 bytes a key, not 24 (peak of a load)
    std::uint32_t place;
};

// The collation, and the entries in file order while their keys are sorted.
struct Sorting {
    const Collator& collator;
    const RowVector& entries;
    bool ascii;  // every text is ASCII, and the collation has keys for that
    std::string_view Text(const SortKey& key) const { return entries[key.place]->Text(); }
};

bool IsAscii(std::string_view text) {
    std::uint64_t high = 0;  // the top bits of the bytes, eight at a time
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        high |= word;
    }
    for (; i < text.size(); ++i) {
        high |= static_cast<unsigned char>(text[i]);
    }
    return (high & 0x8080808080808080u) == 0;
}

std::uint32_t BigEndian(const unsigned char* bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

void NextPart(SortKey& key, const Sorting& sorting, std::uint64_t round) {
    unsigned char bytes[Collator::kKeyPart] = {};
    const std::size_t offset = round * Collator::kKeyPart;
    if (sorting.ascii) {
        sorting.collator.AsciiKeyPart(sorting.Text(key), offset, bytes);
    } else {
        sorting.collator.KeyPart(sorting.Text(key), offset, bytes);
    }
    for (int i = 0; i < 4; ++i) {
        key.part[i] = BigEndian(bytes + 4 * i);
    }
}

std::uint64_t Half(const SortKey& key, int i) {
    return std::uint64_t{key.part[2 * i]} << 32 | key.part[2 * i + 1];
}

bool PartLess(const SortKey& a, const SortKey& b) {
    const std::uint64_t a0 = Half(a, 0), b0 = Half(b, 0);
    return a0 != b0 ? a0 < b0 : Half(a, 1) < Half(b, 1);
}

unsigned KeyByte(const SortKey& key, unsigned byte) {
    return (key.part[byte / 4] >> (24 - 8 * (byte % 4))) & 0xFF;
}

// The keys by their sixteen bytes, from byte on, in place: a byte a pass, into 256 buckets.
// Speed: quicker than std::sort here; guarded by BM_Load; the Windows product runs it.
void RadixSort(SortKey* keys, std::size_t count, unsigned byte) {
    constexpr std::size_t kSmall = 48;  // fewer keys than this: a comparison sort is quicker
    for (; byte < Collator::kKeyPart; ++byte) {
        if (count < kSmall) {
            std::sort(keys, keys + count,
                      [](const SortKey& a, const SortKey& b) { return PartLess(a, b); });
            return;
        }
        std::size_t end[256] = {};
        for (std::size_t i = 0; i < count; ++i) {
            ++end[KeyByte(keys[i], byte)];
        }
        if (end[KeyByte(keys[0], byte)] == count) {
            continue;  // all alike in this byte: on to the next
        }
        std::size_t next[256];
        unsigned char open[256];  // the buckets that still hold keys of other buckets
        unsigned opened = 0;
        for (std::size_t b = 0, at = 0; b < 256; ++b) {
            next[b] = at;
            if (end[b] != 0) {
                open[opened++] = static_cast<unsigned char>(b);
            }
            at += end[b];
            end[b] = at;
        }
        // A sweep over each open bucket's unsorted keys swaps each into the next place of its
        // own bucket; what it gets back waits for the next sweep. The swaps of a sweep do not
        // wait on each other, as swapping along a cycle of keys does. Speed: guarded by BM_Load;
        // the Windows product runs it.
        while (opened > 1) {
            unsigned still = 0;
            for (unsigned k = 0; k < opened; ++k) {
                const unsigned b = open[k];
                for (std::size_t i = next[b], last = end[b]; i < last; ++i) {
                    std::swap(keys[i], keys[next[KeyByte(keys[i], byte)]++]);
                }
                if (next[b] != end[b]) {
                    open[still++] = static_cast<unsigned char>(b);
                }
            }
            opened = still;
        }
        for (std::size_t b = 0, at = 0; b < 256; ++b) {
            if (end[b] - at > 1) {
                RadixSort(keys + at, end[b] - at, byte + 1);
            }
            at = end[b];
        }
        return;
    }
}

// Records whose keys tell them no further apart: the full comparison, then file order.
void SettleTies(SortKey* first, SortKey* last, const Sorting& sorting) {
    std::sort(first, last, [&sorting](const SortKey& a, const SortKey& b) {
        const int c = sorting.collator.Compare(sorting.Text(a), sorting.Text(b));
        return c != 0 ? c < 0 : a.place < b.place;
    });
}

struct Run {
    std::size_t begin, end;
};

// Sixteen key bytes a round: the first round reads every record in file order, later rounds
// only those that still tie. Speed: key parts instead of a comparison per pair; sixteen bytes
// suit both C and full locales; guarded by BM_Load; the Windows product runs it.
void SortByKeyParts(SortKey* keys, std::size_t count, const Sorting& sorting) {
    for (std::size_t i = 0; i < count; ++i) {
        NextPart(keys[i], sorting, 0);
    }
    std::vector<Run> runs{{0, count}}, next;
    // Every key of a run that is still tied has had as many rounds as the others.
    for (std::uint64_t round = 0; !runs.empty(); ++round) {
        const bool first = round == 0;
        next.clear();
        for (const Run& run : runs) {
            if (!first) {
                for (std::size_t i = run.begin; i < run.end; ++i) {
                    // The entry's pointer a step before the entry, both across the ends of runs
                    // and further ahead. Speed: guarded by BM_Load; the Windows product runs it.
                    if (i + 4 * kFetchAhead < count) {
                        FetchLine(&sorting.entries[keys[i + 4 * kFetchAhead].place]);
                    }
                    if (i + 2 * kFetchAhead < count) {
                        FetchEntry(sorting.entries[keys[i + 2 * kFetchAhead].place]);
                    }
                    NextPart(keys[i], sorting, round);
                }
            }
            RadixSort(keys + run.begin, run.end - run.begin, 0);
            for (std::size_t i = run.begin; i < run.end;) {
                std::size_t j = i + 1;
                while (j < run.end && !PartLess(keys[i], keys[j])) {
                    ++j;
                }
                if (j - i > 1 && (keys[i].part[3] & 0xFF) == 0) {
                    SettleTies(keys + i, keys + j, sorting);  // the keys end in these bytes
                } else if (j - i > 1) {
                    next.push_back({i, j});
                }
                i = j;
            }
        }
        runs.swap(next);
    }
}

// One whole key per text, made once: the sort then compares bytes, not texts.
void SortByFullKeys(SortKey* keys, std::size_t count, const Sorting& sorting) {
    std::vector<std::string> sortKeys(count);
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        sorting.collator.SortKey(sorting.Text(keys[i]), sortKeys[i]);
        order[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (const int c = sortKeys[a].compare(sortKeys[b]); c != 0) {
            return c < 0;
        }
        const int c = sorting.Text(keys[a]).compare(sorting.Text(keys[b]));
        return c != 0 ? c < 0 : keys[a].place < keys[b].place;
    });
    std::vector<std::string>().swap(sortKeys);
    std::vector<SortKey> sorted(count);
    for (std::size_t i = 0; i < count; ++i) {
        sorted[i] = keys[order[i]];
    }
    std::copy(sorted.begin(), sorted.end(), keys);
}

// Sorts the keys in pages of their own, then makes the ranks of them in the same pages.
Ranks SortWith(const Sorting& sorting, std::size_t count, SortMethod method) {
    // Speed: in large pages, for fewer faults; guarded by BM_Load; Windows gets small pages.
    os::Pages memory(std::max<std::size_t>(count, 1) * sizeof(SortKey));
    auto* keys = reinterpret_cast<SortKey*>(memory.Data());
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = SortKey{};
        keys[i].place = static_cast<std::uint32_t>(i);
    }
    switch (method) {
        case SortMethod::keyParts:
            SortByKeyParts(keys, count, sorting);
            break;
        case SortMethod::fullKeys:
            SortByFullKeys(keys, count, sorting);
            break;
        case SortMethod::compare:
            SettleTies(keys, keys + count, sorting);
            break;
    }
    // The keys are done with: their memory takes the places by row in its first words (each
    // written behind the keys still to read), then the row of each place, which moves to the
    // front; the rest goes back. Speed: guarded by the peak of a load; the Windows product
    // runs it.
    char* bytes = memory.Data();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t place = keys[i].place;
        std::memcpy(bytes + 4 * i, &place, 4);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t place;
        std::memcpy(&place, bytes + 4 * i, 4);
        const auto row = static_cast<std::uint32_t>(i);
        std::memcpy(bytes + 4 * (count + place), &row, 4);
    }
    std::memmove(bytes, bytes + 4 * count, 4 * count);
    memory.Discard(4 * count, memory.Size());
    return Ranks(std::move(memory));
}

}  // namespace

Ranks SortLoaded(const RowVector& entries, const Collator& collator) {
    const std::size_t count = entries.size();
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw std::bad_alloc();  // more entries than the keys have places for
    }
    const bool ascii =
        collator.HasAsciiKeys() && std::all_of(entries.begin(), entries.end(),
                                               [](auto* entry) { return IsAscii(entry->Text()); });
    const Sorting sorting{collator, entries, ascii};
    return SortWith(sorting, count, collator.Method());
}

}  // namespace lv
