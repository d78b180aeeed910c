// The exit's merge: this window's changes applied to a list that another copy saved meanwhile.

#include "store/merge/merge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/file/store.h"
#include "store/merge/change_record.h"
#include "store/merge/conflict_rows.h"
#include "store/merge/merge_copy.h"
#include "store/merge/merge_counts.h"
#include "store/merge/merge_reader.h"
#include "store/merge/text_version.h"
#include "support/temp_dir.h"

namespace lv {

// For gtest's messages.
void PrintTo(const TextVersion& v, std::ostream* os) {
    *os << v.rows << " rows " << testing::PrintToString(v.userName) << ' '
        << testing::PrintToString(v.password);
}

namespace {

// The mark handed to the merges. A conflict row's text is the original text, one blank, then this
// mark, so "a.com" becomes "a.com " followed by the mark.
constexpr char kMark[] = "(conflict 2026-12-17 10:15)";
// The same mark opened up for a number, with the blank that comes before the row and the one that
// comes before the number. It must keep the date and time of kMark, or ConflictOf will miss the
// numbered rows.
constexpr char kNumbered[] = " (conflict 2026-12-17 10:15 ";

using Versions = std::map<std::string, TextVersion>;

// Every text of list with what it holds.
Versions VersionsIn(const EntryList& list) {
    // One entry per distinct text, however many rows hold it: two rows of "a.com" give one version
    // with rows at 2. The map leaves out where the rows stand, which is why the tests check that
    // separately with ExpectRowOrder.
    Versions versions;
    for (int i = 0; i < list.GetRowCount(); ++i) {
        const std::string text(list.RowText(i));
        if (!versions.contains(text)) {
            versions.emplace(text, VersionOf(list, text));
        }
    }
    return versions;
}

// A text that the list lacks comes back as a default TextVersion rather than a failure, so added,
// deleted and untouched texts all compare with ==, and rows > 0 tells whether the text is there.
TextVersion In(const Versions& versions, const std::string& text) {
    auto it = versions.find(text);
    return it == versions.end() ? TextVersion{} : it->second;
}

struct Record {
    std::string url, user, password;
};

// The list as the file gives it, through the load's own steps.
void Load(EntryList& list, const std::vector<Record>& records) {
    // Finish must follow the last Add, and the list is used only after it. The records may come in
    // any order and hold one text several times.
    EntryList::Loader loader(list);
    for (const Record& r : records) {
        loader.Add(r.url, r.user, r.password);
    }
    loader.Finish();
}

// One command of the window, as it changes the list.
struct Op {
    enum Kind { add, edit, remove } kind;
    // RandomOps fills the row for each kind of command, but Apply reads it for edit alone. A
    // remove finds its row by url and ignores the user and password.
    int row = 0;  // edit: the row shown in the fields
    std::string url, user, password;
};

// A window's list and its record, changed with the same list operations as the window's commands.
struct Side {
    EntryList list{Collator::CaseFoldedBytes()};
    // Has to belong to this list from the load on: it tells the merge which texts this side has
    // changed and what they held before.
    ChangeRecord record;

