// The Win32 backend's side of the framework's calls, through a dialog of its own
// (framework_probe.exe) under Wine, driven through the X server as a user drives a window.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop.h"
#include "platform/win32/handles.h"

namespace lv::e2e {
namespace {

constexpr int kField = 1001, kOpen = 1003, kSave = 1004, kCopy = 1005, kCheck = 1006;

// One run of the probe in a folder of its own, which is its current directory.
class Probe {
public:
    explicit Probe(const std::string& name) : m_dir(WorkDir() + "/probe-" + name) {
        CreateDirectoryA(WinPath(m_dir).c_str(), nullptr);
        DeleteFileA(WinPath(m_dir + "/probe.log").c_str());
        CopyTo(HelpersDir() + "/framework_probe.exe", m_dir + "/framework_probe.exe");
    }
    ~Probe() {
        if (m_process.hProcess != nullptr) {
            TerminateProcess(m_process.hProcess, 1);
            WaitForSingleObject(m_process.hProcess, 5000);
        }
        win32::UniqueHandle process(m_process.hProcess);
        win32::UniqueHandle thread(m_process.hThread);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool Start() {
        std::string command = WinPath(m_dir + "/framework_probe.exe");
        command.insert(command.begin(), '"');
        command += '"';
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            WinPath(m_dir).c_str(), &startup, &m_process)) {
            return false;
        }
        WaitUntil([&] {
            m_window = FindWindowA(nullptr, "Framework probe");
            return m_window != nullptr && IsWindowVisible(m_window);
        });
        return m_window != nullptr;
    }

    std::string Dir() const { return m_dir; }
    HWND Window() const { return m_window; }
    HWND Item(int id) const { return GetDlgItem(m_window, id); }
    // The probe's lines that start with prefix, without it.
    std::vector<std::string> Heard(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : Lines(m_dir + "/probe.log")) {
            if (line.rfind(prefix + " ", 0) == 0) {
                found.push_back(line.substr(prefix.size() + 1));
            }
        }
        return found;
    }
    bool WaitHeard(const std::string& prefix, std::size_t count) const {
        return WaitUntil([&] { return Heard(prefix).size() >= count; });
    }

private:
    std::string m_dir;
    PROCESS_INFORMATION m_process{};
    HWND m_window = nullptr;
};

class FrameworkCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_probe = std::make_unique<Probe>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(m_probe->Start()) << "no probe window came up";
    }
    Probe& P() { return *m_probe; }
    // The file dialog that a button opens, a path typed into its name field, Enter.
    void ChooseFile(int button, const std::string& typed) {
        Click(P().Item(button));
        const Box box = OwnedBox(P().Window(), "Choose");
        ASSERT_NE(box.hwnd, nullptr) << "no file dialog";
        Type(box.hwnd, typed);
        Key(box.hwnd, "Return");
    }

private:
    std::unique_ptr<Probe> m_probe;
};

TEST_F(FrameworkCallsTest, TimersFireOnceInTheirOrderAndNotAfterTheirStop) {
    // Timer 1 at 50 ms, 2 stopped, 3 at 250 ms, 4 moved on from 10 to 400 ms.
    ASSERT_TRUE(WaitUntil([&] {
        const auto timers = P().Heard("timer");
        return !timers.empty() && timers.back() == "4";
    }));
    EXPECT_EQ(P().Heard("timer"), (std::vector<std::string>{"1", "3", "4"}));
}

TEST_F(FrameworkCallsTest, SystemMenuInsertKeepsAboutLastAndItsItemRaisesItsCommand) {
    EXPECT_EQ(P().Heard("insert"), (std::vector<std::string>{"1 1 1 0 0"}));
    const auto menu = P().Heard("menu");
    ASSERT_EQ(menu.size(), 1u);
    const std::string tail = "|-|&Generate|-|&About Probe...";
    ASSERT_GE(menu[0].size(), tail.size());
    EXPECT_EQ(menu[0].substr(menu[0].size() - tail.size()), tail) << menu[0];
    Key(P().Window(), "alt+space");
    ASSERT_TRUE(WaitMenu()) << "no system menu";
    RunUnix({"/usr/bin/xdotool", "key", "g"});  // the item's mnemonic
    ASSERT_TRUE(P().WaitHeard("syscommand", 1));
    EXPECT_EQ(P().Heard("syscommand"), (std::vector<std::string>{"32"}));
}

