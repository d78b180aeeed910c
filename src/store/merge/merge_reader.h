#pragma once
// The exit's merge with another copy read straight from its file, without its list in memory.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/file/store.h"
#include "store/list/entry_list.h"
#include "store/merge/change_record.h"
#include "store/merge/merge_counts.h"
#include "store/merge/text_version.h"

namespace lv {

// MergeChanges without the other copy's list in memory: its records, in row order as this
// program saves them, are compared with mine as they are read, and only the texts where they
// differ are kept. Then the merge is worked out on those alone, and applied to mine itself.
class MergeReader final : public RecordSink {
public:
    explicit MergeReader(const EntryList& mine) : m_mine(mine) {}
    void Add(std::string_view url, std::string_view userName, std::string_view password) override;
    std::string Finish() override;
    // As the load keeps them: each earlier account of a text whose last record gave another pair.
    std::vector<EarlierAccount> TakeEarlierAccounts() override { return std::move(m_earlier); }
    // Whether the records came in row order and differ from mine in few enough texts that
    // keeping those costs less than a list; if not, the merge needs the list (ReadStoreAgain).
    bool Compared() const { return m_compared; }

    // What makes mine the list that MergeChanges would leave in the other copy's: the texts to
    // set, and what the merge did. record is then as MergeChanges leaves it.
    struct Plan {
        std::vector<std::pair<std::string, TextVersion>> set;
        MergeCounts counts;
    };
    Plan MergeInto(ChangeRecord& record, std::string_view mark) const;

private:
    void EndRun();
    void KeepEarlierAccounts();
    void Differs(const std::string& text, const TextVersion& theirs);
    void GiveUp();
    TextVersion TheirsOf(const std::string& text) const;
    std::set<std::string> TextsInPlay(const ChangeRecord& record, std::string_view mark) const;

    const EntryList& m_mine;
    int m_cursor = 0;  // mine's first row not yet compared
    bool m_compared = true;
    bool m_inRun = false;
    std::string m_runText;  // the text of the records read last, and what they give
    TextVersion m_run;
    std::string m_addressWithTwoAccounts;
    std::vector<EarlierAccount> m_runEarlier;  // the run's pairs that a later record changed
    std::vector<EarlierAccount> m_earlier;
    std::map<std::string, TextVersion> m_differ;  // the other copy's, where it is not mine's
};

// Sets in list each text of plan as the plan gives it.
void ApplyPlan(EntryList& list, const MergeReader::Plan& plan);

}  // namespace lv
