#pragma once
// What one URL text holds in a list, read from its rows and set back: the merges' unit.

#include <string>
#include <string_view>

#include "store/list/entry_list.h"

namespace lv {

// What one URL text holds in a list: how many rows show it, and their pair. No rows, no entry.
struct TextVersion {
    int rows = 0;
    std::string userName;
    std::string password;
    bool operator==(const TextVersion&) const = default;
};

// Whether the two give one user name and password, however many rows each shows.
inline bool SamePair(const TextVersion& a, const TextVersion& b) {
    return a.userName == b.userName && a.password == b.password;
}

// How many rows from first on show the text of row first: the rows of one text are adjacent.
int RowsOfText(const EntryList& list, int first);

// What the text of row first holds in list.
TextVersion VersionAt(const EntryList& list, int first);

// What text holds in list: no rows where no row shows it.
TextVersion VersionOf(const EntryList& list, std::string_view text);

// Gives text as many rows in list as version has, and version's pair; with no rows, no pair
// either, as the window forgets the pair of a text that no row holds. Only InsertRow and
// DeleteRow move rows, so the list stays in their order.
void SetVersion(EntryList& list, const std::string& text, const TextVersion& version);

}  // namespace lv
