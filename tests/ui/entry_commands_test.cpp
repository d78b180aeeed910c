// Add, Edit, Delete and Find URL.

#include "window_fixture.h"

namespace lv::test {
namespace {

using Rows = std::vector<std::string>;

// Plays typing and clicks against a fake host window and checks that the rows on screen, the
// list's selection, the dialog's own current row and the stored user names and passwords stay in
// step. RunWith writes a three-entry store, opens the window on it, runs the script and then
// compares the rows once more. Scripts fill the fields, click a command and read the result back
// through Pair, Fields or a new selection. Tests that read the store file click kIdCancel first,
// since the list is saved on the way out.
class EntryCommandsTest : public WindowTest {
protected:
    // Three entries; the script starts with row `select` selected by the user.
    void RunWith(int select, std::function<void(FakeHost&)> script) {
        // "a.com" is the whole beginning of "a.com/long", which catches a lookup that stops at a
        // prefix, and the third text carries a comment after a blank. The texts are in row order,
        // so they become rows 0, 1 and 2.
        WriteStore(
            "a.com\r\nau\r\nap\r\n"
            "a.com/long\r\nlu\r\nlp\r\n"
            "c.org note\r\ncu\r\ncp\r\n");
        Run([&](FakeHost& w) {
            if (select >= 0) {
                w.Select(select);
            }
            script(w);
            ExpectRowsInStep(w);
        });
    }
    // Looks the pair up by text, not by selection. A text without a row gives "<no row>", so a
    // lost row shows as a failed comparison and the negative number does not reach the row
    // getters.
    static std::pair<std::string, std::string> Pair(FakeHost& w, const std::string& url) {
        const EntryList& e = Dlg(w).Entries();
        const int row = e.FindRow(url);
        return row < 0 ? std::pair<std::string, std::string>{"<no row>", ""}
                       : std::pair{e.RowUserName(row), e.RowPassword(row)};
    }
};

struct Refusal {
    const char* name;
    int command;
    std::string url, user, password;
    std::string message;
};

class RefusalTest : public EntryCommandsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, ShowsItsMessageAndChangesNothing) {
    const Refusal& r = GetParam();
    RunWith(2, [&](FakeHost& w) {
        Fill(w, r.url, r.user, r.password);
        const Rows before = w.rows;
        w.Click(r.command);
        EXPECT_EQ(fake.boxes, std::vector<Box>{Attention(r.message)});
        EXPECT_EQ(w.rows, before);
        EXPECT_EQ(w.curSel, 2);
        EXPECT_EQ(Dlg(w).Current(), 2);
        // An edit that altered the pair but not the row's text would pass the row check above;
        // this catches it.
        EXPECT_EQ(Pair(w, "c.org note"), (std::pair<std::string, std::string>{"cu", "cp"}));
        EXPECT_EQ(Fields(w), (std::vector<std::string>{r.url, r.user, r.password}));
    });
}

// Works on a copy of the template. The 2 is the length of "%1"; without that mark find gives npos
// and replace throws std::out_of_range.
std::string Unstorable(const char* field) {
    std::string text = kUnstorableText;
    return text.replace(text.find("%1"), 2, field);
}

// kIdOk is the Add button. "a.co" and "A.COM" show that Delete wants a row's exact text, though
// both resemble "a.com". The explicit lengths keep the embedded NUL: "c.org", the NUL and "note"
// make 5 + 1 + 4 = 10 characters.
INSTANTIATE_TEST_SUITE_P(
    Commands, RefusalTest,
    ::testing::Values(
        Refusal{"AddHint", kIdOk, kUrlHint, "u", "p", kAddHintRefused},
        Refusal{"AddEmpty", kIdOk, "", "u", "p", kAddEmptyRefused},
        Refusal{"EditEmpty", IDC_EDIT_ENTRY, "", "u", "p", kEditRefused},
        Refusal{"EditHint", IDC_EDIT_ENTRY, kUrlHint, "u", "p", kEditRefused},
        Refusal{"DeleteEmpty", IDC_DELETE_ENTRY, "", "u", "p", kDeleteRefused},
        Refusal{"DeleteHint", IDC_DELETE_ENTRY, kUrlHint, "u", "p", kDeleteRefused},
        Refusal{"DeleteOnlyTheBeginning", IDC_DELETE_ENTRY, "a.co", "u", "p", kDeleteRefused},
        Refusal{"DeleteOtherCase", IDC_DELETE_ENTRY, "A.COM", "u", "p", kDeleteRefused},
        Refusal{"AddLineFeedInUrl", kIdOk, "x.com\nevil", "u", "p", Unstorable("URL")},
        Refusal{"AddLineFeedInUserName", kIdOk, "x.com", "u\n", "p", Unstorable("User Name")},
        Refusal{"EditSubInPassword", IDC_EDIT_ENTRY, "c.org note", "u", "p\x1A",
                Unstorable("Password")},
        Refusal{"AddNulInPassword", kIdOk, "x.com", "u", std::string("p\0q", 3),
                Unstorable("Password")},
        Refusal{"EditNulInUrl", IDC_EDIT_ENTRY, std::string("c.org\0note", 10), "u", "p",
                Unstorable("URL")}),
    [](const auto& info) { return std::string(info.param.name); });

struct AddDefaults {
    const char* name;
    std::string user, password;
    std::string storedUser, storedPassword;
};

class AddDefaultsTest : public EntryCommandsTest,
                        public ::testing::WithParamInterface<AddDefaults> {};

TEST_P(AddDefaultsTest, StoresTheDefaultsAndLeavesTheFieldsAsTyped) {
    const AddDefaults& c = GetParam();
    RunWith(-1, [&](FakeHost& w) {
        Fill(w, "b.net", c.user, c.password);
        w.Click(kIdOk);
        EXPECT_TRUE(fake.boxes.empty());
        EXPECT_EQ(Fields(w), (std::vector<std::string>{"b.net", c.user, c.password}));
        EXPECT_EQ(Pair(w, "b.net"), std::pair(c.storedUser, c.storedPassword));
        // Selecting the same row again loads the fields from the list. In the "Empty" case they go
        // from "" to kNoUserName and kNoPassword, so Add stored the defaults without writing them
        // to the fields.
        w.Select(w.curSel);
        EXPECT_EQ(Fields(w), (std::vector<std::string>{"b.net", c.storedUser, c.storedPassword}));
    });
}

// Empty fields and fields that hold their hints both get the defaults. A single blank counts as
// typed text and is stored as it is.
INSTANTIATE_TEST_SUITE_P(Fields, AddDefaultsTest,
                         ::testing::Values(AddDefaults{"Typed", "me", "secret", "me", "secret"},
                                           AddDefaults{"Empty", "", "", kNoUserName, kNoPassword},
                                           AddDefaults{"Hints", kUserNameHint, kPasswordHint,
                                                       kNoUserName, kNoPassword},
                                           AddDefaults{"Blank", " ", " ", " ", " "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryCommandsTest, AddMakesTheNewRowCurrentWhereverItLands) {
    // Before the current row, a prefix of other rows, another case of a row, a duplicate,
    // blanks only.
    for (const char* url : {"0.first", "a", "A.COM", "a.com", "   "}) {
        SCOPED_TRACE(url);
        fake.boxes.clear();
        RunWith(2, [&](FakeHost& w) {
            Fill(w, url, "nu", "np");
            w.Click(kIdOk);
            const int row = w.curSel;
            // Stops here on -1, which the cast below would turn into a huge index.
            ASSERT_GE(row, 0);
            EXPECT_EQ(w.rows[static_cast<std::size_t>(row)], url);
            EXPECT_EQ(Dlg(w).Current(), row);
            // Three rows plus one, even for "a.com": Add makes a second row for a text that is
            // there already.
            EXPECT_EQ(w.rows.size(), 4u);
            EXPECT_EQ(Pair(w, url), (std::pair<std::string, std::string>{"nu", "np"}));
        });
    }
}

// The pair belongs to the text, not to the row: the second "a.com" overwrites au/ap, and both rows
// then show second/pw2. The file has no such sharing, so the pair is written out for each row.
TEST_F(EntryCommandsTest, AddingATextAgainGivesTwoRowsSharingTheNewPair) {
    RunWith(-1, [&](FakeHost& w) {
        Fill(w, "a.com", "second", "pw2");
        w.Click(kIdOk);
        EXPECT_EQ(w.rows, (Rows{"a.com", "a.com", "a.com/long", "c.org note"}));
        for (int row : {0, 1}) {
            w.Select(row);
            EXPECT_EQ(Fields(w), (std::vector<std::string>{"a.com", "second", "pw2"}));
        }
        w.Click(kIdCancel);
    });
    const std::string twice = "a.com\r\nsecond\r\npw2\r\na.com\r\nsecond\r\npw2\r\n";
    EXPECT_EQ(StoreBytes().substr(0, twice.size()), twice);
}

// No store is written first, so the list starts empty and the insert must move the selection from
// none to row 0.
TEST_F(EntryCommandsTest, AddIntoAnEmptyListGivesRowZeroSelected) {
    Run([&](FakeHost& w) {
        Fill(w, "only.com", "u", "p");
        w.Click(kIdOk);
        EXPECT_EQ(w.rows, (Rows{"only.com"}));
        EXPECT_EQ(w.curSel, 0);
        EXPECT_EQ(Dlg(w).Current(), 0);
    });
}

TEST_F(EntryCommandsTest, EditReplacesTheSelectedEntryByTheFields) {
    RunWith(0, [&](FakeHost& w) {
        w.Type(IDC_PASSWORD, "new-pass");
        w.Click(IDC_EDIT_ENTRY);
        EXPECT_EQ(w.rows, (Rows{"a.com", "a.com/long", "c.org note"}));
        EXPECT_EQ(w.curSel, 0);
        EXPECT_EQ(Pair(w, "a.com"), (std::pair<std::string, std::string>{"au", "new-pass"}));

        // A new URL moves the row to its place and forgets the old pair.
        w.Type(IDC_URL, "z.com");
        w.Type(IDC_USER_NAME, "");
        w.Type(IDC_PASSWORD, kPasswordHint);  // stored as it stands: no defaults
        w.Click(IDC_EDIT_ENTRY);
        EXPECT_EQ(w.rows, (Rows{"a.com/long", "c.org note", "z.com"}));
        EXPECT_EQ(w.curSel, 2);
        EXPECT_EQ(Dlg(w).Current(), 2);
        EXPECT_EQ(Pair(w, "z.com"), (std::pair<std::string, std::string>{"", kPasswordHint}));
        // Pairs are kept by text; one left behind would hold a password for a text that no row
        // shows.
        EXPECT_FALSE(Dlg(w).Entries().passwords.Contains("a.com"));
        EXPECT_EQ(Fields(w), (std::vector<std::string>{"z.com", "", kPasswordHint}));
    });
}

TEST_F(EntryCommandsTest, EditPutsTheNewRowInPlaceBeforeItRemovesTheOldOne) {
    RunWith(1, [&](FakeHost& w) {
        // The new row goes in at 0 and pushes the old one from 1 to 2, so removing by the number
        // known before the insert would take out "a.com" instead.
        w.Type(IDC_URL, "0first.com");  // sorts before the edited row
        w.Click(IDC_EDIT_ENTRY);
        EXPECT_EQ(w.rows, (Rows{"0first.com", "a.com", "c.org note"}));
        EXPECT_EQ(w.curSel, 0);
        EXPECT_EQ(Dlg(w).Current(), 0);
        EXPECT_EQ(Pair(w, "0first.com"), (std::pair<std::string, std::string>{"lu", "lp"}));

        // Now the shift is the other way: "zz.org" goes in at 3, and taking out row 0 moves it up
        // to 2, where the selection must follow.
        w.Type(IDC_URL, "zz.org");  // and after it
        w.Click(IDC_EDIT_ENTRY);
        EXPECT_EQ(w.rows, (Rows{"a.com", "c.org note", "zz.org"}));
        EXPECT_EQ(w.curSel, 2);
        EXPECT_EQ(Dlg(w).Current(), 2);
        EXPECT_FALSE(Dlg(w).Entries().passwords.Contains("0first.com"));

        // Memory runs out while the new row goes in: the old entry is still there.
        w.runOutOfMemoryInserting = true;
        w.Type(IDC_URL, "b.com");
        w.Click(IDC_EDIT_ENTRY);
        w.runOutOfMemoryInserting = false;
        EXPECT_EQ(fake.boxes, (std::vector<Box>{{"Out of memory.", "sitelist",
                                                 mb::kIconExclamation | mb::kSystemModal, true}}));
        EXPECT_EQ(w.rows, (Rows{"a.com", "c.org note", "zz.org"}));
        EXPECT_EQ(Pair(w, "zz.org"), (std::pair<std::string, std::string>{"lu", "lp"}));
        EXPECT_EQ(Dlg(w).Current(), 2);
    });
}

// There is no current entry to replace, so Edit works as an insert. Unlike Add, it stores the
// empty user name and password as they are.
TEST_F(EntryCommandsTest, EditOnAnEmptyListAddsTheEntryWithoutDefaults) {
    Run([&](FakeHost& w) {
        Fill(w, "new.com", "", "");
        w.Click(IDC_EDIT_ENTRY);
        EXPECT_EQ(w.rows, (Rows{"new.com"}));
        EXPECT_EQ(Pair(w, "new.com"), (std::pair<std::string, std::string>{"", ""}));
    });
}

// Both rows share one pair. Renaming row 0 must write the pair under "moved" and still keep it
// under "twin", because row 1 needs it.
TEST_F(EntryCommandsTest, EditOfOneOfTwoRowsOfATextKeepsTheOtherRowsPair) {
    WriteStore("twin\r\ntu\r\ntp\r\ntwin\r\ntu\r\ntp\r\n");
    Run([&](FakeHost& w) {
        w.Select(0);
        w.Type(IDC_URL, "moved");
        w.Click(IDC_EDIT_ENTRY);
        EXPECT_EQ(w.rows, (Rows{"moved", "twin"}));
        w.Select(1);
        EXPECT_EQ(Fields(w), (std::vector<std::string>{"twin", "tu", "tp"}));
        w.Click(kIdCancel);
    });
    EXPECT_EQ(StoreBytes(), "moved\r\ntu\r\ntp\r\ntwin\r\ntu\r\ntp\r\n");
}

struct DeleteCase {
    const char* name;
    int selected;
    Rows rowsAfter;
    int currentAfter;
    std::vector<std::string> fieldsAfter;
};

class DeleteTest : public EntryCommandsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, RemovesTheRowAndShowsTheRowThatTakesItsPlace) {
    const DeleteCase& c = GetParam();
    RunWith(c.selected, [&](FakeHost& w) {
        const std::string removed = w.rows[static_cast<std::size_t>(c.selected)];
        w.Click(IDC_DELETE_ENTRY);
        EXPECT_TRUE(fake.boxes.empty());
        EXPECT_EQ(w.rows, c.rowsAfter);
        EXPECT_EQ(Dlg(w).Current(), c.currentAfter);
        EXPECT_EQ(w.curSel, c.currentAfter);
        EXPECT_EQ(Fields(w), c.fieldsAfter);
        // A pair may outlive the delete only while some row still holds its text. The texts here
        // differ, so HoldsRow is false and the pair must be gone.
        EXPECT_FALSE(Dlg(w).Entries().passwords.Contains(removed) &&
                     !Dlg(w).Entries().HoldsRow(removed));
    });
}

// The number stays when a row moves up into the gap: deleting row 1 leaves c.org note at 1. After
// the last row, 2, there is no such row, so the number drops to 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, DeleteTest,
    ::testing::Values(
        DeleteCase{"Last", 2, {"a.com", "a.com/long"}, 1, {"a.com/long", "lu", "lp"}},
        // Row 0 is also the beginning of row 1's text: only it goes.
        DeleteCase{"First", 0, {"a.com/long", "c.org note"}, 0, {"a.com/long", "lu", "lp"}},
        DeleteCase{"Middle", 1, {"a.com", "c.org note"}, 1, {"c.org note", "cu", "cp"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryCommandsTest, DeleteOfTheOnlyRowLeavesItsUrlAndEmptyFields) {
    WriteStore("solo\r\nsu\r\nsp\r\n");
    Run([&](FakeHost& w) {
        w.Select(0);
        w.Click(IDC_DELETE_ENTRY);
        EXPECT_TRUE(w.rows.empty());
        EXPECT_EQ(w.curSel, -1);
        // On an empty list the selection is -1 while the dialog's own number rests at 0, so that
        // number alone does not prove that a row exists.
        EXPECT_EQ(Dlg(w).Current(), 0);
        EXPECT_EQ(Fields(w), (std::vector<std::string>{"solo", "", ""}));
        w.Click(kIdCancel);
    });
    EXPECT_EQ(StoreBytes(), "");
}

TEST_F(EntryCommandsTest, DeleteOfOneOfTwoRowsOfATextKeepsThePairOfTheOther) {
    WriteStore("twin\r\ntu\r\ntp\r\ntwin\r\ntu\r\ntp\r\n");
    Run([&](FakeHost& w) {
        w.Select(1);
        w.Click(IDC_DELETE_ENTRY);
        EXPECT_EQ(w.rows, (Rows{"twin"}));
        // The remaining twin needs the shared pair, so Delete may drop it only with the last row
        // of that text.
        EXPECT_EQ(Fields(w), (std::vector<std::string>{"twin", "tu", "tp"}));
        w.Click(kIdCancel);
    });
    EXPECT_EQ(StoreBytes(), "twin\r\ntu\r\ntp\r\n");
}

TEST_F(EntryCommandsTest, DeleteOfAUrlThatNoRowHoldsKeepsTheCurrentRow) {
    RunWith(1, [&](FakeHost& w) {
        w.Type(IDC_URL, "nowhere");
        w.Click(IDC_DELETE_ENTRY);
        EXPECT_EQ(Dlg(w).Current(), 1);
        EXPECT_EQ(w.curSel, 1);
    });
}

TEST_F(EntryCommandsTest, FindVisitsMatchingRowsInOrderAndWrapsAround) {
    RunWith(-1, [&](FakeHost& w) {
        Fill(w, "A.COM", "keep", "keep");
        std::vector<int> visited;
        for (int i = 0; i < 3; ++i) {
            w.Click(IDC_FIND_URL);
            visited.push_back(w.curSel);
            EXPECT_EQ(Dlg(w).Current(), w.curSel);
        }
        // From row 0, the first search starts at row 1.
        EXPECT_EQ(visited, (std::vector<int>{1, 0, 1}));
        // Find moves the selection without loading the fields. Were they loaded, the fragment
        // would become "a.com/long" after the first hit and the next search would stay at row 1.
        EXPECT_EQ(Fields(w), (std::vector<std::string>{"A.COM", "keep", "keep"}));
        EXPECT_TRUE(fake.boxes.empty());
    });
}

// The search covers the row's whole text, comment included, and starts after the current row. With
// one match it must run all the way round and end on row 2 again.
TEST_F(EntryCommandsTest, FindMatchesCommentsAndKeepsAnOnlyMatchCurrent) {
    RunWith(2, [&](FakeHost& w) {
        w.Type(IDC_URL, "NOTE");
        w.Click(IDC_FIND_URL);
        EXPECT_EQ(w.curSel, 2);
        EXPECT_EQ(Dlg(w).Current(), 2);
    });
}

// The empty text occurs in each row, so Find becomes a step forward: from 1 to 2, round to 0, then
// 1.
TEST_F(EntryCommandsTest, FindWithAnEmptyFragmentStepsToTheNextRow) {
    RunWith(1, [&](FakeHost& w) {
        w.Type(IDC_URL, "");
        std::vector<int> visited;
        for (int i = 0; i < 3; ++i) {
            w.Click(IDC_FIND_URL);
            visited.push_back(w.curSel);
        }
        EXPECT_EQ(visited, (std::vector<int>{2, 0, 1}));
    });
}

TEST_F(EntryCommandsTest, FindWithoutAMatchChangesNothing) {
    RunWith(1, [&](FakeHost& w) {
        Fill(w, "zzz", "u", "p");
        w.Click(IDC_FIND_URL);
        EXPECT_EQ(w.curSel, 1);
        EXPECT_EQ(Dlg(w).Current(), 1);
        EXPECT_EQ(Fields(w), (std::vector<std::string>{"zzz", "u", "p"}));
        EXPECT_TRUE(fake.boxes.empty());
    });
}

TEST_F(EntryCommandsTest, FindOnAnEmptyListDoesNothing) {
    Run([&](FakeHost& w) {
        w.Type(IDC_URL, "");
        w.Click(IDC_FIND_URL);
        EXPECT_EQ(w.curSel, -1);
        EXPECT_EQ(Dlg(w).Current(), 0);
    });
}

}  // namespace
}  // namespace lv::test
