#pragma once
// The third backend: records every call and lets a test play the user. Constructing a
// FakePlatform installs it; destroying it uninstalls it.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/platform.h"

namespace lv::test {

class FakePlatform;

struct Box {
    std::string text;
    std::string caption;
    unsigned type = 0;
    bool application = false;  // an application box, not an owner box
    int ownerTemplate = 0;     // the template id of the owning window, 0 for none
};

class FakeHost : public DialogHost {
public:
    FakeHost(FakePlatform& platform, CDialog& dialog, DialogHost* owner);

    // DialogHost
    std::intptr_t RunModal() override;
    void End(std::intptr_t result) override;
    std::string GetItemText(int id) const override;
    void SetItemText(int id, std::string_view text) override;
    bool IsChecked(int id) const override;
    void SetMasked(int id, bool masked) override;
    void ListInsert(int id, int index, std::string_view text) override;
    void ListDelete(int id, int index) override;
    void ListReset(int id, const RowSource& rows) override;
    int ListGetCurSel(int id) const override;
    void ListSetCurSel(int id, int index) override;
    int ListGetCount(int id) const override;
    std::string ListGetText(int id, int index) const override;
    bool AppendSystemMenu(std::string_view text, unsigned command) override;
    bool InsertSystemMenu(std::string_view text, unsigned command, unsigned before) override;
    void AddShortcut(char letter, int command) override;
    void StartTimer(unsigned timer, unsigned milliseconds) override;
    void StopTimer(unsigned timer) override;
    ChosenFile AskOpenFile(const FileDialogOptions& options) override;
    ChosenFile AskSaveFile(const FileDialogOptions& options) override;
    void SetIcon(IconHandle icon, bool big) override;
    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override;
    bool IsIconic() const override { return iconic; }
    void PaintIconic(IconHandle icon,
                     const std::function<Point(Size client, Size icon)>& place) override;
    void BlockShutdown(std::string_view reason) override;
    void UnblockShutdown() override;

    // The user's hands. Each returns whether the dialog handled the message itself (false:
    // the window's default handling would follow).
    bool Type(int id, std::string text);  // replaces the field's text, as typing does
    bool Click(int id);
    bool Select(int row);  // the user's selection, with its notice
    bool SysCommand(unsigned command);
    bool Help(bool modifierDown = false);
    // The system's end of the session: its query, whose answer this returns, then the end
    // itself, or with ending false the word that it was called off.
    std::intptr_t EndSession(bool ending = true);
    // A session manager's request to save the session's state; the session goes on.
    bool SaveSession();
    bool Send(const Message& m, std::intptr_t* result = nullptr);
    // Ctrl and the letter, as the user presses them; false when no shortcut takes the key.
    bool PressShortcut(char letter);
    // Lets the time run out on a running timer, which then fires; false when it is not running.
    bool FireTimer(unsigned timer);

    CDialog& dialog;
    int templateId;
    int ownerTemplate;
    bool ended = false;
    std::intptr_t result = 0;
    std::map<int, std::string> texts;
    int runOutOfMemoryReading = 0;          // a field whose read throws std::bad_alloc
    mutable int outOfMemoryReadsLeft = -1;  // how many of its reads do; -1: every one
    bool runOutOfMemoryInserting = false;   // a row's insert into the list throws it
    std::map<int, int> writes;              // SetItemText calls per field
    std::map<int, bool> masked;
    std::map<int, bool> checked;
    std::vector<std::string> rows;
    int curSel = -1;
    std::vector<std::pair<std::string, unsigned>> systemMenu;  // a separator is ("", 0)
    std::map<char, int> shortcuts;
    std::map<unsigned, unsigned> timers;  // running timers and their delays
    bool hasSystemMenu = true;
    bool iconic = false;
    Size clientSize{100, 100};
    Size iconSize{32, 32};
    std::vector<Point> iconsDrawnAt;
    std::string shutdownBlockedFor;  // the reason given while the shutdown waits, if it does
    std::vector<std::string> shutdownReasons;  // every reason given, in order

private:
    FakePlatform& m_platform;
};

class FakePlatform : public Platform, public Clipboard {
public:
    FakePlatform();
    ~FakePlatform() override;

    // What runs while a dialog of this template is open; without one it just returns.
    void OnModal(int templateId, std::function<void(FakeHost&)> script) {
        m_scripts[templateId] = std::move(script);
    }
    // What is done to a window of this template once it exists, before its start-up runs.
    void BeforeInit(int templateId, std::function<void(FakeHost&)> setup) {
        m_setups[templateId] = std::move(setup);
    }
    // Answers for boxes that ask Yes or No (or Cancel), in order; once they run out, No, or
    // Cancel where the box offers it.
    std::deque<int> answers;
    // What happens while the next owner box is up, before it is answered.
    std::function<void()> whileBoxUp;
    // What the user chooses in the file dialogs, in order; once they run out, Cancel.
    std::deque<ChosenFile> chosenFiles;
    std::vector<FileDialogOptions> fileDialogs;  // each dialog shown, in order

    // Platform
    void InitCommonControls() override { log.push_back("InitCommonControls"); }
    std::unique_ptr<DialogHost> CreateHost(CDialog& dialog, DialogHost* owner) override;
    int AppMessageBox(DialogHost* owner, const char* caption, const char* text,
                      unsigned type) override;
    Clipboard& GetClipboard() override { return *this; }
    void Start(const CommandLine& commandLine) override;
    bool ShowHelp(DialogHost* owner, const std::string& helpFile, unsigned context) override;
    IconHandle LoadIcon(int resourceId) override { return 0x10000 + resourceId; }
    std::string ExecutablePath() override { return executablePath; }

    // Clipboard
    bool Open(DialogHost* owner) override;
    bool Empty() override;
    bool Place(std::string_view text, bool sensitive) override;
    bool Close() override;
    bool HoldsLastPlaced() override { return placedStillThere; }
    // Another program puts text on the clipboard.
    void OtherProgramCopies(std::string text);

    ChosenFile ChooseFile(const FileDialogOptions& options);
    int Answer(unsigned type);
    void Prepare(FakeHost& host);
    void Run(FakeHost& host);
    static int TemplateOf(DialogHost* host);

    std::vector<std::string> log;  // every call, in order
    std::vector<Box> boxes;
    // The texts of the last application box as passed, to see whether they were built.
    const char* lastBoxCaption = nullptr;
    const char* lastBoxText = nullptr;
    std::vector<CommandLine> started;
    struct HelpRequest {
        std::string file;
        unsigned context;
    };
    std::vector<HelpRequest> helpRequests;
    bool helpFails = false;
    std::string executablePath = "C:\\Program Files\\Lockvane\\sitelist.exe";
    std::vector<int> dialogsShown;  // template ids, in order

    std::string clipboardText = "earlier";
    bool clipboardSensitive = false;
    bool clipboardOpen = false;
    bool placedStillThere = false;  // what the last Place put there is still on the clipboard
    bool failOpen = false, failEmpty = false, failPlace = false, failClose = false;

private:
    std::map<int, std::function<void(FakeHost&)>> m_scripts;
    std::map<int, std::function<void(FakeHost&)>> m_setups;
};

}  // namespace lv::test
