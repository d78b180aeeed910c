#include "store/list/entry_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace lv {
namespace {

class EntryListTest : public ::testing::Test {
protected:
    EntryList list{Collator::CaseFoldedBytes()};

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetRowCount(); ++i) {
            rows.emplace_back(list.RowText(i));
        }
        return rows;
    }
};

TEST_F(EntryListTest, InsertKeepsCaseInsensitiveOrderAndReturnsTheNewIndex) {
    EXPECT_EQ(list.InsertRow("mail.example"), 0);
    EXPECT_EQ(list.InsertRow("zeta.org"), 1);  // after every row: the old count
    EXPECT_EQ(list.InsertRow("Bank.example"), 0);
    EXPECT_EQ(list.InsertRow("bank.example"), 1);  // differs only in case: next to it
    EXPECT_EQ(list.InsertRow("Bank.example"), 1);  // same text again: beside its twin
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Bank.example", "Bank.example", "bank.example",
                                                "mail.example", "zeta.org"}));
}

TEST_F(EntryListTest, RowsOfOneTextShareOnePairAndCaseVariantsHaveTheirOwn) {
    list.InsertRow("a.com");
    list.InsertRow("a.com");
    list.InsertRow("A.com");
    list.userNames["a.com"] = "first";
    list.userNames["A.com"] = "upper";
    list.userNames["a.com"] = "second";
    EXPECT_EQ(list.RowUserName(list.FindRow("A.com")), "upper");
    for (int i = 0; i < list.GetRowCount(); ++i) {
        if (list.RowText(i) == "a.com") {
            EXPECT_EQ(list.RowUserName(i), "second");
        }
    }
    EXPECT_TRUE(list.userNames.RemoveKey("a.com"));
    EXPECT_EQ(list.userNames["a.com"], "");  // both rows read as empty now
    EXPECT_EQ(list.userNames["A.com"], "upper");
}

// The window takes a merged list this way: loaded entries, changed pairs and detached keys all
// go over, and both lists go on working.
TEST_F(EntryListTest, SwapTradesRowsAndPairsAndBothListsKeepWorking) {
    {
        EntryList::Loader loader(list);
        loader.Add("b.com", "bu", "bp");
        loader.Add("a.com", "au", "ap");
        loader.Finish();
    }
    list.passwords["a.com"] = "changed";
    list.userNames["gone.com"] = "kept";  // a pair that no row holds
    EntryList other{Collator::CaseFoldedBytes()};
    other.InsertRow("z.org");
    other.passwords["z.org"] = "zp";

    list.Swap(other);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"z.org"}));
    EXPECT_EQ(list.RowPassword(0), "zp");
    ASSERT_EQ(other.GetRowCount(), 2);
    EXPECT_EQ(other.RowText(0), "a.com");
    EXPECT_EQ(other.RowPassword(0), "changed");
    EXPECT_EQ(other.RowUserName(1), "bu");
    EXPECT_EQ(other.userNames["gone.com"], "kept");
    EXPECT_EQ(other.InsertRow("A.com"), 0);
    EXPECT_EQ(other.FindRow("b.com"), 2);
    other.DeleteRow(2);
    EXPECT_EQ(list.InsertRow("y.org"), 0);
}

TEST_F(EntryListTest, GetRowTextLeavesTheDestinationAloneOutOfRange) {
    std::string text = "untouched";
    list.GetRowText(0, text);  // empty list
    EXPECT_EQ(text, "untouched");
    list.InsertRow("x.net");
    for (int index : {-1, 1, 99}) {
        list.GetRowText(index, text);
        EXPECT_EQ(text, "untouched") << index;
    }
    list.GetRowText(0, text);
    EXPECT_EQ(text, "x.net");
}

