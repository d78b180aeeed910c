// A dialog of the Win32 backend that makes the framework's calls which the window makes
// (the system menu's insert, a Ctrl+letter shortcut, one-shot timers, the file dialogs, the
// clipboard), and writes what came back, a line each, to probe.log in its current directory.

#include <fstream>
#include <string>

#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/win32/dialog_host.h"
#include "platform/win32/win32_platform.h"
#include "common/windows_api.h"

namespace {

using namespace lv;

constexpr int kOpen = 1003, kSave = 1004, kCopy = 1005, kCheck = 1006;
constexpr unsigned kAbout = 0x0010, kGenerate = 0x0020, kSeparator = 0x0030;
constexpr int kShortcutCommand = 4242;

constexpr DialogTemplate kProbe{900, "Framework probe", 0, 0, 180, 60, 0, 0, {}, {}};

void Log(const std::string& line) {
    std::ofstream("probe.log", std::ios::app | std::ios::binary) << line << "\n";
}

// The system menu's items, "-" for a separator.
std::string MenuItems(HMENU menu) {
    std::string items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const bool separator =
            (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
        if (i > 0) {
            items += '|';
        }
        items += separator ? "-" : text;
    }
    return items;
}

FileDialogOptions DialogOptions() {
    FileDialogOptions options;
    options.title = "Choose";
    options.filters = {{"CSV files (*.csv)", "*.csv"}, {"KeePass XML (*.xml)", "*.xml"}};
    options.defaultExtension = "csv";
    return options;
}

class ProbeDialog : public CDialog {
public:
    ProbeDialog() : CDialog(kProbe) {}

protected:
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        const HMENU menu = ::GetSystemMenu(win32::HwndOf(Host()), FALSE);
        const UINT first = ::GetMenuItemID(menu, 0);  // nothing in front of it
        std::string answers = "insert";
        for (bool answer :
             {AppendSystemMenu("&About Probe...", kAbout), InsertSystemMenu("", kSeparator, kAbout),
              InsertSystemMenu("&Generate", kGenerate, kAbout), InsertSystemMenu("x", 0x40, 0x99),
              InsertSystemMenu("x", 0x40, first)}) {
            answers += answer ? " 1" : " 0";
        }
        Log(answers);
        Log("menu " + MenuItems(menu));
        AddShortcut('g', kShortcutCommand);
        // Only their order counts: a timer that fired again, after its stop, or at its first
        // time after a restart would show in it.
        StartTimer(1, 50);
        StartTimer(2, 10);
        StopTimer(2);
        StartTimer(4, 10);
        StartTimer(4, 400);
        StartTimer(3, 250);
        return true;
    }

    bool OnWndMsg(const Message& m, std::intptr_t&) override {
        if (m.message == msg::kTimer) {
            Log("timer " + std::to_string(m.id));
        } else if (m.message == msg::kSysCommand && (m.id & 0xFFF0) < 0xF000) {
            Log("syscommand " + std::to_string(m.id));
        } else if (m.message == msg::kCommand && m.code == notify::kShortcut) {
            Log("shortcut " + std::to_string(m.id));
        } else if (m.message == msg::kCommand && m.code == notify::kClicked) {
            return Clicked(m.id);
        } else {
            return false;
        }
        return true;
    }

private:
    bool Clicked(int id) {
        Clipboard& clipboard = GetPlatform().GetClipboard();
        if (id == kOpen || id == kSave) {
            const ChosenFile chosen =
                id == kOpen ? AskOpenFile(DialogOptions()) : AskSaveFile(DialogOptions());
            std::string line = id == kOpen ? "open " : "save ";
            Log(line.append(chosen.path).append(" ").append(std::to_string(chosen.filter)));
        } else if (id == kCopy) {
            const bool placed =
                clipboard.Open(Host()) && clipboard.Empty() && clipboard.Place("secret-1", true);
            Log(clipboard.Close() && placed ? "placed 1" : "placed 0");
        } else if (id == kCheck) {
            Log(clipboard.HoldsLastPlaced() ? "holds 1" : "holds 0");
        } else {
            return false;
        }
        return true;
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    win32::Win32Platform platform(instance);
    SetPlatform(&platform);
    ProbeDialog probe;
    probe.DoModal();
    SetPlatform(nullptr);
    return 0;
}
