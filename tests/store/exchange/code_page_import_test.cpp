// A UTF-8 export on a system whose code page cannot spell all of it: the rows it spells arrive,
// the others are skipped with why. Windows only: elsewhere the list's bytes are UTF-8.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "store/exchange/import.h"

#ifdef _WIN32
#include "common/windows_api.h"
#endif

namespace lv {
namespace {

#ifdef _WIN32
// Russian's code page, 1251: Cyrillic, and no Chinese. The ctest entry store_exchange_tests_ru
// sets the locale for Wine and LV_REQUIRE_CODE_PAGE, so that there the test cannot skip.
TEST(ImportCodePage, RussianSpellsCyrillicOnly) {
    if (::GetACP() != 1251) {
        const char* required = std::getenv("LV_REQUIRE_CODE_PAGE");
        ASSERT_EQ(required, nullptr) << "the code page is " << ::GetACP()
                                     << ": is ru_RU.UTF-8 generated (lv_generate_locales)?";
        GTEST_SKIP() << "the system's code page is not 1251";
    }
    const ImportRead read = ReadImport(std::string(LV_IMPORT_SAMPLES) + "/code_page.csv");
    ASSERT_EQ(read.rows.size(), 1u);
    // "почта", "пользователь", "пароль" in 1251.
    EXPECT_EQ(read.rows[0].text, "https://\xEF\xEE\xF7\xF2\xE0.example/");
    EXPECT_EQ(read.rows[0].userName, "\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC");
    EXPECT_EQ(read.rows[0].password, "\xEF\xE0\xF0\xEE\xEB\xFC");
    ASSERT_EQ(read.skipped.size(), 1u);
    EXPECT_EQ(read.skipped[0].line, 3);
    EXPECT_EQ(read.skipped[0].reason, SkipReason::codePage);
    EXPECT_EQ(read.skipped[0].name, "https://mail.example/");
}
#endif

}  // namespace
}  // namespace lv