TEST_F(EntryListTest, DeleteRowOutOfRangeChangesNothingAndNeverTouchesTheMaps) {
    list.InsertRow("a");
    list.InsertRow("b");
    list.passwords["a"] = "pa";
    list.DeleteRow(-1);
    list.DeleteRow(2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b"}));
    list.DeleteRow(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(list.passwords.Contains("a"));  // the pair outlives its row
    EXPECT_EQ(list.passwords["a"], "pa");
    list.InsertRow("a");  // and belongs to the text when it comes back
    EXPECT_EQ(list.RowPassword(list.FindRow("a")), "pa");
}

TEST_F(EntryListTest, FindRowMatchesExactBytesOnly) {
    EXPECT_EQ(list.FindRow("a"), kNoRow);
    list.InsertRow("Example.com");
    list.InsertRow("example.com/login");
    EXPECT_EQ(list.FindRow("example.com"), kNoRow);  // equal only with case ignored
    EXPECT_EQ(list.FindRow("Example"), kNoRow);      // only the beginning
    EXPECT_EQ(list.FindRow("Example.com"), 0);
    EXPECT_EQ(list.FindRow("example.com/login"), 1);
}

TEST_F(EntryListTest, SubscriptIsGetOrCreateAndRemoveKeyReportsWhatWasThere) {
    EXPECT_FALSE(list.userNames.Contains("nobody"));
    EXPECT_EQ(list.userNames["nobody"], "");
    EXPECT_TRUE(list.userNames.Contains("nobody"));
    EXPECT_FALSE(list.passwords.Contains("nobody"));  // the maps are separate
    EXPECT_TRUE(list.userNames.RemoveKey("nobody"));
    EXPECT_FALSE(list.userNames.RemoveKey("nobody"));
    EXPECT_FALSE(list.userNames.Contains("nobody"));
}

TEST_F(EntryListTest, RowValuesReadEmptyWithoutAddingKeys) {
    list.InsertRow("bare");
    EXPECT_EQ(list.RowUserName(0), "");
    EXPECT_EQ(list.RowPassword(0), "");
    EXPECT_FALSE(list.userNames.Contains("bare"));
    EXPECT_FALSE(list.passwords.Contains("bare"));
}

TEST_F(EntryListTest, LoaderSortsOnceAndTheLastRecordOfATextWins) {
    {
        EntryList::Loader loader(list);
        loader.Add("zeta", "u1", "p1");
        loader.Add("Alpha", "u2", "p2");
        loader.Add("zeta", "u3", "p3");
        loader.Add("alpha", "u4", "p4");
        loader.Finish();
    }
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Alpha", "alpha", "zeta", "zeta"}));
    EXPECT_EQ(list.RowUserName(2), "u3");
    EXPECT_EQ(list.RowPassword(3), "p3");
    EXPECT_EQ(list.RowUserName(1), "u4");
    // The loaded rows behave like inserted ones.
    list.DeleteRow(2);
    EXPECT_EQ(list.passwords["zeta"], "p3");
    EXPECT_EQ(list.InsertRow("beta"), 2);
}

// An empty view may point nowhere, as an importer's fields can: the pair still packs.
TEST_F(EntryListTest, ALoaderTakesEmptyViewsThatPointNowhere) {
    {
        EntryList::Loader loader(list);
        loader.Add("a.com", std::string_view(), std::string_view());
        loader.Add("b.com", "u", std::string_view());
        loader.Finish();
    }
    ASSERT_EQ(Rows(), (std::vector<std::string>{"a.com", "b.com"}));
    EXPECT_EQ(list.RowUserName(0), "");
    EXPECT_EQ(list.RowUserName(1), "u");
    EXPECT_EQ(list.RowPassword(1), "");
}

// Lists in shapes that tie in the sort's first key bytes, in long runs and across the list;
// lists in row order already, as the program saves them, and one in order but for its last.
TEST_F(EntryListTest, ALargeLoadSortsAsCompareDoesWhereverItsTiesFall) {
    const std::string start(40, 'w');  // longer than the sort's first key bytes
    const auto inOrder = [](int i) {   // k00000A, k00000a, k00000a, k00001A, ...
        const std::string n = std::to_string(i / 3);
        return "k" + std::string(5 - n.size(), '0') + n + (i % 3 == 0 ? "A" : "a");
    };
    const std::vector<std::function<std::string(int)>> shapes = {
        [](int) { return std::string("one.example"); },
        [&](int i) { return start + (i % 2 ? "A" : "a") + std::to_string(i % 97); },
        [](int i) { return std::string(i < 1500 ? "b" : "a") + std::to_string(3000 - i); },
        inOrder,
        [&](int i) { return i == 2999 ? std::string("a") : inOrder(i); },
    };
    for (std::size_t shape = 0; shape < shapes.size(); ++shape) {
        EntryList loaded{Collator::CaseFoldedBytes()};
        std::vector<std::string> texts;
        {
            EntryList::Loader loader(loaded);
            for (int i = 0; i < 3000; ++i) {
                texts.push_back(shapes[shape](i));
                loader.Add(texts.back(), std::to_string(i), "p");
            }
            loader.Finish();
        }
        std::vector<std::string> sorted = texts;
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return Collator::CaseFoldedBytes().Less(a, b);
        });
        std::vector<std::string> rows;
        for (int i = 0; i < loaded.GetRowCount(); ++i) {
            rows.emplace_back(loaded.RowText(i));
        }
        ASSERT_EQ(rows, sorted) << "shape " << shape;
        std::map<std::string, int> last;  // the last record of each text gives the pair
        for (int i = 0; i < 3000; ++i) {
            last[texts[static_cast<std::size_t>(i)]] = i;
        }
        for (const auto& [text, record] : last) {
            EXPECT_EQ(loaded.RowUserName(loaded.FindRow(text)), std::to_string(record)) << text;
        }
    }
}

