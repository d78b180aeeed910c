#pragma once
// The load's sort: the records of a file put in the collation's order in one go.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/collate.h"

namespace lv {

// A record's URL as a load holds it until the sort is done, its bytes right behind it.
struct LoadedRecord {
    const char* pair;  // where the load put the record's user name and password
    std::size_t urlLength;
    std::uint32_t place;  // in the file

    std::string_view Url() const { return {reinterpret_cast<const char*>(this + 1), urlLength}; }
};

// Asks for a record's memory ahead of its use: a walk in row order meets records in file order
// (load, 1 M, medians of five: LANG=C 681 -> 532 ms, en_US.UTF-8 1731 -> 1657 ms).
inline void FetchRecord(const LoadedRecord* record) {
#if defined(__GNUC__)
    __builtin_prefetch(record);
    __builtin_prefetch(reinterpret_cast<const char*>(record) + 64);
#else
    (void)record;
#endif
}
constexpr std::size_t kFetchAhead = 8;

// Puts records in the collation's order by URL; records of one URL stay in file order.
void SortLoaded(std::vector<const LoadedRecord*>& records, const Collator& collator);

}  // namespace lv
