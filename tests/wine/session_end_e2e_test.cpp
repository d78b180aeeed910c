// A logout or shutdown with sitelist.exe's window open, as Wine delivers it: wineboot's end
// of session to every window of the prefix, or the two messages sent to the window itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "desktop.h"
#include "platform/win32/handles.h"
#include "resource.h"
#include "ui/texts.h"

namespace lv::e2e {
namespace {

std::string Record(const std::string& url, const std::string& user, const std::string& password) {
    return url + "\r\n" + user + "\r\n" + password + "\r\n";
}
const std::string kStore = Record("https://b.example.com", "bob", "pw-b");
const std::string kAdded = Record("https://a.example.com", "ann", "pw-a");
const std::string kOther = Record("https://written.by.another.copy", "u", "p");
const std::string kRecovery = "sitelist.txt.~lv-recovery";

// Runs a Windows program of the prefix to its end; its exit status. Meanwhile this program's
// own windows answer, as wineboot sends its messages to them too.
DWORD RunWindows(std::string commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return GetLastError();
    }
    win32::UniqueHandle thread(info.hThread);
    win32::UniqueHandle handle(info.hProcess);
    const ULONGLONG end = GetTickCount64() + 30000;
    const HANDLE process = handle.Get();
    while (MsgWaitForMultipleObjects(1, &process, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           GetTickCount64() < end) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&m);
        }
    }
    DWORD code = 1;
    GetExitCodeProcess(handle.Get(), &code);
    return code;
}

struct Way {
    const char* name;
    std::function<void(HWND main)> endSession;
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class SessionEndTest : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_app = std::make_unique<Sitelist>(name);
        m_app->WriteStore(kStore);
        ASSERT_TRUE(m_app->Start()) << "no window came up";
    }
    Sitelist& App() { return *m_app; }
    // Adds one entry through the window, as a user does.
    void AddA() {
        TypeInto(App().Item(IDC_URL), "https://a.example.com");
        TypeInto(App().Item(IDC_USER_NAME), "ann");
        TypeInto(App().Item(IDC_PASSWORD), "pw-a");
        Click(App().Item(IDOK));
        ASSERT_TRUE(WaitUntil([&] { return Rows(App().Item(IDC_URL_LIST)).size() == 2; }));
    }
    // Ends the session and checks that the program ends by itself, at once and with status 0.
    void EndSession() {
        GetParam().endSession(App().Main());
        ASSERT_TRUE(App().WaitExit()) << "the program did not end with the session";
        EXPECT_EQ(App().ExitCode(), 0U);
    }

private:
    std::unique_ptr<Sitelist> m_app;
};

TEST_P(SessionEndTest, SavesTheAddedEntry) {
    AddA();
    TypeInto(App().Item(IDC_URL), "typed.but.not.added");
    EndSession();
    EXPECT_EQ(App().Store(), kAdded + kStore);
}

// Another program wrote the file since the load: the exit would ask, so the end leaves it and
// keeps the window's list aside, for the next start to offer. The same with the exit's merge
// box up, whose answer would come too late.
TEST_P(SessionEndTest, APendingQuestionLeavesTheFileAndKeepsTheListAside) {
    AddA();
    App().WriteStore(kOther);
    EndSession();
    EXPECT_EQ(App().Store(), kOther);
    EXPECT_EQ(ReadFile(App().CurrentDir() + "/" + kRecovery), kAdded + kStore);
}

TEST_P(SessionEndTest, TheExitsMergeBoxUpLeavesTheFileAndKeepsTheListAside) {
    AddA();
    App().WriteStore(kOther);
    Click(App().Item(IDCANCEL));
    ASSERT_NE(OwnedBox(App().Main(), kAttention).hwnd, nullptr) << "Exit showed no merge box";
    EndSession();
    EXPECT_EQ(App().Store(), kOther);
    EXPECT_EQ(ReadFile(App().CurrentDir() + "/" + kRecovery), kAdded + kStore);
}

// F1's box is up when the session ends: the program saves and ends all the same.
TEST_P(SessionEndTest, ABoxUpDoesNotKeepTheProgram) {
    AddA();
    Key(App().Main(), "F1");
    ASSERT_NE(OwnedBox(App().Main(), kHelpCaption).hwnd, nullptr) << "F1 showed no box";
    EndSession();
    EXPECT_EQ(App().Store(), kAdded + kStore);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SessionEndTest,
    ::testing::Values(Way{"Wineboot",
                          [](HWND) { EXPECT_EQ(RunWindows("wineboot.exe --end-session"), 0U); }},
                      Way{"Messages",
                          [](HWND main) {
                              const LPARAM logoff = ENDSESSION_LOGOFF;
                              EXPECT_EQ(SendMessageA(main, WM_QUERYENDSESSION, 0, logoff), TRUE)
                                  << "the window refused the end of the session";
                              SendMessageA(main, WM_ENDSESSION, TRUE, logoff);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv::e2e