// Big enough for many buckets and blocks of memory, whose chunks the layout reuses and whose
// unused pages it gives back: every entry must still read as loaded, large ones included.
TEST_F(EntryListTest, ALoadOverManyBlocksKeepsEveryEntryWhole) {
    std::mt19937 random(5);
    std::vector<std::string> texts;
    {
        EntryList::Loader loader(list);
        for (int i = 0; i < 120000; ++i) {
            std::string text;
            for (std::size_t n = 1 + random() % 40; n > 0; --n) {
                text += static_cast<char>(1 + random() % 255);  // every byte but NUL
            }
            texts.push_back(text + std::to_string(i));  // each text once
            // Now and then an entry larger than the chunks that hold the others.
            const std::size_t large = i % 20000 == 0 ? 60000 : 1;
            loader.Add(texts.back(), std::string(large, 'u') + std::to_string(i),
                       std::string(large, 'p'));
        }
        loader.Finish();
    }
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return Collator::CaseFoldedBytes().Less(a, b); });
    ASSERT_EQ(Rows(), sorted);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int row = list.FindRow(texts[i]);
        ASSERT_NE(row, kNoRow) << i;
        const std::size_t large = i % 20000 == 0 ? 60000 : 1;
        ASSERT_EQ(list.RowUserName(row), std::string(large, 'u') + std::to_string(i));
        ASSERT_EQ(list.RowPassword(row), std::string(large, 'p'));
    }
}

TEST_F(EntryListTest, ALoadedPairOutlivesItsRowsAndTheListFreesItOnce) {
    {
        EntryList::Loader loader(list);
        loader.Add("solo", "u1", "p1");
        loader.Add("pair", "u2", "p2");
        loader.Finish();
    }
    list.DeleteRow(list.FindRow("solo"));
    list.DeleteRow(list.FindRow("pair"));
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.passwords["solo"], "p1");  // a key that no row holds keeps its value
    EXPECT_TRUE(list.userNames.RemoveKey("pair"));
    EXPECT_EQ(list.InsertRow("pair"), 0);
    EXPECT_EQ(list.RowPassword(0), "p2");
}

TEST_F(EntryListTest, ALoaderLeftUnfinishedLeavesNoRows) {
    {
        EntryList::Loader loader(list);
        loader.Add("a", "u", "p");
    }
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.InsertRow("a"), 0);
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

TEST(EntryListLocaleTest, LoadingInTheUsersOrderAgreesWithInsertingOneByOne) {
    EntryList loaded{Collator::UserLocale()};
    EntryList inserted{Collator::UserLocale()};
    const char* urls[] = {"b.com", "A.com", "a.com", "B.com", "c d", "a-b",      "a b",
                          "C",     "ab",    "a.com", "Z9",    "z10", "\xe9t\xe9"};
    {
        EntryList::Loader loader(loaded);
        for (const char* url : urls) {
            loader.Add(url, "u", "p");
        }
        loader.Finish();
    }
    for (const char* url : urls) {
        inserted.InsertRow(url);
    }
    ASSERT_EQ(loaded.GetRowCount(), inserted.GetRowCount());
    for (int i = 0; i < loaded.GetRowCount(); ++i) {
        EXPECT_EQ(loaded.RowText(i), inserted.RowText(i)) << i;
    }
}

}  // namespace
}  // namespace lv
