#pragma once
// What killed saves left beside the list: their temporary files, swept at the start, or the
// list itself where its name lost it.

#include <string>

namespace lv {

struct LeftoverNote {
    enum class Kind {
        none,
        putInPlace,  // the list's name held nothing: a whole leftover took its place
        kept,        // the list's name held nothing, and the leftover may not be whole
    };
    Kind kind = Kind::none;
    std::string path;  // kept: the leftover's new name, in full
};

// At the start, once any journal is settled. While path holds a list, the leftovers of its
// saves go, but for one that a save under way holds. While it holds nothing, the newest
// leftover whose name says it is whole takes its place; else each one that may not be whole
// is kept under a name that no start removes. Nothing else is ever removed.
LeftoverNote SettleLeftovers(const std::string& path);

}  // namespace lv
