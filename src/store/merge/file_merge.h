#pragma once
// The exit's merge after another copy saved, or after a load that failed: this window's changes
// merged into the store file as it is now. The window's list takes the result only once the
// user does.

#include <optional>
#include <string_view>

#include "store/file/store.h"
#include "store/list/entry_list.h"
#include "store/merge/change_record.h"
#include "store/merge/merge_counts.h"
#include "store/merge/merge_reader.h"

namespace lv {

class FileMerge {
public:
    // Reads the store file as it is now and merges into its list what changes holds of mine,
    // rows marked with mark where both sides changed a text. False, with nothing merged, where
    // there is no file or none that reads: the exit goes its other way, and says why there.
    bool Read(const EntryList& mine, const ChangeRecord& changes, std::string_view mark);
    // What the merge did; none: the window's changes came to nothing to keep.
    const MergeCounts& Counts() const { return m_counts; }
    // After a Read: mine becomes the merged list, file the file as read, and changes what mine
    // then changed against it. A failure may leave mine part-way, and the rest as it was.
    void TakeInto(EntryList& mine, StoreFile& file, ChangeRecord& changes);

private:
    bool ReadMerged(const EntryList& mine, std::string_view mark);

    ChangeRecord m_changes;  // the window's own only once it takes the merge
    StoreFile m_file;
    std::optional<MergeReader::Plan> m_plan;  // a file compared as it was read
    EntryList m_theirs;                       // else the file's list, merged
    MergeCounts m_counts;
};

}  // namespace lv
