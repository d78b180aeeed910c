#pragma once
// What a merge did, for the box that tells the user.

namespace lv {

struct MergeCounts {
    int added = 0;      // entries that only this side had, or added
    int changed = 0;    // entries whose pair this side changed, the other not
    int removed = 0;    // entries this side deleted that the other left as they were
    int conflicts = 0;  // changed on both sides: kept as two rows
    int keptEdits = 0;  // deleted on one side and changed on the other: the changed one kept
    bool Any() const { return added || changed || removed || conflicts || keptEdits; }
};

}  // namespace lv
