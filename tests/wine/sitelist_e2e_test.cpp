// sitelist.exe under Wine, driven as a user drives it: keys and clicks through the X server,
// then the list's rows, the fields, the clipboard, the started command lines and the file.

#include <gtest/gtest.h>

#include "desktop.h"
#include "resource.h"

namespace lv::e2e {
namespace {

const std::string kUrlHint =
    "Type here URL to add/edit it (type fragment to find URL). You can add comments after URL "
    "and space symbol.";
const std::string kUserNameHint = "Type here User Name to edit it";
const std::string kPasswordHint = "Type here Password to edit it";
const std::string kAboutText =
    "This is simple password manager. All data keep in sitelist.txt file not in code. Use "
    "another program to keep passwords of very important data.";

// Three entries, not in list order: the list sorts them, ignoring letter case.
const std::string kStore =
    "https://mail.example.org work\r\nmia\r\npw-mail\r\n"
    "https://bank.example.com\r\nbob\r\npw-bank\r\n"
    "HTTPS://Forum.example.net\r\nfred\r\npw-forum\r\n";

class SitelistTest : public ::testing::Test {
protected:
    explicit SitelistTest(const std::string& store = kStore) : m_store(store) {}

    void SetUp() override {
        m_app = std::make_unique<Sitelist>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_app->WriteStore(m_store);
    }
    void StartApp() { ASSERT_TRUE(m_app->Start()) << "no window came up"; }

    Sitelist& App() { return *m_app; }
    HWND Main() { return m_app->Main(); }
    HWND Item(int id) { return m_app->Item(id); }
    HWND List() { return Item(IDC_URL_LIST); }
    std::vector<std::string> Fields() {
        return {App().Field(IDC_URL), App().Field(IDC_USER_NAME), App().Field(IDC_PASSWORD)};
    }
    bool WaitFields(const std::vector<std::string>& expected) {
        return WaitUntil([&] { return Fields() == expected; });
    }
    void Press(int id) { Click(Item(id)); }
    // The box that a command shows, read and closed.
    Box TakeBox() {
        Box box = OwnedBox(Main());
        if (box.hwnd != nullptr) {
            Dismiss(box);
        }
        return box;
    }
    void Fill(const std::string& url, const std::string& user, const std::string& password) {
        TypeInto(Item(IDC_URL), url);
        TypeInto(Item(IDC_USER_NAME), user);
        TypeInto(Item(IDC_PASSWORD), password);
    }
    // Closes with Esc and gives what the file then holds.
    std::string StoreAfterExit() {
        Key(Main(), "Escape");
        EXPECT_TRUE(App().WaitExit()) << "Esc did not end the program";
        return App().Store();
    }

private:
    std::string m_store;
    std::unique_ptr<Sitelist> m_app;
};

const std::vector<std::string> kSortedRows = {
    "https://bank.example.com", "HTTPS://Forum.example.net", "https://mail.example.org work"};

TEST_F(SitelistTest, OpensWithSortedRowsRowZeroHighlightedAndTheHints) {
    StartApp();
    EXPECT_EQ(Rows(List()), kSortedRows);
    EXPECT_EQ(CurSel(List()), 0);
    EXPECT_EQ(Fields(), (std::vector<std::string>{kUrlHint, kUserNameHint, kPasswordHint}));
    EXPECT_EQ(FocusOf(Main()), Item(IDC_URL));
    EXPECT_FALSE(Masked(Item(IDC_PASSWORD))) << "the hint is no secret";
    // Wine hands the icon that WM_SETICON set to the window manager.
    EXPECT_NE(XProperty(Main(), "_NET_WM_ICON").find("Icon (32 x 32)"), std::string::npos);
    Screenshot(Main(), "main-window");
}

TEST_F(SitelistTest, SelectingARowShowsItsEntryMasked) {
    StartApp();
    TypeInto(Item(IDC_USER_NAME), "typed and lost");
    ClickRow(List(), 2);
    ASSERT_TRUE(WaitFields({"https://mail.example.org work", "mia", "pw-mail"}));
    EXPECT_EQ(CurSel(List()), 2);
    EXPECT_TRUE(Masked(Item(IDC_PASSWORD)));

    Press(IDC_SHOW_PASSWORD);
    EXPECT_TRUE(WaitUntil([&] { return !Masked(Item(IDC_PASSWORD)); }));

    ClickRow(List(), 2);
    Key(List(), "Up");
    EXPECT_TRUE(WaitFields({"HTTPS://Forum.example.net", "fred", "pw-forum"}));
    EXPECT_EQ(CurSel(List()), 1);
}

}  // namespace
}  // namespace lv::e2e