    // A pair belongs to a text, not to a row. It may go only when the last row of that text has
    // gone; with two rows of "a.com" and one deleted, the other still needs the user name and
    // password.
    void ForgetPairIfUnused(const std::string& url) {
        if (!list.HoldsRow(url)) {
            list.passwords.RemoveKey(url);
            list.userNames.RemoveKey(url);
        }
    }
    void Apply(const Op& op) {
        switch (op.kind) {
            case Op::add:
                // Touch comes before every change in this function, while the list still holds the
                // text's old rows and pair. Called after the insert, it would be given a list that
                // already shows the new state.
                record.Touch(list, op.url);
                list.InsertRow(op.url);
                // The pair is overwritten for every row of this text. Adding "a.com" with a new
                // password to a list that has one such row leaves two rows, both with the new
                // password.
                list.passwords[op.url] = op.password;
                list.userNames[op.url] = op.user;
                break;
            case Op::edit: {
                // Random commands can name a row past the end, since earlier deletes shrink the
                // list. Such an edit does nothing and leaves no trace in the record.
                if (op.row >= list.GetRowCount()) {
                    break;
                }
                // A copy, because the text is needed after the insert and the delete have changed
                // the rows that the view came from.
                const std::string previous(list.RowText(op.row));
                // An edit may take one text away and bring in another, so both are recorded, and
                // both before the first change. When only the pair changes, the two texts are the
                // same.
                record.Touch(list, op.url);
                record.Touch(list, previous);
                const int index = list.InsertRow(op.url);
                list.passwords[op.url] = op.password;
                list.userNames[op.url] = op.user;
                // The new row goes in first, so the old one moves down by one if the new row
                // landed at or above it. Editing row 2 into a text that sorts to row 0 puts the
                // old row at 3; one that sorts to row 4 leaves it at 2.
                list.DeleteRow(index <= op.row ? op.row + 1 : op.row);
                // After an edit that keeps the text, the row just inserted still holds it, so the
                // new pair stays. After a rename of the last such row, the old pair goes.
                ForgetPairIfUnused(previous);
                break;
            }
            case Op::remove: {
                // One command takes away one row, the first with this text. A text in two rows
                // therefore survives a single delete with its pair intact, which the merge sees as
                // a change of the row count.
                const int row = list.FindRow(op.url);
                if (row == kNoRow) {
                    break;
                }
                record.Touch(list, op.url);
                list.DeleteRow(row);
                ForgetPairIfUnused(op.url);
                break;
            }
        }
    }
};

// Texts that collide: duplicates, letter-case twins, an address with a blank and a comment, and
// bytes that are not UTF-8.
const std::vector<std::string> kTexts = {
    "a.com",
    "A.com",
    "a.com/x",
    "https://b.org/p?q=1 my bank",
    "https://b.org/p?q=1 # old",
    "\xC3(.bad",
    "\xFF\xFEz",
    "c.net",
    "C.NET",
};
// Few pairs, so that the two sides often come to the same one.
const std::vector<std::string> kUsers = {"u1", "U1"};
// The second password is not valid UTF-8, so the merge and the file have to carry it as plain
// bytes.
const std::vector<std::string> kPasswords = {"p1", "\x80\x81"};

class Random {
public:
    // The seed fixes the whole sequence of draws within one standard library, so a failing seed
    // named by SCOPED_TRACE can be run again.
    explicit Random(unsigned seed) : m_engine(seed) {}
    // Gives 0 to n - 1. n must be at least 1, as the distribution needs a lower bound no greater
    // than its upper one; Of therefore needs a list that is not empty.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    const std::string& Of(const std::vector<std::string>& from) {
        return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
    }

private:
    std::mt19937 m_engine;
};

// Up to seven records of the texts and pairs above.
std::vector<Record> RandomRecords(Random& random) {
    std::vector<Record> records;
    // Below runs once, for the start value, and gives 0 to 7. An empty base is thus among the
    // cases, where both sides can only add.
    for (int n = random.Below(8); n > 0; --n) {
        // The values in a braced list are evaluated from left to right, so the three draws keep
        // their order and a seed keeps its records.
        records.push_back({random.Of(kTexts), random.Of(kUsers), random.Of(kPasswords)});
    }
    return records;
}

// Gives 0 to 6 commands. rowsAbout is the size of the loaded list; rows are drawn up to one past
// that size, which reaches rows added since and sometimes falls beyond the end, where Apply skips
// the edit.
std::vector<Op> RandomOps(Random& random, int rowsAbout) {
    std::vector<Op> ops;
    const int count = random.Below(7);
    for (int i = 0; i < count; ++i) {
        // The cast relies on the three values of Kind running from 0 to 2. A fourth kind needs a
        // wider draw here, or it would not be tried.
        Op op{static_cast<Op::Kind>(random.Below(3)), random.Below(rowsAbout + 2),
              random.Of(kTexts), random.Of(kUsers), random.Of(kPasswords)};
        ops.push_back(std::move(op));
    }
    return ops;
}

// text is a conflict row's: the text it came from.
std::optional<std::string> ConflictOf(const std::string& text) {
    // Written apart from ConflictRowOf, so that the random test does not check the merge with the
    // merge's own parser. It knows the one mark of this test only.
    const std::string plain = std::string(" ") + kMark;
    // The strict comparison leaves out a row that is nothing but the blank and the mark, since no
    // text would remain in front.
    if (text.size() > plain.size() && text.ends_with(plain)) {
        return text.substr(0, text.size() - plain.size());
    }
    // A numbered row ends with the mark, a blank, the number and a bracket. Searching from the end
    // cuts at the last mark. The number itself is not checked, which is enough here because no
    // text in kTexts contains the mark.
    const std::size_t at = text.rfind(kNumbered);
    if (at != std::string::npos && text.ends_with(")")) {
        return text.substr(0, at);
    }
    return std::nullopt;
}

// The rows are where InsertRow puts them, and FindRow finds each text's first.
void ExpectRowOrder(const EntryList& list) {
    const Collator& collator = Collator::CaseFoldedBytes();
    for (int i = 0; i < list.GetRowCount(); ++i) {
        const std::string_view text = list.RowText(i);
        if (i > 0) {
            // Equal neighbours are allowed, since one text may fill several rows.
            EXPECT_LE(collator.Compare(list.RowText(i - 1), text), 0) << i;
        }
        // Only the first row of a run of equal texts is looked up. For "a.com" in rows 3 and 4,
        // FindRow must give 3, and row 4 is passed over.
        if (i == 0 || list.RowText(i - 1) != text) {
            EXPECT_EQ(list.FindRow(text), i) << text;
        }
    }
}

// Checks the merge against a small model of its rules. Each seed makes a base and two changed
// copies, merges one into the other, then works out for each text what the result must be from its
// base, mine and theirs versions. Random texts are few, so both sides often touch the same one.
TEST(MergeTest, RandomChangesOnBothSidesAllSurviveAndConflictsKeepBothVersions) {
    int conflictsSeen = 0, keptSeen = 0, mergedRowsSeen = 0, splitSeen = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        Random random(seed);
        std::vector<Record> records = RandomRecords(random);
        const std::vector<Op> mineOps = RandomOps(random, static_cast<int>(records.size()));
        const std::vector<Op> theirOps = RandomOps(random, static_cast<int>(records.size()));

        EntryList base(Collator::CaseFoldedBytes());
        // theirsAgain gets the same records and commands as theirs and is left alone by the first
        // merge, which writes into theirs.list. It stands for the other copy as read when the
        // merge is run a second time.
        Side mine, theirs, theirsAgain;
        Load(base, records);
        for (Side* side : {&mine, &theirs, &theirsAgain}) {
            Load(side->list, records);
        }
        for (const Op& op : mineOps) {
            mine.Apply(op);
        }
        for (const Op& op : theirOps) {
            theirs.Apply(op);
            theirsAgain.Apply(op);
        }
        // Taken before the merge, because theirs.list becomes the merged list and its former state
        // could not be read afterwards.
        const Versions b = VersionsIn(base), m = VersionsIn(mine.list), x = VersionsIn(theirs.list);

        // MergeChanges updates the record it is given, and the second merge at the end of the loop
        // needs that updated record.
        ChangeRecord record = mine.record;
        const MergeCounts counts = MergeChanges(mine.list, record, theirs.list, kMark);
        const Versions r = VersionsIn(theirs.list);
        ExpectRowOrder(theirs.list);

        // The conflict rows, by the text they came from.
        std::map<std::string, TextVersion> conflictRows;
        // Texts of the result are put in as well as those of the three inputs. A text that the
        // merge made up would then be checked too, and fail, as all three inputs lack it.
        std::set<std::string> texts;
        for (const Versions* v : {&b, &m, &x}) {
            for (const auto& [text, version] : *v) {
                texts.insert(text);
            }
        }
        for (const auto& [text, version] : r) {
            if (auto from = ConflictOf(text)) {
                // At most one conflict row may come from a text. A second one, under another
                // number, would fail to go into the map.
                EXPECT_TRUE(conflictRows.emplace(*from, version).second) << text;
            } else {
                texts.insert(text);
            }
        }
        int conflicts = 0;
        for (const std::string& text : texts) {
            SCOPED_TRACE(testing::PrintToString(text));
            const TextVersion bt = In(b, text), mt = In(m, text), xt = In(x, text),
                              rt = In(r, text);
            // A change is any difference from the base, in the row count or in the pair, and an
            // added or deleted text differs as well. Commands that cancel each other out count as
            // no change.
            const bool mineChanged = mt != bt, theirsChanged = xt != bt;
            if (!mineChanged || !theirsChanged || mt == xt) {
                // Met no conflict: each side's change is in, and nothing else changed.
                EXPECT_EQ(rt, mineChanged ? mt : xt);
            } else if (mt.rows > 0 && xt.rows > 0 && mt.userName == xt.userName &&
                       mt.password == xt.password) {
                // Row counts merge as differences: theirs plus what mine added or took away, but
                // never below one, as both sides still have the text. From 0, with 2 here and 1
                // there, come 3; from 3, with 1 here and 2 there, comes 0, raised to 1.
                EXPECT_EQ(rt, (TextVersion{std::max(1, xt.rows + mt.rows - bt.rows), xt.userName,
                                           xt.password}));
                ++mergedRowsSeen;
            } else if (mt.rows > 0 && xt.rows > 0) {
                // The rows count and the pair merge apart: each side's change to either stands
                // where the other left that alone.
                const bool minePair = bt.rows == 0 || !SamePair(mt, bt);
                const bool theirPair = bt.rows == 0 || !SamePair(xt, bt);
                const bool conflict = minePair && theirPair;
                // Only counts that both sides changed, and to different numbers, need a rule of
                // their own. In the other cases one number is the plain answer.
                const bool bothRows =
                    mt.rows != bt.rows && xt.rows != bt.rows && mt.rows != xt.rows;
                // Theirs wins the text whenever they changed the pair, in a conflict too.
                // Otherwise mine must have changed it, since equal pairs were dealt with in the
                // branch above.
                TextVersion merged = theirPair ? xt : mt;
                // With two rows in the base, a new pair here and one row deleted there, the result
                // is one row with the new pair. If both counts changed, from 2 to 1 here and to 3
                // there, without a conflict, the differences add up: 3 + 1 - 2 = 2.
                merged.rows = !bothRows  ? (mt.rows == bt.rows ? xt.rows : mt.rows)
                              : conflict ? xt.rows
                                         : std::max(1, xt.rows + mt.rows - bt.rows);
                EXPECT_EQ(rt, merged);
                if (conflict) {
                    // Both versions: theirs under the text, mine in one marked row.
                    EXPECT_EQ(In(conflictRows, text), (TextVersion{1, mt.userName, mt.password}));
                    // Each expected conflict row is taken out, so whatever is left after the loop
                    // came from no conflict.
                    conflictRows.erase(text);
                    ++conflicts;
                } else {
                    ++splitSeen;  // rows changed on one side, the pair on the other
                }
            } else {
                // One side has no rows and the other has a changed version; both cannot be gone,
                // or they would be equal and caught by the first branch.
                EXPECT_EQ(rt, mt.rows > 0 ? mt : xt);  // the changed one outlives the delete
                ++keptSeen;
            }
        }
        EXPECT_TRUE(conflictRows.empty()) << "a conflict row of no conflict";
        EXPECT_EQ(counts.conflicts, conflicts);
        conflictsSeen += conflicts;
        // Also true when this side's commands undid each other. A text that was touched but ended
        // as it began must therefore change nothing in the other list.
        if (m == b) {
            EXPECT_EQ(r, x);  // a side without changes yields the other side exactly
        }
        if (x == b) {
            EXPECT_EQ(r, m);
        }

        // The record now compares the merged list with theirs as read: merged again into that
        // list, it gives the merged list and meets no conflict.
        const MergeCounts again = MergeChanges(theirs.list, record, theirsAgain.list, kMark);
        EXPECT_EQ(VersionsIn(theirsAgain.list), r);
        EXPECT_EQ(again.conflicts, 0);
        EXPECT_EQ(again.keptEdits, 0);
    }
    // The seeds reach every rule.
    EXPECT_GT(conflictsSeen, 10);
    EXPECT_GT(keptSeen, 10);
    EXPECT_GT(mergedRowsSeen, 3);
    EXPECT_GT(splitSeen, 3);
}

