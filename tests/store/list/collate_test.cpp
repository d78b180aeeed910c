/*
 * Checks the collators' ordering and the lower-casing and fragment search used on text. The
 * collation tests compare two routes to one order: calling Compare on a pair of texts, and
 * comparing the bytes of their sort keys, which KeyOf builds by whichever method the collator
 * reports. Where two keys are equal, Compare has to settle the order by itself.
 */
#include "collate/collate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lv {
namespace {

TEST(CollatorTest, CaseFoldedBytesIsATotalOrderThatIgnoresCaseFirst) {
    const Collator& c = Collator::CaseFoldedBytes();
    EXPECT_LT(c.Compare("apple", "Banana"), 0);
    EXPECT_GT(c.Compare("banana", "Apple"), 0);
    EXPECT_NE(c.Compare("abc", "ABC"), 0);  // only identical bytes are equal
    EXPECT_EQ(c.Compare("abc", "abc"), 0);
    EXPECT_LT(c.Compare("ab", "abc"), 0);
    // No text sorts between two texts that differ only in case.
    EXPECT_LT(c.Compare("ABC", "abd"), 0);
    EXPECT_LT(c.Compare("abc", "ABD"), 0);
}

// A text's whole key, however the collation gives it; empty where it gives none.
std::string KeyOf(const Collator& c, const std::string& text) {
    std::string key;
    if (c.Method() == SortMethod::keyParts) {
        unsigned char part[Collator::kKeyPart];
        std::size_t n;
        // The key's length so far is the offset of the next part. A full part may have more after
        // it, so a key that exactly fills its last part takes one more call, which returns 0 and
        // ends the loop.
        do {
            n = c.KeyPart(text, key.size(), part);
            key.append(reinterpret_cast<const char*>(part), n);
        } while (n == Collator::kKeyPart);
    } else {
        c.SortKey(text, key);
    }
    return key;
}

TEST(CollatorTest, KeysOfCaseFoldedBytesAgreeWithCompareWhereverTheyDiffer) {
    const Collator& c = Collator::CaseFoldedBytes();
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    const std::string alphabet = "aAbBzZ09./ \x7f\x80\xff";
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) {
        std::string t(rng() % 40, ' ');  // past one key part
        for (char& ch : t) {
            ch = alphabet[rng() % alphabet.size()];
        }
        texts.push_back(t);
    }
    for (const auto& a : texts) {
        for (const auto& b : texts) {
            const std::string ka = KeyOf(c, a), kb = KeyOf(c, b);
            // Equal keys decide nothing, so those pairs are left to the check below. Strings
            // compare their bytes as unsigned, which puts \x80 and \xff after the ASCII bytes.
            if (ka != kb) {
                ASSERT_EQ(ka < kb, c.Compare(a, b) < 0) << a << " / " << b;
            }
            // This asks for exact negation, not just opposite signs, and for 0 when a text meets
            // itself.
            ASSERT_EQ(c.Compare(a, b), -c.Compare(b, a));
        }
    }
}

TEST(CollatorTest, UserLocaleIsConsistentAndIgnoresCase) {
    const Collator& c = Collator::UserLocale();
    std::vector<std::string> texts = {"b.com", "A.com", "a.com", "B.com", "c d", "C", "ab"};
    std::sort(texts.begin(), texts.end(), [&](auto& x, auto& y) { return c.Less(x, y); });
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        // The seven texts all differ, so even a pair such as a.com and A.com may not tie.
        EXPECT_LT(c.Compare(texts[i], texts[i + 1]), 0);
    }
    auto pos = [&](const char* t) {
        return std::find(texts.begin(), texts.end(), t) - texts.begin();
    };
    EXPECT_EQ(std::abs(pos("a.com") - pos("A.com")), 1);
    EXPECT_EQ(std::abs(pos("b.com") - pos("B.com")), 1);
}

TEST(CollatorTest, SortKeysOrderTextsAsTheUsersCollationDoes) {
    const Collator& c = Collator::UserLocale();
    // Without keys, byKey below would fall back to plain byte order for every pair.
    if (c.Method() == SortMethod::compare) {
        GTEST_SKIP() << "this collation compares texts directly";
    }
    const std::vector<std::string> texts = {"b.com", "A.com", "a.com", "B.com",     "c d", "C",
                                            "ab",    "a-b",   "a b",   "\xe9t\xe9", "Z9",  "z10"};
    std::string ka, kb;
    for (const auto& a : texts) {
        for (const auto& b : texts) {
            ka = KeyOf(c, a);
            kb = KeyOf(c, b);
            // Equal keys fall back to byte order, and Compare must return exactly -1, 0 or 1 to
            // match.
            const int byKey = ka != kb ? (ka < kb ? -1 : 1) : (a < b ? -1 : (a == b ? 0 : 1));
            EXPECT_EQ(byKey, c.Compare(a, b)) << a << " / " << b;
        }
    }
}

TEST(LowerCaseTest, MapsLettersAndKeepsEveryOtherByte) {
    EXPECT_EQ(LowerCase("HTTPS://Example.COM/Path?Q=1"), "https://example.com/path?q=1");
    EXPECT_EQ(LowerCase("@AZ[`az{@AZ[`az{\x7f"), "@az[`az{@az[`az{\x7f");  // the edges of A to Z
    EXPECT_EQ(LowerCase(std::string("\xff\x01 tab\t", 7)), std::string("\xff\x01 tab\t", 7));
    // The result is a byte offset: "mail." fills 0 to 4.
    EXPECT_EQ(FindFragment("mail.example.com", "example"), 5u);
    EXPECT_EQ(FindFragment("abc", ""), 0u);
    EXPECT_EQ(FindFragment("abc", "abcd"), std::string::npos);
}

}  // namespace
}  // namespace lv
