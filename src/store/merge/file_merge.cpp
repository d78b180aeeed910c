#include "store/merge/file_merge.h"

#include <utility>

#include "store/file/file_error.h"
#include "store/merge/merge.h"

namespace lv {

bool FileMerge::Read(const EntryList& mine, const ChangeRecord& changes, std::string_view mark) {
    m_changes = changes;
    try {
        return ReadMerged(mine, mark);
    } catch (const FileError&) {
        return false;
    }
}

bool FileMerge::ReadMerged(const EntryList& mine, std::string_view mark) {
    // A file in row order, as this program saves it, is compared with the window's list as it
    // is read: no second list of it at the exit's peak. Any other, or one that differs in much,
    // is loaded as a list.
    MergeReader reader(mine);
    if (!ReadStoreRecords(reader, m_file)) {
        return false;
    }
    if (reader.Compared()) {
        m_plan = reader.MergeInto(m_changes, mark);
        m_counts = m_plan->counts;
        return true;
    }
    if (!ReadStoreAgain(m_theirs, m_file)) {
        return false;
    }
    m_counts = MergeChanges(mine, m_changes, m_theirs, mark);
    return true;
}

void FileMerge::TakeInto(EntryList& mine, StoreFile& file, ChangeRecord& changes) {
    if (m_plan) {
        ApplyPlan(mine, *m_plan);
    } else {
        mine.Swap(m_theirs);
    }
    file = std::move(m_file);
    std::swap(changes, m_changes);
}

}  // namespace lv
