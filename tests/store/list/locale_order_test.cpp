// In each locale the loader's sort, InsertRow and FindRow agree on one total order, over
// texts with accents, punctuation and bytes that are no character, which still round-trip.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "store/file/store.h"
#include "support/temp_dir.h"

namespace lv {
namespace {

// The process's locale for the test's lifetime, as it was afterwards.
class LocaleScope {
public:
    explicit LocaleScope(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr)) {
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, m_previous.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
    bool Set() const { return m_set; }

private:
    std::string m_previous;
    bool m_set = false;
};

// Pieces that a text is made of: letters in both cases, accents in UTF-8 and in code page
// 1252, punctuation, and bytes that are no UTF-8 character.
const char* const kPieces[] = {"a",        "A",        "b",        "B",        "e",
                               "E",        "z",        "Z",        "0",        "9",
                               "ss",       ".",        "-",        "/",        " ",
                               "_",        "'",        ":",        "\xc3\xa9", "\xc3\x89",
                               "\xc3\xa4", "\xc3\x84", "\xc3\x9f", "\xc5\x93", "\xe2\x82\xac",
                               "\xe9",     "\xc9",     "\xe4",     "\xdf",     "\x80",
                               "\xff",     "\xc3",     "\xe2\x82", "\x7f",     "\t"};

// ASCII alone, as most lists are: controls, punctuation, digits, and letters that some
// locales join into one (ch, aa, lj).
const char* const kAsciiPieces[] = {
    "a", "A", "b", "c", "C", "h", "H", "j", "l",  "s",  "z",    "Z",    "0",    "9",  "10", ".",
    "-", "/", " ", "_", "'", ":", "@", "~", "\t", "\r", "\x01", "\x1f", "\x7f", "aa", "ch", "lj"};

template <std::size_t N>
std::vector<std::string> RandomTexts(unsigned seed, int count, const char* const (&pieces)[N]) {
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        const unsigned kind = random() % 8;
        if (!texts.empty() && kind == 0) {
            texts.push_back(texts[random() % texts.size()]);  // the same text again
            continue;
        }
        std::string text;
        if (!texts.empty() && kind < 3) {
            text = texts[random() % texts.size()];  // a long shared start: ties in many rounds
        }
        for (std::size_t n = 1 + random() % 24; n > 0; --n) {
            text += pieces[random() % N];
        }
        texts.push_back(text);
    }
    return texts;
}

std::vector<std::string> Rows(const EntryList& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetRowCount(); ++i) {
        rows.emplace_back(list.RowText(i));
    }
    return rows;
}

// Texts of every kind, then ASCII texts alone, which the load sorts by keys of their own where
// the locale allows.
class LocaleOrderTest : public ::testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(LocaleOrderTest, SortInsertAndFindAgreeAndTextsRoundTrip) {
    const auto [name, asciiOnly] = GetParam();
    const LocaleScope locale(name);
    if (!locale.Set()) {
        GTEST_SKIP() << "locale " << name << " is not installed (scripts/deps.sh makes it)";
    }
    const auto collator = Collator::CurrentLocale();
    const auto randomTexts = [asciiOnly](unsigned seed, int count) {
        return asciiOnly ? RandomTexts(seed, count, kAsciiPieces)
                         : RandomTexts(seed, count, kPieces);
    };
    const std::vector<std::string> texts = randomTexts(11, 2000);
    if (std::string(name).find('_') != std::string::npos) {
        EXPECT_LT(collator->Compare("\xc3\xa9t\xc3\xa9", "f"), 0);  // the locale's order, not bytes
    }

