#include "store/merge/change_record.h"

namespace lv {

void ChangeRecord::Touch(const EntryList& list, std::string_view text) {
    if (!Touched(text)) {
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
