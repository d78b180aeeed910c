#include "ui/merge_counts_text.h"

#include <utility>
#include <vector>

#include "common/fill.h"
#include "ui/texts.h"

namespace lv {

std::string Entries(int count) {
    return count == 1 ? std::string(kOneEntry) : FillPercent1(kEntries, std::to_string(count));
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += i == 0 ? "" : (i + 1 == parts.size() ? kAnd : ", ");
        text += parts[i];
    }
    return text;
}

std::string MergeCountsText(const MergeCounts& counts) {
    static constexpr std::pair<int MergeCounts::*, const char*> kDone[] = {
        {&MergeCounts::added, kMergeAdded},
        {&MergeCounts::changed, kMergeChanged},
        {&MergeCounts::removed, kMergeRemoved},
    };
    std::vector<std::string> done;
    for (const auto& [count, text] : kDone) {
        if (counts.*count > 0) {
            done.push_back(FillPercent1(text, Entries(counts.*count)));
        }
    }
    std::vector<std::string> lines;
    if (!done.empty()) {
        lines.push_back(FillPercent1(kMergeDone, Joined(done)));
    }
    if (counts.conflicts > 0) {
        lines.push_back(FillPercent1(kMergeConflicts, Entries(counts.conflicts)));
    }
    if (counts.keptEdits > 0) {
        lines.push_back(FillPercent1(kMergeKeptEdits, Entries(counts.keptEdits)));
    }
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "\n\n" : "\n") + line;
    }
    return text;
}

}  // namespace lv