    // The records in the random order of the texts, so that the load must sort them.
    test::TempDir dir;
    std::string records;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        records += texts[i] + "\r\n" + std::to_string(i) + "\r\n" + texts[i] + "\r\n";
    }
    test::WriteBytes(dir.File(kStoreFileName), records);
    EntryList loaded{*collator};
    StoreFile file;
    LoadStore(loaded, file);

    EntryList inserted{*collator};
    for (const std::string& text : texts) {
        inserted.InsertRow(text);
    }
    const std::vector<std::string> rows = Rows(loaded);
    ASSERT_EQ(rows, Rows(inserted));

    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end(),
              [&](const std::string& a, const std::string& b) { return collator->Less(a, b); });
    ASSERT_EQ(rows, sorted);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const int c = collator->Compare(rows[i], rows[i + 1]);
        ASSERT_LE(c, 0) << i;
        ASSERT_EQ(c == 0, rows[i] == rows[i + 1]) << i;  // only identical bytes are equal
        ASSERT_EQ(collator->Compare(rows[i + 1], rows[i]), -c) << i;
    }
    for (const std::string& text : texts) {
        const int row = loaded.FindRow(text);
        ASSERT_NE(row, kNoRow) << text;
        EXPECT_EQ(loaded.RowText(row), text);
        EXPECT_EQ(loaded.RowPassword(row), text);  // the pair came back whole
    }
    // Saved, the list comes back the same, now from a file in row order.
    SaveStore(loaded, file);
    EntryList again{*collator};
    StoreFile file2;
    LoadStore(again, file2);
    ASSERT_EQ(Rows(again), rows);
    for (const std::string& text : randomTexts(12, 300)) {
        const bool held = std::find(texts.begin(), texts.end(), text) != texts.end();
        EXPECT_EQ(loaded.FindRow(text) != kNoRow, held) << text;
    }
}

#ifdef _WIN32
// Windows collates in the user's locale whatever the C library's is.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleOrderTest,
                         ::testing::Combine(::testing::Values("C", ""), ::testing::Bool()));
#else
// Czech makes one letter of "ch".
INSTANTIATE_TEST_SUITE_P(Locales, LocaleOrderTest,
                         ::testing::Combine(::testing::Values("C", "C.UTF-8", "en_US.UTF-8",
                                                              "de_DE.UTF-8", "cs_CZ.UTF-8"),
                                            ::testing::Bool()));
#endif

class KeyPartTest : public ::testing::TestWithParam<const char*> {};

// Keys made part by part reach far into long texts and still order them as Compare does.
TEST_P(KeyPartTest, KeyPartsOfLongTextsAgreeWithCompare) {
    const LocaleScope locale(GetParam());
    if (!locale.Set()) {
        GTEST_SKIP() << "locale " << GetParam() << " is not installed";
    }
    const auto collator = Collator::CurrentLocale();
    if (collator->Method() != SortMethod::keyParts) {
        GTEST_SKIP() << "this collation gives no key parts";
    }
    std::string start;
    for (int i = 0; i < 200; ++i) {
        start += "ab-";  // a key of several hundred bytes before the texts differ
    }
    const std::vector<std::string> texts = {start + "a", start + "B", start + "Ã©", start + "e",
                                            start + "A", "A" + start, start};
    auto keyOf = [&](const std::string& text) {
        std::string key;
        unsigned char part[Collator::kKeyPart];
        std::size_t n;
        do {
            n = collator->KeyPart(text, key.size(), part);
            key.append(reinterpret_cast<const char*>(part), n);
        } while (n == Collator::kKeyPart);
        return key;
    };
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const std::string ka = keyOf(a), kb = keyOf(b);
            const int c = collator->Compare(a, b);
            if (ka != kb) {
                EXPECT_EQ(ka < kb, c < 0)
                    << a.substr(start.size()) << " / " << b.substr(start.size());
            }
        }
    }
    EXPECT_LT(keyOf(start + "a"), keyOf(start + "e"));  // told apart past the first bytes
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Locales, KeyPartTest, ::testing::Values("C", ""));
#else
INSTANTIATE_TEST_SUITE_P(Locales, KeyPartTest,
                         ::testing::Values("C", "C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"));
#endif

TEST(LocaleFindTest, LowerCasingReachesBeyondAToZ) {
#ifdef _WIN32
    const char* name = "";  // the user's code page: 1252 here
    const char *upper = "\xc9T\xc9", *lower = "\xe9t\xe9", *url = "www.caf\xc9T\xc9.example";
#else
    const char* name = "en_US.UTF-8";
    const char *upper = "\xc3\x89T\xc3\x89", *lower = "\xc3\xa9t\xc3\xa9",
               *url = "www.caf\xc3\x89T\xc3\x89.example";
#endif
    const LocaleScope locale(name);
    if (!locale.Set()) {
        GTEST_SKIP() << "locale " << name << " is not installed";
    }
    const LowerCaser lowerCase;
    EXPECT_EQ(lowerCase(upper), lower);
    EXPECT_NE(FindFragment(lowerCase(url), lowerCase(upper)), std::string::npos);
}

}  // namespace
}  // namespace lv
