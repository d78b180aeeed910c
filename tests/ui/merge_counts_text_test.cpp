// The merge box's account of what the merge did: only what happened, counted in English.

#include <gtest/gtest.h>

#include "ui/merge_counts_text.h"

namespace lv::test {
namespace {

TEST(MergeCountsTextTest, SaysOnlyWhatHappenedInCorrectEnglish) {
    const struct {
        MergeCounts counts;
        const char* text;
    } cases[] = {
        {{1, 0, 0, 0, 0}, "\n\nThis window added 1 entry."},
        {{0, 0, 2, 0, 0}, "\n\nThis window removed 2 entries."},
        {{1, 1, 0, 0, 0}, "\n\nThis window added 1 entry and changed 1 entry."},
        {{3, 1, 2, 0, 0},
         "\n\nThis window added 3 entries, changed 1 entry and removed 2 entries."},
        // A change that met another is a conflict, and nothing else is said of it.
        {{0, 0, 0, 1, 0},
         "\n\n1 entry changed on both sides: each is kept as two rows, this window's with a mark "
         "after its address, such as \"(conflict 2026-12-18 10:15)\"."},
        {{0, 0, 1, 0, 2},
         "\n\nThis window removed 1 entry.\n2 entries deleted on one side and changed on the "
         "other: "
         "kept as changed."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MergeCountsText(c.counts), c.text);
    }
}

}  // namespace
}  // namespace lv::test
