#pragma once
// The texts that this window's Add, Edit and Delete changed since the file was read, for the
// exit's merge with another copy.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "store/list/entry_list.h"
#include "store/merge/text_version.h"

namespace lv {

// Each changed text as it was before its first change since the file was read. Grows with the
// changes, never with the list.
class ChangeRecord {
public:
    // Before a command changes text in list: keeps what it holds now, the first time only.
    void Touch(const EntryList& list, std::string_view text);
    bool Touched(std::string_view text) const { return m_before.contains(std::string(text)); }
    bool Empty() const { return m_before.empty(); }
    std::size_t Count() const { return m_before.size(); }
    void Clear() { m_before.clear(); }
    // Each changed text and what it held before.
    void ForEach(const std::function<void(const std::string&, const TextVersion&)>& visit) const;

private:
    std::unordered_map<std::string, TextVersion> m_before;
};

}  // namespace lv
