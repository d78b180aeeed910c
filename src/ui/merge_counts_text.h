#pragma once
// What the exit's merge did, in the words of its box: only what happened, counted in English.

#include <string>
#include <vector>

#include "store/merge/merge_counts.h"

namespace lv {

// "1 entry", "2 entries".
std::string Entries(int count);

// "a", "a and b", "a, b and c".
std::string Joined(const std::vector<std::string>& parts);

// A paragraph of a line for each kind of count that is not nought; empty for none.
std::string MergeCountsText(const MergeCounts& counts);

}  // namespace lv