TEST_F(FrameworkCallsTest, CtrlGRaisesTheCommandWhereverTheFocusIs) {
    TypeInto(P().Item(kField), "g");  // a plain G is typed, not taken
    Key(P().Item(kField), "ctrl+h");
    Key(P().Item(kField), "ctrl+alt+g");
    Key(P().Item(kField), "ctrl+g");
    ASSERT_TRUE(P().WaitHeard("shortcut", 1));
    Click(P().Item(kCheck));
    Key(P().Window(), "ctrl+g");
    ASSERT_TRUE(P().WaitHeard("shortcut", 2));
    // The keys before the last arrived first: they raised nothing.
    EXPECT_EQ(P().Heard("shortcut"), (std::vector<std::string>{"4242", "4242"}));
    EXPECT_EQ(TextOf(P().Item(kField)), "g");  // Ctrl+G's own character went nowhere
}

TEST_F(FrameworkCallsTest, OpenDialogGivesTheTypedPath) {
    WriteFile(P().Dir() + "/export.csv", "a,b\r\n");
    const std::string path = WinPath(P().Dir() + "/export.csv");
    ChooseFile(kOpen, path);
    ASSERT_TRUE(P().WaitHeard("open", 1));
    EXPECT_EQ(P().Heard("open"), (std::vector<std::string>{path + " 0"}));
}

TEST_F(FrameworkCallsTest, SaveDialogAddsTheExtensionAndAsksNothingAboutAFileThatExists) {
    WriteFile(P().Dir() + "/export.csv", "a,b\r\n");
    const std::string folder = WinPath(P().Dir());
    ChooseFile(kSave, folder + "\\new");
    ASSERT_TRUE(P().WaitHeard("save", 1));
    ChooseFile(kSave, folder + "\\export.csv");
    ASSERT_TRUE(P().WaitHeard("save", 2));
    EXPECT_EQ(P().Heard("save"),
              (std::vector<std::string>{folder + "\\new.csv 0", folder + "\\export.csv 0"}));
}

TEST_F(FrameworkCallsTest, CancelledFileDialogGivesNoPath) {
    Click(P().Item(kOpen));
    const Box box = OwnedBox(P().Window(), "Choose");
    ASSERT_NE(box.hwnd, nullptr) << "no file dialog";
    Key(box.hwnd, "Escape");
    ASSERT_TRUE(P().WaitHeard("open", 1));
    EXPECT_EQ(P().Heard("open"), (std::vector<std::string>{" 0"}));
}

TEST_F(FrameworkCallsTest, ClipboardHoldsThePlacedTextUntilAnotherProgramCopies) {
    Click(P().Item(kCheck));
    ASSERT_TRUE(P().WaitHeard("holds", 1));
    Click(P().Item(kCopy));
    ASSERT_TRUE(P().WaitHeard("placed", 1));
    ASSERT_EQ(P().Heard("placed"), (std::vector<std::string>{"1"}));
    ASSERT_TRUE(WaitUntil([&] { return XClipboardText() == "secret-1"; }));
    Click(P().Item(kCheck));
    ASSERT_TRUE(P().WaitHeard("holds", 2));
    // The same text, from another program: only the clipboard's owner tells them apart.
    RunUnix({"/bin/sh", "-c", "printf secret-1 | /usr/bin/xclip -selection clipboard"});
    EXPECT_TRUE(WaitUntil([&] {
        Click(P().Item(kCheck));
        const auto holds = P().Heard("holds");
        return holds.size() > 2 && holds.back() == "0";
    }));
    const auto holds = P().Heard("holds");
    ASSERT_GE(holds.size(), 2u);
    EXPECT_EQ(holds[0], "0");  // nothing placed yet
    EXPECT_EQ(holds[1], "1");
}

}  // namespace
}  // namespace lv::e2e
