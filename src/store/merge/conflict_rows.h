#pragma once
// The rows that keep a second version of a text beside its own, "a.com (conflict 2026-12-17
// 10:15)": their mark, their texts and the one order in which every merge numbers them.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/list/entry_list.h"
#include "store/merge/text_version.h"

namespace lv {

// The comment after a blank that marks the row of a conflict's second version, in local
// time: "(conflict 2026-12-17 10:15)".
std::string ConflictMark(std::time_t when);

// The text of the n-th conflict row of text: "a.com (conflict 2026-12-17 10:15)", and from the
// second on with its number inside the mark's parenthesis, "... 10:15 2)".
std::string ConflictText(const std::string& text, std::string_view mark, int n);

// Offers text's conflict row texts to stop, the first, the second and on, and returns the first
// that it stops at.
std::string FirstConflictText(const std::string& text, std::string_view mark,
                              const std::function<bool(const std::string&)>& stop);

// What a text holds in a list as a merge under way sees it, where the merge has not yet set in
// the list what it decided.
using VersionLookup = std::function<TextVersion(std::string_view)>;

// Where version goes as a conflict row of text in list: the first conflict row text, past those
// that skip names, that no row of list shows or that holds version's pair already.
std::string ConflictPlace(const EntryList& list, const std::string& text, std::string_view mark,
                          const TextVersion& version,
                          const std::function<bool(const std::string&)>& skip = nullptr);
// The same in the list as versionOf sees it.
std::string ConflictPlace(const VersionLookup& versionOf, const std::string& text,
                          std::string_view mark, const TextVersion& version,
                          const std::function<bool(const std::string&)>& skip = nullptr);

// The text that row keeps a second version of, for a row of any mark and number, "a.com" of
// "a.com (conflict 2026-12-17 10:15 2)"; none where row is no conflict row.
std::optional<std::string_view> ConflictRowOf(std::string_view row);

// The text that row stands for: row itself, less every conflict mark at its end.
std::string_view RootText(std::string_view row);

// A list's conflict rows by the text they stand for, so that a merge adds no pair that a text or
// any of its conflict rows, of any mark, holds already.
class HeldPairs {
public:
    // Looks once through list's rows.
    explicit HeldPairs(const EntryList& list);
    // Whether the text that text stands for, or any conflict row of it, holds version's pair
    // in list.
    bool Holds(const EntryList& list, std::string_view text, const TextVersion& version) const;
    // The same in the list as versionOf sees it.
    bool Holds(const VersionLookup& versionOf, std::string_view text,
               const TextVersion& version) const;
    // A text that the merge gave rows in list since.
    void Note(std::string_view text);

private:
    std::unordered_map<std::string, std::vector<std::string>> m_rows;
};

}  // namespace lv
