#include "store/merge/merge_reader.h"

#include <functional>
#include <set>

#include "store/merge/conflict_rows.h"
#include "store/merge/merge.h"

namespace lv {

void MergeReader::Add(std::string_view url, std::string_view userName, std::string_view password) {
    if (!m_compared) {
        return;
    }
    if (m_inRun && url == m_runText) {
        // Rows of one text show the pair of its last record, as the load gives them.
        if (userName != m_run.userName || password != m_run.password) {
            if (m_addressWithTwoAccounts.empty()) {
                m_addressWithTwoAccounts = m_runText;
            }
            m_runEarlier.push_back({m_runText, m_run.userName, m_run.password});
        }
        ++m_run.rows;
    } else {
        if (m_inRun) {
            if (!m_mine.Collation().Less(m_runText, url)) {
                GiveUp();  // a text out of place: only a sort puts the rows in order
                return;
            }
            EndRun();
        }
        m_inRun = true;
        m_runText = url;
        m_run.rows = 1;
    }
    m_run.userName = userName;
    m_run.password = password;
}

// The text just read against mine's rows up to it: each text that only one side holds, or
// that the two hold differently, is kept with the other copy's version.
void MergeReader::EndRun() {
    KeepEarlierAccounts();
    const int count = m_mine.GetRowCount();
    while (m_cursor < count) {
        const std::string_view text = m_mine.RowText(m_cursor);
        const int rows = RowsOfText(m_mine, m_cursor);
        if (text == m_runText) {
            const bool same = rows == m_run.rows &&
                              m_mine.RowUserName(m_cursor) == m_run.userName &&
                              m_mine.RowPassword(m_cursor) == m_run.password;
            m_cursor += rows;
            if (!same) {
                Differs(m_runText, m_run);
            }
            return;
        }
        if (!m_mine.Collation().Less(text, m_runText)) {
            break;
        }
        Differs(std::string(text), {});  // the other copy has none of it
        m_cursor += rows;
    }
    Differs(m_runText, m_run);
}

// The run's earlier pairs that its last record did not give again, once each in a row.
void MergeReader::KeepEarlierAccounts() {
    for (EarlierAccount& account : m_runEarlier) {
        const bool last = account.userName == m_run.userName && account.password == m_run.password;
        if (!last && (m_earlier.empty() || m_earlier.back() != account)) {
            m_earlier.push_back(std::move(account));
        }
    }
    m_runEarlier.clear();
}

void MergeReader::Differs(const std::string& text, const TextVersion& theirs) {
    if (!m_compared) {
        return;
    }
    // Past a quarter of the rows the texts kept would take about as much as a list of them.
    if (m_differ.size() > static_cast<std::size_t>(m_mine.GetRowCount() / 4) + 1024) {
        GiveUp();
        return;
    }
    m_differ.insert_or_assign(text, theirs);
}

void MergeReader::GiveUp() {
    m_compared = false;
    m_differ.clear();
}

std::string MergeReader::Finish() {
    if (m_compared && m_inRun) {
        EndRun();
    }
    if (m_compared) {
        for (const int count = m_mine.GetRowCount(); m_compared && m_cursor < count;) {
            const int rows = RowsOfText(m_mine, m_cursor);
            Differs(std::string(m_mine.RowText(m_cursor)), {});
            m_cursor += rows;
        }
    }
    return m_addressWithTwoAccounts;
}

TextVersion MergeReader::TheirsOf(const std::string& text) const {
    auto it = m_differ.find(text);
    return it != m_differ.end() ? it->second : VersionOf(m_mine, text);
}

// The merge sees only these texts: where the copies differ, what this window changed, the
// conflict rows' texts that it looks at, up to the first that neither side holds, and every
// text and conflict row that those stand for, whose pairs it adds no second time.
std::set<std::string> MergeReader::TextsInPlay(const ChangeRecord& record,
                                               std::string_view mark) const {
    std::set<std::string> texts;
    std::set<std::string, std::less<>> roots;
    for (const auto& [text, version] : m_differ) {
        texts.insert(text);
    }
    record.ForEach([&](std::string_view text, const TextVersion&) {
        texts.emplace(text);
        roots.emplace(RootText(text));
        FirstConflictText(std::string(text), mark, [&](const std::string& row) {
            texts.insert(row);
            return TheirsOf(row).rows == 0 && !record.Touched(row);
        });
    });
    const auto addIfOfRoot = [&](std::string_view text) {
        if (roots.contains(RootText(text))) {
            texts.emplace(text);
        }
    };
    for (int row = 0, count = m_mine.GetRowCount(); row < count; ++row) {
        addIfOfRoot(m_mine.RowText(row));
    }
    for (const auto& [text, version] : m_differ) {
        addIfOfRoot(text);
    }
    texts.insert(roots.begin(), roots.end());
    return texts;
}

MergeReader::Plan MergeReader::MergeInto(ChangeRecord& record, std::string_view mark) const {
    const std::set<std::string> texts = TextsInPlay(record, mark);
    EntryList mine(m_mine.Collation()), theirs(m_mine.Collation());
    for (const std::string& text : texts) {
        SetVersion(mine, text, VersionOf(m_mine, text));
        SetVersion(theirs, text, TheirsOf(text));
    }
    Plan plan;
    plan.counts = MergeChanges(mine, record, theirs, mark);
    for (const std::string& text : texts) {
        TextVersion merged = VersionOf(theirs, text);
        if (merged != VersionOf(m_mine, text)) {
            plan.set.emplace_back(text, std::move(merged));
        }
    }
    return plan;
}

void ApplyPlan(EntryList& list, const MergeReader::Plan& plan) {
    for (const auto& [text, version] : plan.set) {
        SetVersion(list, text, version);
    }
}

}  // namespace lv
