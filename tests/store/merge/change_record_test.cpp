// The record of the window's changes: every text touched is found again and given back once,
// however many came before it and however long it is.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/list/entry_list.h"
#include "store/merge/change_record.h"
#include "store/merge/text_version.h"

namespace lv {
namespace {

std::map<std::string, TextVersion> RecordedOf(const ChangeRecord& record) {
    std::map<std::string, TextVersion> texts;
    record.ForEach([&](std::string_view text, const TextVersion& v) {
        EXPECT_TRUE(texts.emplace(text, v).second) << "given twice: " << text.substr(0, 40);
    });
    return texts;
}

// Texts that fill the record's memory past several large pages, with texts around the sizes
// where a text's length takes another byte and where one no longer fits beside others.
std::vector<std::string> ManyTexts() {
    std::vector<std::string> texts = {"", "a", std::string(127, 'b'), std::string(128, 'c'),
                                      std::string(3 << 20, 'l')};  // longer than a large page
    for (int i = 0; texts.size() < 200'000; ++i) {
        texts.push_back("site" + std::to_string(i) + ".example.com/login");
        if (i % 50000 == 0) {
            texts.push_back(std::string((2 << 20) - 8 + i % 7, static_cast<char>('m' + i % 7)) +
                            std::to_string(i));
        }
    }
    return texts;
}

TEST(ChangeRecordTest, EveryTextTouchedIsFoundAndGivenBackOnceWhateverItsSize) {
    const std::vector<std::string> texts = ManyTexts();
    EntryList list(Collator::CaseFoldedBytes());
    {
        EntryList::Loader loader(list);
        loader.Add("held.example.com", "u", "p");
        loader.Finish();
    }
    ChangeRecord record;
    record.Touch(list, "held.example.com");
    // As a copy's merge touches the texts it adds, in batches, and as a command touches one.
    std::vector<std::string_view> batch;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i % 97 == 0) {
            record.Touch(list, texts[i]);
            continue;
        }
        batch.push_back(texts[i]);
        if (batch.size() == 1000 || i + 1 == texts.size()) {
            record.TouchAbsent(batch);
            batch.clear();
        }
    }
    record.TouchAbsent(std::vector<std::string_view>(texts.begin(), texts.begin() + 3000));
    record.Touch(list, texts.back());

    EXPECT_EQ(record.Count(), texts.size() + 1);
    for (const std::string& text : texts) {
        ASSERT_TRUE(record.Touched(text)) << text.substr(0, 40);
    }
    for (const char* absent : {"site.example.com/login", "held.example.co", "b"}) {
        EXPECT_FALSE(record.Touched(absent)) << absent;
    }
    const std::map<std::string, TextVersion> recorded = RecordedOf(record);
    EXPECT_EQ(recorded.size(), texts.size() + 1);
    EXPECT_EQ(recorded.at("held.example.com"), (TextVersion{1, "u", "p"}));
    for (const std::string& text : texts) {
        ASSERT_EQ(recorded.count(text), 1u) << text.substr(0, 40);
        EXPECT_EQ(recorded.at(text), TextVersion{});
    }
    record.Clear();
    EXPECT_TRUE(record.Empty());
    EXPECT_FALSE(record.Touched(texts[1]));
}

}  // namespace
}  // namespace lv
