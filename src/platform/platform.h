#pragma once
// What a backend provides: native dialogs, message boxes, the clipboard, starting a
// command line and the help viewer. One backend is installed per process.

#include <memory>
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace lv {

class CDialog;
class DialogHost;

// A program and its one argument, started without a shell: "explorer <address>".
struct CommandLine {
    std::string program;
    std::string argument;
    std::string Text() const { return program + " " + argument; }
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Each step can fail, as it can when another program holds the clipboard.
    virtual bool Open(DialogHost* owner) = 0;
    virtual bool Empty() = 0;
    // Places text as the one plain-text item. False when no memory could be had for it.
    // A sensitive text is marked so that clipboard histories and managers skip it.
    virtual bool Place(std::string_view text, bool sensitive) = 0;
    virtual bool Close() = 0;
    // Whether the clipboard still holds what the last Place put there, and nothing was put on
    // it since, by this program or another; false where nothing was placed.
    virtual bool HoldsLastPlaced() = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual void InitCommonControls() {}
    virtual std::unique_ptr<DialogHost> CreateHost(CDialog& dialog, DialogHost* owner) = 0;
    // An application message box: the type carries its icon; caption is the app's title.
    // Plain pointers, so that the out-of-memory box can be shown without building a string.
    virtual int AppMessageBox(DialogHost* owner, const char* caption, const char* text,
                              unsigned type) = 0;
    virtual Clipboard& GetClipboard() = 0;
    // Never waited for; a failure is not reported.
    virtual void Start(const CommandLine& commandLine) = 0;
    // The system help viewer on a help file and context; false when it cannot be started.
    virtual bool ShowHelp(DialogHost* owner, const std::string& helpFile, unsigned context) = 0;
    virtual IconHandle LoadIcon(int resourceId) = 0;
    // The running executable's full path.
    virtual std::string ExecutablePath() = 0;
};

Platform& GetPlatform();
// Installs a backend; the caller keeps it alive while the program runs.
void SetPlatform(Platform* platform);

}  // namespace lv
