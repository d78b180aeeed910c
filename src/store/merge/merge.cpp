#include "store/merge/merge.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "store/merge/conflict_rows.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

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

}  // namespace

MergeCounts MergeChanges(const EntryList& mine, ChangeRecord& record, EntryList& theirs,
                         std::string_view mark) {
    struct Step {
        const std::string* text;
        const TextVersion* base;
        TextVersion mine;
        TextVersion theirs;  // before the merge
    };
    std::vector<Step> steps;
    steps.reserve(record.m_before.size());
    for (const auto& [text, base] : record.m_before) {
        steps.push_back({&text, &base, VersionOf(mine, text), VersionOf(theirs, text)});
    }
    // In text order: which conflict row gets which number does not hang on the map's order.
    std::sort(steps.begin(), steps.end(),
              [](const Step& a, const Step& b) { return *a.text < *b.text; });

    MergeCounts counts;
    std::vector<const Step*> conflicts;
    for (const Step& step : steps) {
        const TextVersion& base = *step.base;
        const TextVersion& m = step.mine;
        const TextVersion& x = step.theirs;
        if (x == base || x == m) {  // only this window changed it, or both alike
            if (m != base) {
                Count(base, m, counts);
            }
            if (x != m) {
                SetVersion(theirs, *step.text, m);
            }
        } else if (m == base) {
            // Only the other copy changed it: theirs stands.
        } else if (m.rows > 0 && x.rows > 0 && SamePair(m, x)) {
            // Both sides came to one pair and differ in rows alone: each side's rows count.
            TextVersion merged = x;
            merged.rows = std::max(1, x.rows + m.rows - base.rows);
            SetVersion(theirs, *step.text, merged);
            Count(base, m, counts);
        } else if (m.rows > 0 && x.rows > 0) {
            conflicts.push_back(&step);  // after the rest, so that its row meets the merged list
            ++counts.conflicts;
        } else {
            // Deleted on one side, changed on the other: the changed one stays.
            if (m.rows > 0) {
                SetVersion(theirs, *step.text, m);
            }
            ++counts.keptEdits;
        }
    }

    // From now on the record compares the merged list with theirs as it was read.
    std::unordered_map<std::string, TextVersion> rebased;
    for (const Step& step : steps) {
        rebased.emplace(*step.text, step.theirs);
    }
    std::unordered_set<std::string> used;
    for (const Step* step : conflicts) {
        TextVersion row = step->mine;
        row.rows = 1;
        std::string text = ConflictPlace(theirs, *step->text, mark, row,
                                         [&](const std::string& t) { return used.contains(t); });
        if (!theirs.HoldsRow(text)) {  // else this version is in the list already
            rebased.emplace(text, TextVersion{});
            SetVersion(theirs, text, row);
            used.insert(std::move(text));
        }
    }
    record.m_before.swap(rebased);
    return counts;
}

}  // namespace lv