// Turns the record into a map so that two records compare with ==, whatever order ForEach visits
// them in. The texts are copied out of the views.
std::map<std::string, TextVersion> Recorded(const ChangeRecord& record) {
    std::map<std::string, TextVersion> texts;
    record.ForEach([&](std::string_view text, const TextVersion& v) { texts.emplace(text, v); });
    return texts;
}

// The merge that reads the other copy's file record by record, against this window's list,
// comes to the very list, counts and record that the merge of the two lists does.
TEST(MergeTest, TheMergeWhileReadingTheFileEqualsTheMergeOfTheTwoLists) {
    // The list named both is built without a collator and takes this default. It has to be the one
    // that Side uses, or the two merges would order their rows differently.
    Collator::SetDefault(Collator::CaseFoldedBytes());
    test::TempDir dir;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        Random random(seed);
        std::vector<Record> records = RandomRecords(random);
        if (random.Below(2) == 0) {  // a conflict row's text that another pair holds already
            records.push_back({std::string("a.com ") + kMark, "x", "y"});
        }
        std::vector<Op> mineOps = RandomOps(random, static_cast<int>(records.size()));
        std::vector<Op> theirOps = RandomOps(random, static_cast<int>(records.size()));
        if (seed > 150) {
            // A text in two rows: one side changes its pair, the other deletes one of them, or,
            // one seed in three, changes the pair too, to one that an earlier merge kept under
            // its own mark.
            records.insert(records.begin(), 2, {"!a.com", "u1", "p1"});
            // For these seeds both sides change the pair, a true conflict, while the pair "NEW"
            // already stands in a row with an older mark. Both ways of merging must agree on what
            // happens to it.
            const bool again = seed % 3 == 0;
            if (again) {
                records.push_back({"!a.com (conflict 2026-12-16 09:00)", "u1", "NEW"});
            }
            mineOps.insert(mineOps.begin(), {Op::edit, 0, "!a.com", "u1", "NEW"});
            theirOps.insert(theirOps.begin(), again ? Op{Op::edit, 0, "!a.com", "u1", "p2"}
                                                    : Op{Op::remove, 0, "!a.com", {}, {}});
            // Even seeds trade the two command lists, so that the edit here with the delete there
            // is tried in the opposite direction too.
            if (seed % 2 == 0) {
                std::swap(mineOps, theirOps);
            }
        }
        Side mine, theirs;
        Load(mine.list, records);
        Load(theirs.list, records);
        for (const Op& op : mineOps) {
            mine.Apply(op);
        }
        for (const Op& op : theirOps) {
            theirs.Apply(op);
        }
        StoreFile saved;
        SaveStore(theirs.list, saved);
        const std::string bytes = test::ReadBytes(dir.File(kStoreFileName));
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
            // Arises when the text that begins with these two bytes is the first row of the saved
            // list. The seed is passed over, as the two reads below would not see this list.
            continue;  // reads as UTF-16, as another program's file would: no list to merge into
        }

        // The reference result: the file is loaded as a full list and mine is merged into it. This
        // has to run before ApplyPlan, which changes mine.list, the input of both merges.
        EntryList both;
        StoreFile bothFile;
        ASSERT_TRUE(ReadStoreAgain(both, bothFile));
        ChangeRecord bothRecord = mine.record;
        const MergeCounts expected = MergeChanges(mine.list, bothRecord, both, kMark);

        MergeReader reader(mine.list);
        StoreFile readFile;
        ASSERT_TRUE(ReadStoreRecords(reader, readFile));
        // A reader that gave up has nothing to merge from, so the test stops before MergeInto.
        // These files are short and in row order, so it must not give up here.
        ASSERT_TRUE(reader.Compared());
        ChangeRecord record = mine.record;
        // MergeInto works out the changes and updates the record; the list changes only when
        // ApplyPlan runs. The plan brings the other copy's changes into mine.list, the reverse of
        // MergeChanges above, yet both must end in the same list.
        const MergeReader::Plan plan = reader.MergeInto(record, kMark);
        ApplyPlan(mine.list, plan);
        EXPECT_EQ(VersionsIn(mine.list), VersionsIn(both));
        ExpectRowOrder(mine.list);
        EXPECT_EQ(Recorded(record), Recorded(bothRecord));
        EXPECT_EQ(plan.counts.added, expected.added);
        EXPECT_EQ(plan.counts.changed, expected.changed);
        EXPECT_EQ(plan.counts.removed, expected.removed);
        EXPECT_EQ(plan.counts.conflicts, expected.conflicts);
        EXPECT_EQ(plan.counts.keptEdits, expected.keptEdits);
    }
}

