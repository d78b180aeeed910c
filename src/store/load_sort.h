#pragma once
// The load's sort: the records of a file put in the collation's order in one go.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/collate.h"

namespace lv {

// A record as a load holds it until the sort is done: its three texts end to end behind it.
struct LoadedRecord {
    std::size_t urlLength;
    std::size_t userNameLength;
    std::size_t passwordLength;
    std::uint32_t place;  // in the file

    const char* Bytes() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view Url() const { return {Bytes(), urlLength}; }
    std::string_view UserName() const { return {Bytes() + urlLength, userNameLength}; }
    std::string_view Password() const {
        return {Bytes() + urlLength + userNameLength, passwordLength};
    }
};

// Puts records in the collation's order by URL; records of one URL stay in file order.
void SortLoaded(std::vector<const LoadedRecord*>& records, const Collator& collator);

}  // namespace lv
