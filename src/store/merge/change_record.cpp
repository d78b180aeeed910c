#include "store/merge/merge.h"

namespace lv {

TextVersion VersionOf(const EntryList& list, std::string_view text) {
    TextVersion version;
    const int first = list.FindRow(text);
    if (first == kNoRow) {
        return version;
    }
    const int count = list.GetRowCount();
    for (int i = first; i < count && list.RowText(i) == text; ++i) {
        ++version.rows;
    }
    version.userName = list.RowUserName(first);
    version.password = list.RowPassword(first);
    return version;
}

void ChangeRecord::Touch(const EntryList& list, std::string_view text) {
    if (!m_before.contains(std::string(text))) {
        m_before.emplace(std::string(text), VersionOf(list, text));
    }
}

void ChangeRecord::ForEach(
    const std::function<void(const std::string&, const TextVersion&)>& visit) const {
    for (const auto& [text, version] : m_before) {
        visit(text, version);
    }
}

}  // namespace lv