// A file out of row order (another machine's collation, an editor) needs the list's sort, and
// one that differs in most texts costs less as a list.
TEST(MergeTest, TheMergeWhileReadingGivesUpOnAFileOutOfRowOrderOrMostlyOther) {
    Collator::SetDefault(Collator::CaseFoldedBytes());
    test::TempDir dir;
    // Left empty, so that each text in the files differs from this list and only the order and the
    // number of texts decide the outcome.
    const EntryList mine(Collator::CaseFoldedBytes());
    std::string many;
    for (int i = 0; i < 2000; ++i) {
        // Starting at 10000 gives every number five digits, so the rows are in text order and this
        // file can fail for its many differences alone.
        many += "row" + std::to_string(10000 + i) + "\r\nu\r\np\r\n";
    }
    const struct {
        std::string file;
        // Expected false for "b, a" and "a, b, a", where a text comes after a greater one. "a, a,
        // b" is in order, as equal neighbours are allowed, and its few differences are not enough
        // to give up.
        bool compared;
    } cases[] = {
        {"b\r\nu\r\np\r\na\r\nu\r\np\r\n", false},
        {"a\r\nu\r\np\r\nb\r\nu\r\np\r\na\r\nu\r\np\r\n", false},
        {"a\r\nu\r\np\r\na\r\nu\r\np\r\nb\r\nu\r\np\r\n", true},
        {many, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 40));
        test::WriteBytes(dir.File(kStoreFileName), c.file);
        MergeReader reader(mine);
        StoreFile read;
        // Reading succeeds even for the files that cannot be compared. Giving up is reported by
        // Compared alone, so a caller has to ask for both.
        ASSERT_TRUE(ReadStoreRecords(reader, read));
        EXPECT_EQ(reader.Compared(), c.compared);
    }
}

