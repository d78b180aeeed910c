#include "store/load_sort.h"

#include <algorithm>
#include <memory>
#include <string>

namespace lv {
namespace {

// A record with sixteen bytes of its sort key, and where its key goes on.
struct SortKey {
    std::uint64_t part[2];
    std::uint32_t state[2];
    const LoadedRecord* record;
};

std::uint64_t BigEndian(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

void NextPart(SortKey& key, const Collator& collator) {
    unsigned char bytes[Collator::kKeyPart] = {};
    collator.NextKeyPart(key.record->Url(), key.state, bytes);
    key.part[0] = BigEndian(bytes);
    key.part[1] = BigEndian(bytes + 8);
}

bool PartLess(const SortKey& a, const SortKey& b) {
    return a.part[0] != b.part[0] ? a.part[0] < b.part[0] : a.part[1] < b.part[1];
}

bool PlaceLess(const LoadedRecord* a, const LoadedRecord* b) { return a->place < b->place; }

// Records whose keys tell them no further apart: the full comparison, then file order.
void SettleTies(SortKey* first, SortKey* last, const Collator& collator) {
    std::sort(first, last, [&collator](const SortKey& a, const SortKey& b) {
        const int c = collator.Compare(a.record->Url(), b.record->Url());
        return c != 0 ? c < 0 : PlaceLess(a.record, b.record);
    });
}

struct Run {
    std::size_t begin, end;
};

// Sixteen key bytes a round: the first round reads every record in file order, later rounds
// only those that still tie (load, 1 M, en_US.UTF-8: wcscoll per comparison 15453 ms -> ICU
// key parts 1508 ms; 24 bytes a round: 1424 ms there but LANG=C 520 -> 567 ms).
void SortByKeyParts(SortKey* keys, std::size_t count, const Collator& collator) {
    for (std::size_t i = 0; i < count; ++i) {
        NextPart(keys[i], collator);
    }
    std::vector<Run> runs{{0, count}}, next;
    for (bool first = true; !runs.empty(); first = false) {
        next.clear();
        for (const Run& run : runs) {
            if (!first) {
                for (std::size_t i = run.begin; i < run.end; ++i) {
                    if (i + kFetchAhead < run.end) {
                        FetchRecord(keys[i + kFetchAhead].record);
                    }
                    NextPart(keys[i], collator);
                }
            }
            std::sort(keys + run.begin, keys + run.end, PartLess);
            for (std::size_t i = run.begin; i < run.end;) {
                std::size_t j = i + 1;
                while (j < run.end && !PartLess(keys[i], keys[j])) {
                    ++j;
                }
                if (j - i > 1 && (keys[i].part[1] & 0xFF) == 0) {
                    SettleTies(keys + i, keys + j, collator);  // the keys end in these bytes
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
void SortByFullKeys(SortKey* keys, std::size_t count, const Collator& collator) {
    std::vector<std::string> sortKeys(count);
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        collator.SortKey(keys[i].record->Url(), sortKeys[i]);
        order[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (const int c = sortKeys[a].compare(sortKeys[b]); c != 0) {
            return c < 0;
        }
        const LoadedRecord* x = keys[a].record;
        const LoadedRecord* y = keys[b].record;
        const int c = x->Url().compare(y->Url());
        return c != 0 ? c < 0 : PlaceLess(x, y);
    });
    std::vector<std::string>().swap(sortKeys);
    std::vector<SortKey> sorted(count);
    for (std::size_t i = 0; i < count; ++i) {
        sorted[i] = keys[order[i]];
    }
    std::copy(sorted.begin(), sorted.end(), keys);
}

}  // namespace

void SortLoaded(std::vector<const LoadedRecord*>& records, const Collator& collator) {
    const std::size_t count = records.size();
    std::unique_ptr<SortKey[]> keys(new SortKey[count]);
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = SortKey{{0, 0}, {0, 0}, records[i]};
    }
    switch (collator.Method()) {
        case SortMethod::keyParts:
            SortByKeyParts(keys.get(), count, collator);
            break;
        case SortMethod::fullKeys:
            SortByFullKeys(keys.get(), count, collator);
            break;
        case SortMethod::compare:
            SettleTies(keys.get(), keys.get() + count, collator);
            break;
    }
    for (std::size_t i = 0; i < count; ++i) {
        records[i] = keys[i].record;
    }
}

}  // namespace lv
