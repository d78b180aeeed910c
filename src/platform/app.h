#pragma once
// The application object, and the framework's functions that reach it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace lv {

class CDialog;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // The base's start-up step: works out the title; there are no satellite resource
    // libraries to look for.
    virtual bool InitInstance();
    virtual int ExitInstance() { return 0; }
    // Routes a command that no window took; false when the application has no entry.
    virtual bool OnCmdMsg(int id);

    // The framework's standard help: the system viewer on the program's ".HLP" file, for
    // the help context of the dialog that asked.
    void OnHelp();
    void SetHelpContext(unsigned context) { m_helpContext = context; }

    // The executable's file name without directory and extension.
    std::string Title() const;
    // The title as last worked out, for a box that must not allocate.
    const char* KnownTitle() const { return m_knownTitle.c_str(); }
    void RefreshTitle();
    // The program's path with ".HLP" in place of its extension.
    std::string HelpFilePath() const;

    CDialog* m_pMainWnd = nullptr;

private:
    unsigned m_helpContext = 0;
    std::string m_knownTitle;
};

CWinApp* AfxGetApp();
CDialog* AfxGetMainWnd();
// An application box: owned by the main window, captioned with the application's title.
// Without an icon in type, the exclamation icon is shown.
int AfxMessageBox(const char* text, unsigned type = mb::kOk);
// "Out of memory." in a system-modal application box. It allocates nothing: the text is
// static and the caption is the title worked out before.
void AfxOutOfMemoryBox();
// text with each "%1" replaced by value.
std::string AfxFormatString1(std::string_view text, std::string_view value);
// text with each "%1" replaced by value1 and each "%2" by value2.
std::string AfxFormatString2(std::string_view text, std::string_view value1,
                             std::string_view value2);

// Runs fn; a file error, exhausted memory or any other exception is reported as the framework
// does, and fn stops where it stood. Returns whether fn ran to its end.
bool RunGuarded(const std::function<void()>& fn);

// The framework's entry: InitInstance, then ExitInstance; no message loop of its own.
int AfxWinMain();

}  // namespace lv