// A side's list, a command at a time, from one base.
struct Case {
    const char* name;
    std::vector<Record> base;
    std::vector<Op> mine, theirs;
    // The complete list expected, not just the texts that changed, so an extra or a missing row
    // fails the case.
    Versions merged;
    MergeCounts counts;
};

Op Add(std::string url, std::string user, std::string password) {
    return {Op::add, 0, std::move(url), std::move(user), std::move(password)};
}
Op Edit(int row, std::string url, std::string user, std::string password) {
    return {Op::edit, row, std::move(url), std::move(user), std::move(password)};
}
// Takes away one row; for a text in two rows, the other row and the pair stay.
Op Delete(std::string url) { return {Op::remove, 0, std::move(url), {}, {}}; }

// Filled by position, so the order of the parameters must match that of the fields in MergeCounts.
// All are ints, and a mix-up would still compile.
MergeCounts Counts(int added, int changed, int removed, int conflicts, int keptEdits) {
    return {added, changed, removed, conflicts, keptEdits};
}

TEST(MergeTest, EachRuleAsATableOfCases) {
    const std::vector<Record> ab = {{"a.com", "au", "ap"}, {"b.com", "bu", "bp"}};
    // The text that a conflict over "a.com" gets at the mark used here. The cases put it in
    // beforehand to see what happens when that text is taken.
    const std::string conflictA = std::string("a.com ") + kMark;
    // A row as a merge at another minute would have left it, with a number. The pair in it has to
    // be recognised although the mark is not the current one.
    const std::string conflictEarlier = "a.com (conflict 2026-12-16 23:59 2)";
    // The counts describe what this side's record brings in: a delete made only by the other side
    // counts nothing, while one change made alike on both sides counts once. An edit that outlives
    // a delete is a kept edit and not a change. With two rows in the base, one deleted and the
    // pair changed here, and another pair there, the count of one is mine, the pair is theirs, and
    // mine goes to a marked row.
    const Case cases[] = {
        {"each side adds one",
         ab,
         {Add("c.com", "cu", "cp")},
         {Add("d.com", "du", "dp")},
         {{"a.com", {1, "au", "ap"}},
          {"b.com", {1, "bu", "bp"}},
          {"c.com", {1, "cu", "cp"}},
          {"d.com", {1, "du", "dp"}}},
         Counts(1, 0, 0, 0, 0)},
        {"this side edits, the other deletes another",
         ab,
         {Edit(0, "a.com", "au", "new")},
         {Delete("b.com")},
         {{"a.com", {1, "au", "new"}}},
         Counts(0, 1, 0, 0, 0)},
        {"a delete that met an unchanged entry removes it",
         ab,
         {Delete("a.com")},
         {},
         {{"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 1, 0, 0)},
        {"a rename is a delete and an add",
         ab,
         {Edit(0, "a.org", "au", "ap")},
         {},
         {{"a.org", {1, "au", "ap"}}, {"b.com", {1, "bu", "bp"}}},
         Counts(1, 0, 1, 0, 0)},
        {"both edit one entry differently",
         ab,
         {Edit(0, "a.com", "au", "mine")},
         {Edit(0, "a.com", "au", "theirs")},
         {{"a.com", {1, "au", "theirs"}},
          {conflictA, {1, "au", "mine"}},
          {"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 0, 1, 0)},
        {"both add one address with different pairs",
         {},
         {Add("a.com", "u", "mine")},
         {Add("a.com", "u", "theirs")},
         {{"a.com", {1, "u", "theirs"}}, {conflictA, {1, "u", "mine"}}},
         Counts(0, 0, 0, 1, 0)},
        {"both make one change alike",
         ab,
         {Edit(0, "a.com", "au", "same")},
         {Edit(0, "a.com", "au", "same")},
         {{"a.com", {1, "au", "same"}}, {"b.com", {1, "bu", "bp"}}},
         Counts(0, 1, 0, 0, 0)},
        {"both add the same entry alike",
         {},
         {Add("a.com", "u", "p")},
         {Add("a.com", "u", "p")},
         {{"a.com", {1, "u", "p"}}},
         Counts(1, 0, 0, 0, 0)},
        {"one pair, rows added on both sides: each side's rows",
         {},
         {Add("a.com", "u", "p"), Add("a.com", "u", "p")},
         {Add("a.com", "u", "p")},
         {{"a.com", {3, "u", "p"}}},
         Counts(1, 0, 0, 0, 0)},
        {"a row added here, the pair changed there alike",
         ab,
         {Add("a.com", "au", "new")},
         {Edit(0, "a.com", "au", "new")},
         {{"a.com", {2, "au", "new"}}, {"b.com", {1, "bu", "bp"}}},
         Counts(0, 1, 0, 0, 0)},
        {"deleted here, changed there: the changed one stays",
         ab,
         {Delete("a.com")},
         {Edit(0, "a.com", "au", "theirs")},
         {{"a.com", {1, "au", "theirs"}}, {"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 0, 0, 1)},
        {"changed here, deleted there: the changed one stays",
         ab,
         {Edit(0, "a.com", "au", "mine")},
         {Delete("a.com")},
         {{"a.com", {1, "au", "mine"}}, {"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 0, 0, 1)},
        {"deleted on both sides",
         ab,
         {Delete("a.com")},
         {Delete("a.com")},
         {{"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 1, 0, 0)},
        {"added and deleted again here: nothing to apply",
         ab,
         {Add("c.com", "cu", "cp"), Delete("c.com")},
         {Edit(1, "b.com", "bu", "theirs")},
         {{"a.com", {1, "au", "ap"}}, {"b.com", {1, "bu", "theirs"}}},
         Counts(0, 0, 0, 0, 0)},
        {"a conflict row's text taken by another pair: the next number",
         ab,
         {Edit(0, "a.com", "au", "mine")},
         {Edit(0, "a.com", "au", "theirs"), Add(conflictA, "x", "y")},
         {{"a.com", {1, "au", "theirs"}},
          {conflictA, {1, "x", "y"}},
          {"a.com (conflict 2026-12-17 10:15 2)", {1, "au", "mine"}},
          {"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 0, 1, 0)},
        {"a conflict row's text with this very pair: nothing more",
         ab,
         {Edit(0, "a.com", "au", "mine")},
         {Edit(0, "a.com", "au", "theirs"), Add(conflictA, "au", "mine")},
         {{"a.com", {1, "au", "theirs"}},
          {conflictA, {1, "au", "mine"}},
          {"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 0, 1, 0)},
        {"two rows, the pair changed here, one row deleted there: one row, the new pair",
         {{"a.com", "au", "old"}, {"a.com", "au", "old"}},
         {Edit(0, "a.com", "au", "NEW")},
         {Delete("a.com")},
         {{"a.com", {1, "au", "NEW"}}},
         Counts(0, 1, 0, 0, 0)},
        {"two rows, one deleted here, the pair changed there: one row, the new pair",
         {{"a.com", "au", "old"}, {"a.com", "au", "old"}},
         {Delete("a.com")},
         {Edit(0, "a.com", "au", "NEW")},
         {{"a.com", {1, "au", "NEW"}}},
         Counts(0, 1, 0, 0, 0)},
        {"a row added here, the pair changed there: two rows, the new pair",
         ab,
         {Add("a.com", "au", "ap")},
         {Edit(0, "a.com", "au", "new")},
         {{"a.com", {2, "au", "new"}}, {"b.com", {1, "bu", "bp"}}},
         Counts(0, 1, 0, 0, 0)},
        {"both change the pair differently, a row deleted here: this side's rows, a conflict row",
         {{"a.com", "au", "old"}, {"a.com", "au", "old"}},
         {Delete("a.com"), Edit(0, "a.com", "au", "mine")},
         {Edit(0, "a.com", "au", "theirs")},
         {{"a.com", {1, "au", "theirs"}}, {conflictA, {1, "au", "mine"}}},
         Counts(0, 0, 0, 1, 0)},
        {"a conflict row of another minute with this very pair: nothing more",
         ab,
         {Edit(0, "a.com", "au", "mine")},
         {Edit(0, "a.com", "au", "theirs"), Add(conflictEarlier, "au", "mine")},
         {{"a.com", {1, "au", "theirs"}},
          {conflictEarlier, {1, "au", "mine"}},
          {"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 0, 1, 0)},
        {"this side's merged conflict row, the other's of another minute: one row",
         ab,
         {Add(conflictA, "au", "copy")},
         {Add(conflictEarlier, "au", "copy")},
         {{"a.com", {1, "au", "ap"}},
          {conflictEarlier, {1, "au", "copy"}},
          {"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 0, 0, 0)},
        {"a conflict row whose pair the other side's text holds: nothing more",
         ab,
         {Add(conflictA, "au", "new")},
         {Edit(0, "a.com", "au", "new")},
         {{"a.com", {1, "au", "new"}}, {"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 0, 0, 0)},
        {"a text that only looks like a conflict row holds no second version",
         ab,
         {Edit(0, "a.com", "au", "mine")},
         {Edit(0, "a.com", "au", "theirs"), Add("a.com (conflict of 2026-12-17)", "au", "mine")},
         {{"a.com", {1, "au", "theirs"}},
          {conflictA, {1, "au", "mine"}},
          {"a.com (conflict of 2026-12-17)", {1, "au", "mine"}},
          {"b.com", {1, "bu", "bp"}}},
         Counts(0, 0, 0, 1, 0)},
        {"letter-case twins are two entries",
         ab,
         {Add("A.com", "AU", "AP")},
         {Edit(0, "a.com", "au", "theirs")},
         {{"A.com", {1, "AU", "AP"}}, {"a.com", {1, "au", "theirs"}}, {"b.com", {1, "bu", "bp"}}},
         Counts(1, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Side mine, theirs;
        Load(mine.list, c.base);
        Load(theirs.list, c.base);
        for (const Op& op : c.mine) {
            mine.Apply(op);
        }
        for (const Op& op : c.theirs) {
            theirs.Apply(op);
        }
        const MergeCounts counts = MergeChanges(mine.list, mine.record, theirs.list, kMark);
        EXPECT_EQ(VersionsIn(theirs.list), c.merged);
        EXPECT_EQ(counts.added, c.counts.added);
        EXPECT_EQ(counts.changed, c.counts.changed);
        EXPECT_EQ(counts.removed, c.counts.removed);
        EXPECT_EQ(counts.conflicts, c.counts.conflicts);
        EXPECT_EQ(counts.keptEdits, c.counts.keptEdits);
        ExpectRowOrder(theirs.list);
    }
}

// A conflict copy merged into the list at one mark, the list then merged with a copy at
// another: a pair that the text or any of its conflict rows holds is not added again.
TEST(MergeTest, ACopysPairIsAddedOnceWhateverTheMarkOfItsRow) {
    // Differs from kMark so that a row left by an earlier merge can be told from one made by this
    // merge.
    constexpr char kLater[] = "(conflict 2026-12-17 10:20)";
    const std::string conflictA = std::string("a.com ") + kMark;
    const std::string laterA = std::string("a.com ") + kLater;
    const std::vector<Record> mine = {{"a.com", "au", "mine"}};
    const std::vector<Record> copy = {{"a.com", "au", "copy"}};
    const struct {
        const char* name;
        std::vector<Record> list, copy;
        Versions merged;
        // The two exclude each other in these cases. A pair put in a new marked row counts as a
        // conflict and not as added, while a marked row whose original text the list lacks comes
        // in as an ordinary added entry, under its own mark.
        int added, conflicts;
    } cases[] = {
        {"the copy merged once already, at another minute",
         {{"a.com", "au", "mine"}, {conflictA, "au", "copy"}},
         copy,
         {{"a.com", {1, "au", "mine"}}, {conflictA, {1, "au", "copy"}}},
         0,
         0},
        {"the row of that merge numbered, of another day",
         {{"a.com", "au", "mine"}, {"a.com (conflict 2026-12-16 08:00 3)", "au", "copy"}},
         copy,
         {{"a.com", {1, "au", "mine"}}, {"a.com (conflict 2026-12-16 08:00 3)", {1, "au", "copy"}}},
         0,
         0},
        {"another machine's merge of the same copy, at another minute",
         {{"a.com", "au", "mine"}, {conflictA, "au", "copy"}},
         {{"a.com", "au", "mine"}, {laterA, "au", "copy"}},
         {{"a.com", {1, "au", "mine"}}, {conflictA, {1, "au", "copy"}}},
         0,
         0},
        {"a copy's conflict row whose pair the text holds",
         mine,
         {{"a.com", "au", "mine"}, {laterA, "au", "mine"}},
         {{"a.com", {1, "au", "mine"}}},
         0,
         0},
        {"a copy's conflict row of a text that the list lacks",
         {},
         {{laterA, "au", "copy"}},
         {{laterA, {1, "au", "copy"}}},
         1,
         0},
        {"a pair that no row holds: its row, the first of this mark",
         {{"a.com", "au", "mine"}, {conflictA, "au", "older"}},
         copy,
         {{"a.com", {1, "au", "mine"}},
          {conflictA, {1, "au", "older"}},
          {laterA, {1, "au", "copy"}}},
         0,
         1},
        {"a text that only looks like a conflict row",
         {{"a.com", "au", "mine"}, {"a.com (conflict of 2026-12-17)", "au", "copy"}},
         copy,
         {{"a.com", {1, "au", "mine"}},
          {"a.com (conflict of 2026-12-17)", {1, "au", "copy"}},
          {laterA, {1, "au", "copy"}}},
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryList list(Collator::CaseFoldedBytes()), copyList(Collator::CaseFoldedBytes());
        Load(list, c.list);
        Load(copyList, c.copy);
        ChangeRecord record;
        // No base is given here, only the copy and the list. For a text that both hold with
        // different pairs, the list keeps its own pair and the copy's goes to a marked row, unless
        // the text or one of its conflict rows has that pair already.
        const MergeCounts counts = MergeCopy(copyList, list, record, kLater);
        EXPECT_EQ(VersionsIn(list), c.merged);
        EXPECT_EQ(counts.added, c.added);
        EXPECT_EQ(counts.conflicts, c.conflicts);
        ExpectRowOrder(list);
    }

    // One copy merged at two marks, as two starts in different minutes merge it.
    EntryList list(Collator::CaseFoldedBytes()), copyList(Collator::CaseFoldedBytes());
    Load(list, mine);
    Load(copyList, {{"a.com", "au", "copy"}, {"b.com", "bu", "bp"}});
    ChangeRecord record;
    MergeCopy(copyList, list, record, kMark);
    const Versions once = VersionsIn(list);
    // The list's "a.com", the copy's pair for it in a marked row, and "b.com", which the list
    // lacked.
    EXPECT_EQ(once.size(), 3u);
    // The copy still differs from the list in "a.com", but its pair stands in the row of the first
    // mark. Comparing marks instead of pairs would add a row at each start.
    EXPECT_FALSE(MergeCopy(copyList, list, record, kLater).Any());
    EXPECT_EQ(VersionsIn(list), once);
}

// The rows that merges make, of any mark and number, and texts that only look like them.
TEST(MergeTest, AConflictRowIsToldByItsMarkOfAnyMinuteAndNumber) {
    const struct {
        std::string row;
        // What is left after taking off the last mark alone, or nothing if the row carries none.
        // root takes off every mark, so the two differ only for a row marked twice.
        std::optional<std::string> of;
        std::string root;
    } cases[] = {
        {"a.com (conflict 2026-12-17 10:15)", "a.com", "a.com"},
        {"a.com (conflict 2026-12-17 10:15 12)", "a.com", "a.com"},
        {"a.com (conflict)", "a.com", "a.com"},
        {"a.com (conflict 2)", "a.com", "a.com"},
        {"https://b.org/ my bank (conflict 2026-01-02 03:04)", "https://b.org/ my bank",
         "https://b.org/ my bank"},
        {"a.com (conflict 2026-12-17 10:15) (conflict 2026-12-18 11:00)",
         "a.com (conflict 2026-12-17 10:15)", "a.com"},
        {"a.com", std::nullopt, "a.com"},
        {"a.com (conflict of interest)", std::nullopt, "a.com (conflict of interest)"},
        {"a.com (conflict 2026-12-17 10:15", std::nullopt, "a.com (conflict 2026-12-17 10:15"},
        {"a.com (conflict 2026-12-17 10:1x)", std::nullopt, "a.com (conflict 2026-12-17 10:1x)"},
        {"a.com (conflict 2026-12-17 10:15 )", std::nullopt, "a.com (conflict 2026-12-17 10:15 )"},
        {"a.com(conflict 2026-12-17 10:15)", std::nullopt, "a.com(conflict 2026-12-17 10:15)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::optional<std::string_view> of = ConflictRowOf(c.row);
        // The view is copied into a string so that both sides of the comparison have one type; no
        // mark has to stay nullopt and must not turn into an empty text.
        EXPECT_EQ(of ? std::optional<std::string>(*of) : std::nullopt, c.of);
        EXPECT_EQ(RootText(c.row), c.root);
    }
    // Every row the merges make is one.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(ConflictRowOf(ConflictText("a.com", kMark, n)), "a.com") << n;
        EXPECT_EQ(ConflictRowOf(ConflictText("a.com", "(conflict)", n)), "a.com") << n;
    }
}

#ifndef _WIN32
TEST(MergeTest, TheConflictMarkGivesTheLocalDateAndTimeToTheMinute) {
    const char* before = std::getenv("TZ");
    // Copied at once, because setenv may make the pointer from getenv invalid. The pointer is used
    // later only to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    setenv("TZ", "UTC", 1);
    // The C library takes up the new zone when tzset is called, so each change of TZ is followed
    // by one.
    tzset();
    // The 59 seconds are cut off and not rounded up to the next minute.
    EXPECT_EQ(ConflictMark(1797502559), "(conflict 2026-12-17 10:15)");  // 10:15:59 UTC
    // A POSIX zone five hours behind UTC with no daylight saving rule, so 10:15 becomes 05:15
    // without depending on installed zone data.
    setenv("TZ", "EST5", 1);
    tzset();
    EXPECT_EQ(ConflictMark(1797502559), "(conflict 2026-12-17 05:15)");
    // An unset TZ and an empty one mean different zones, so the variable is removed if it was not
    // there before. The checks above use EXPECT, which carries on after a failure, so this still
    // runs.
    if (before) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Without this last call, later tests in the same process could go on with the zone set above.
    tzset();
}
#endif

}  // namespace
}  // namespace lv
