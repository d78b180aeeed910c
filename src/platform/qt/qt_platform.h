#pragma once
// The Qt backend's services: windows, message boxes, the clipboard, starting programs
// through the desktop's opener, and the icons built into the program.

#include <QIcon>
#include <QMimeData>
#include <QPointer>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace lv::qt {

// The CLIPBOARD selection. Nothing there is touched until Close hands over the new content,
// which stays the clipboard's own data object until another owner takes the selection.
class QtClipboard : public Clipboard {
public:
    bool Open(DialogHost* owner) override;
    bool Empty() override;
    bool Place(std::string_view text, bool sensitive) override;
    bool Close() override;
    bool HoldsLastPlaced() override;

private:
    std::unique_ptr<QMimeData> m_pending;
    QPointer<QMimeData> m_placed;  // Qt deletes it once the clipboard lets it go
    bool m_emptied = false;
};

// An icon of the program's resources, and the icon file (a Qt resource path) that holds it.
struct IconFile {
    int resourceId;
    const char* path;
};
// A program that a command line names, and the one started in its place, which is handed
// the argument as a web address (web_address.h).
struct Opener {
    std::string_view program;
    const char* startedAs;
};

class QtPlatform : public Platform {
public:
    // The program's icons and openers; executablePath stands in for the running program's
    // path where it is given. A program without an opener is started under its own name.
    explicit QtPlatform(std::span<const IconFile> icons = {}, std::span<const Opener> openers = {},
                        std::string executablePath = {});

    std::unique_ptr<DialogHost> CreateHost(CDialog& dialog, DialogHost* owner) override;
    int AppMessageBox(DialogHost* owner, const char* caption, const char* text,
                      unsigned type) override;
    Clipboard& GetClipboard() override { return m_clipboard; }
    void Start(const CommandLine& commandLine) override;
    bool ShowHelp(DialogHost* owner, const std::string& helpFile, unsigned context) override;
    IconHandle LoadIcon(int resourceId) override;
    std::string ExecutablePath() override;

    QIcon Icon(int resourceId) const;
    QIcon IconOf(IconHandle handle) const;

private:
    std::span<const IconFile> m_iconFiles;
    std::span<const Opener> m_openers;
    QtClipboard m_clipboard;
    std::vector<QIcon> m_icons;  // a handle is an index + 1
    std::string m_executablePath;
};

}  // namespace lv::qt
