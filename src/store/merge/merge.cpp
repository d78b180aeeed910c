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
    std::string_view text;  // the record's
    const TextVersion* base;
    TextVersion mine;
    TextVersion theirs;
};

// The merge under way: theirs as it becomes, what it did, and the conflicts whose rows wait.
struct Merge {
    EntryList& theirs;
    HeldPairs held;  // theirs' conflict rows, as the merge adds to them
    MergeCounts counts;
    std::vector<const Step*> conflicts;
};

// The record's texts in text order: which conflict row gets which number does not hang on the
// record's order.
std::vector<Step> StepsOf(const EntryList& mine, const ChangeRecord& record,
                          const EntryList& theirs) {
    std::vector<Step> steps;
    steps.reserve(record.Count());
    record.ForEach([&](std::string_view text, const TextVersion& base) {
        steps.push_back({text, &base, VersionOf(mine, text), VersionOf(theirs, text)});
    });
    std::sort(steps.begin(), steps.end(),
              [](const Step& a, const Step& b) { return a.text < b.text; });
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
        SetVersion(merge.theirs, std::string(step.text), step.mine);
        merge.held.Note(step.text);
    }
}

// Only the other copy changed it: theirs stands.
void KeepTheirs(const Step&, Merge&) {}

// The rows count of a text that both sides changed: each side's change where the other left
// the count alone; where both did, the rows each added, unless the pairs conflict and mine's
// rows live on as its conflict row.
int MergedRows(const Step& step, bool pairConflict) {
    const int base = step.base->rows, mine = step.mine.rows, theirs = step.theirs.rows;
    if (mine == base) {
        return theirs;
    }
    if (theirs == base || mine == theirs) {
        return mine;
    }
    return pairConflict ? theirs : std::max(1, theirs + mine - base);
}

// Whether side's pair differs from what the text held when the file was read.
bool PairChanged(const TextVersion& side, const TextVersion& base) {
    return base.rows == 0 || !SamePair(side, base);
}

// Changed on both sides, held on both: the rows count and the pair merge apart. Where both
// changed the pair differently, theirs stands and mine's row comes after the rest, to meet
// the merged list.
void MergeBoth(const Step& step, Merge& merge) {
    const bool mineChanged = PairChanged(step.mine, *step.base);
    const bool theirsChanged = PairChanged(step.theirs, *step.base);
    const bool conflict = mineChanged && theirsChanged && !SamePair(step.mine, step.theirs);
    TextVersion merged = mineChanged && !theirsChanged ? step.mine : step.theirs;
    merged.rows = MergedRows(step, conflict);
    if (merged != step.theirs) {
        SetVersion(merge.theirs, std::string(step.text), merged);
    }
    if (conflict) {
        merge.conflicts.push_back(&step);
        ++merge.counts.conflicts;
    } else {
        Count(*step.base, step.mine, merge.counts);
    }
}

// Deleted on one side, changed on the other: the changed one stays.
void KeepEdit(const Step& step, Merge& merge) {
    if (step.mine.rows > 0) {
        SetVersion(merge.theirs, std::string(step.text), step.mine);
        merge.held.Note(step.text);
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
    return MergeBoth;
}

// Mine gives theirs a conflict row that it lacks, with a pair that theirs holds already under
// the text it stands for or another of its rows: another merge of the same copy made it.
bool HeldAlready(const Step& step, const Merge& merge) {
    return step.theirs.rows == 0 && step.mine.rows > 0 && step.mine != *step.base &&
           ConflictRowOf(step.text) && merge.held.Holds(merge.theirs, step.text, step.mine);
}

// Each conflict's version of mine as one marked row in theirs, unless theirs holds it there
// already; rebased keeps what each new row's text held before.
void AddConflictRows(Merge& merge, std::string_view mark, ChangeRecord& rebased) {
    std::unordered_set<std::string> placed;
    for (const Step* step : merge.conflicts) {
        TextVersion row = step->mine;
        row.rows = 1;
        if (merge.held.Holds(merge.theirs, step->text, row)) {
            continue;
        }
        std::string place = ConflictPlace(merge.theirs, std::string(step->text), mark, row,
                                          [&](const std::string& t) { return placed.contains(t); });
        if (!merge.theirs.HoldsRow(place)) {
            rebased.Touch(merge.theirs, place);
            SetVersion(merge.theirs, place, row);
            merge.held.Note(place);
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
        rebased.Touch(theirs, step.text);
    }
    Merge merge{theirs, HeldPairs(theirs), {}, {}};
    for (const Step& step : steps) {
        if (!HeldAlready(step, merge)) {
            MergeOf(step)(step, merge);
        }
    }
    AddConflictRows(merge, mark, rebased);
    record = std::move(rebased);
    return merge.counts;
}

}  // namespace lv
