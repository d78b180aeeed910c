// sitelist.exe's system-menu items of its own under Wine, driven through the X server: the
// import through the Win32 open dialog, a new password by Ctrl+G or the menu, and the
// clipboard's clearing as X programs see it.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/fill.h"
#include "desktop.h"
#include "generate/password_generator.h"
#include "resource.h"
#include "ui/texts.h"

namespace lv::e2e {
namespace {

std::string Record(const std::string& url, const std::string& user, const std::string& password) {
    return url + "\r\n" + user + "\r\n" + password + "\r\n";
}
const std::string kStore = Record("https://bank.example.com", "bob", "pw-bank") +
                           Record("https://mail.example.org", "mia", "pw-mail");

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_app = std::make_unique<Sitelist>(name);
        m_app->WriteStore(kStore);
    }
    void TearDown() override { SetEnvironmentVariableA("LOCKVANE_TEST_CLIPBOARD_MS", nullptr); }
    void StartApp() { ASSERT_TRUE(m_app->Start()) << "no window came up"; }

    Sitelist& App() { return *m_app; }
    HWND Main() { return m_app->Main(); }
    HWND Item(int id) { return m_app->Item(id); }
    // Alt+Space, then an item's mnemonic.
    void ChooseSystemMenuItem(const char* key) {
        Key(Main(), "alt+space");
        ASSERT_TRUE(WaitMenu()) << "no system menu";
        RunUnix({"/usr/bin/xdotool", "key", key});
    }
    std::string StoreAfterExit() {
        Key(Main(), "Escape");
        EXPECT_TRUE(App().WaitExit()) << "Esc did not end the program";
        return App().Store();
    }

private:
    std::unique_ptr<Sitelist> m_app;
};

TEST_F(ExchangeTest, ImportFromTheSystemMenuMergesAChromeExportOnEnter) {
    const std::string csv = App().Dir() + "/chrome.csv";
    WriteFile(csv,
              "name,url,username,password,note\r\n"
              "d.example,https://d.example/,dan,pw-d,\r\n"
              "bank.example.com,https://bank.example.com,bob,pw-bank,\r\n");
    StartApp();
    ChooseSystemMenuItem("i");
    const Box dialog = OwnedBox(Main(), kImportTitle);
    ASSERT_NE(dialog.hwnd, nullptr) << "no open dialog";
    Type(dialog.hwnd, WinPath(csv));
    Key(dialog.hwnd, "Return");
    const Box box = OwnedBox(Main(), kAttention);
    ASSERT_NE(box.hwnd, nullptr) << "no import box";
    const std::string asked = FillPercents(kAskImport, {WinPath(csv), kFromChromium});
    EXPECT_EQ(box.text.substr(0, asked.size()), asked) << box.text;
    EXPECT_NE(box.text.find(FillPercent1(kImportAdded, "1 entry")), std::string::npos) << box.text;
    Dismiss(box);  // Enter: Yes, the box's default
    const std::vector<std::string> merged = {"https://bank.example.com", "https://d.example/",
                                             "https://mail.example.org"};
    EXPECT_TRUE(WaitUntil([&] { return Rows(Item(IDC_URL_LIST)) == merged; }));
    EXPECT_EQ(StoreAfterExit(), Record("https://bank.example.com", "bob", "pw-bank") +
                                    Record("https://d.example/", "dan", "pw-d") +
                                    Record("https://mail.example.org", "mia", "pw-mail"));
}

// How the user asks for a new password: xdotool's keys, and whether Alt+Space comes first.
struct GenerateWay {
    const char* name;
    bool menu;
    const char* keys;
};

void PrintTo(const GenerateWay& way, std::ostream* os) { *os << way.name; }

class GenerateTest : public ExchangeTest, public ::testing::WithParamInterface<GenerateWay> {};

TEST_P(GenerateTest, ThenAddStoresATwentyCharacterPassword) {
    StartApp();
    TypeInto(Item(IDC_URL), "https://new.example.com");
    TypeInto(Item(IDC_USER_NAME), "nina");
    if (GetParam().menu) {
        ChooseSystemMenuItem(GetParam().keys);
    } else {
        Key(Item(IDC_USER_NAME), GetParam().keys);
    }
    ASSERT_TRUE(WaitUntil([&] { return App().Field(IDC_PASSWORD) != kPasswordHint; }));
    const std::string made = App().Field(IDC_PASSWORD);
    EXPECT_EQ(made.size(), kPasswordLength) << made;
    EXPECT_EQ(App().Field(IDC_USER_NAME), "nina");
    Click(Item(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return Rows(Item(IDC_URL_LIST)).size() == 3; }));
    EXPECT_EQ(StoreAfterExit(), Record("https://bank.example.com", "bob", "pw-bank") +
                                    Record("https://mail.example.org", "mia", "pw-mail") +
                                    Record("https://new.example.com", "nina", made));
}

INSTANTIATE_TEST_SUITE_P(Exchange, GenerateTest,
                         ::testing::Values(GenerateWay{"CtrlG", false, "ctrl+g"},
                                           GenerateWay{"SystemMenu", true, "g"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, OpenUrlsPasswordLeavesTheXClipboardAfterTheDelay) {
    // Inherited by the program: a test build reads its clearing delay from it.
    SetEnvironmentVariableA("LOCKVANE_TEST_CLIPBOARD_MS", "1500");
    StartApp();
    ClickRow(Item(IDC_URL_LIST), 1);
    ASSERT_TRUE(WaitUntil([&] { return App().Field(IDC_PASSWORD) == "pw-mail"; }));
    Click(Item(IDC_OPEN_URL));
    ASSERT_TRUE(WaitUntil([] { return XClipboardText() == "pw-mail"; }));
    EXPECT_TRUE(WaitUntil([] { return XClipboardText().empty(); }, 10000)) << XClipboardText();
    EXPECT_TRUE(App().Running());
}

}  // namespace
}  // namespace lv::e2e
