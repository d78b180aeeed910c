#include "store/merge/merge.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "store/merge/conflict_rows.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

// One changed text: what it held when the file was read, and in each list before the merge.
struct Step {
    const std::string* text;
    const TextVersion* base;
    TextVersion mine;
    TextVersion theirs;
};

// The merge under way: theirs as it becomes, what it did, and the conflicts whose rows wait.
struct Merge {
    EntryList& theirs;
    MergeCounts counts;
    std::vector<const Step*> conflicts;
};

// The record's texts in text order: which conflict row gets which number does not hang on the
// record's order.
std::vector<Step> StepsOf(const EntryList& mine, const ChangeRecord& record,
                          const EntryList& theirs) {
    std::vector<Step> steps;
    steps.reserve(record.Count());
    record.ForEach([&](const std::string& text, const TextVersion& base) {
        steps.push_back({&text, &base, VersionOf(mine, text), VersionOf(theirs, text)});
    });
    std::sort(steps.begin(), steps.end(),
              [](const Step& a, const Step& b) { return *a.text < *b.text; });
    return steps;
}

// What this window did to a text, from before to now, for the box.
void Count(const TextVersion& before, const TextVersion& now, MergeCounts& counts) {
    if (before.rows == 0) {
        ++counts.added;
    } else if (now.rows == 0) {
        ++counts.removed;
    } else {
        ++counts.changed;
    }
}

// Only this window changed it, or both alike: mine goes into theirs.
void TakeMine(const Step& step, Merge& merge) {
    if (step.mine != *step.base) {
        Count(*step.base, step.mine, merge.counts);
    }
    if (step.theirs != step.mine) {
        SetVersion(merge.theirs, *step.text, step.mine);
    }
}

// Only the other copy changed it: theirs stands.
void KeepTheirs(const Step&, Merge&) {}

// Both sides came to one pair and differ in rows alone: each side's rows count.
void AddRows(const Step& step, Merge& merge) {
    TextVersion merged = step.theirs;
    merged.rows = std::max(1, step.theirs.rows + step.mine.rows - step.base->rows);
    SetVersion(merge.theirs, *step.text, merged);
    Count(*step.base, step.mine, merge.counts);
}

// Changed on both sides: theirs stands, and mine's row comes after the rest, to meet the
// merged list.
void KeepBoth(const Step& step, Merge& merge) {
    merge.conflicts.push_back(&step);
    ++merge.counts.conflicts;
}

// Deleted on one side, changed on the other: the changed one stays.
void KeepEdit(const Step& step, Merge& merge) {
    if (step.mine.rows > 0) {
        SetVersion(merge.theirs, *step.text, step.mine);
    }
    ++merge.counts.keptEdits;
}

using Apply = void (*)(const Step&, Merge&);

// Which side changed the text against what it held when the file was read decides its merge.
Apply MergeOf(const Step& step) {
    const TextVersion& base = *step.base;
    if (step.theirs == base || step.theirs == step.mine) {
        return TakeMine;
    }
    if (step.mine == base) {
        return KeepTheirs;
    }
    if (step.mine.rows == 0 || step.theirs.rows == 0) {
        return KeepEdit;
    }
    return SamePair(step.mine, step.theirs) ? AddRows : KeepBoth;
}

// Each conflict's version of mine as one marked row in theirs, unless theirs holds it there
// already; rebased keeps what each new row's text held before.
void AddConflictRows(Merge& merge, std::string_view mark, ChangeRecord& rebased) {
    std::unordered_set<std::string> placed;
    for (const Step* step : merge.conflicts) {
        TextVersion row = step->mine;
        row.rows = 1;
        std::string place = ConflictPlace(merge.theirs, *step->text, mark, row,
                                          [&](const std::string& t) { return placed.contains(t); });
        if (!merge.theirs.HoldsRow(place)) {
            rebased.Touch(merge.theirs, place);
            SetVersion(merge.theirs, place, row);
            placed.insert(std::move(place));
        }
    }
}

}  // namespace

MergeCounts MergeChanges(const EntryList& mine, ChangeRecord& record, EntryList& theirs,
                         std::string_view mark) {
    const std::vector<Step> steps = StepsOf(mine, record, theirs);
    // From now on the record compares the merged list with theirs as it was read.
    ChangeRecord rebased;
    for (const Step& step : steps) {
        rebased.Touch(theirs, *step.text);
    }
    Merge merge{theirs, {}, {}};
    for (const Step& step : steps) {
        MergeOf(step)(step, merge);
    }
    AddConflictRows(merge, mark, rebased);
    record = std::move(rebased);
    return merge.counts;
}

}  // namespace lv
