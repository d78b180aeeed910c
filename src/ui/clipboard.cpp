// The clipboard: a text put there for a paste, and taken off again once it has had time to be
// pasted (CLockvaneDlg::CopyTextToClipboard, OnTimer).
#include <cstdlib>
#include <string>

#include "platform/app.h"
#include "platform/platform.h"
#include "ui/lockvane_dlg.h"
#include "ui/texts.h"

namespace lv {
namespace {

constexpr unsigned kClearTimer = 1;
// Time enough for Open URL's page to load and the password to be pasted into it.
constexpr unsigned kClearDelayMs = 45'000;
// Another program holding the clipboard at that moment lets it go soon; a few more tries.
constexpr unsigned kRetryMs = 1'000;
constexpr int kClearTries = 5;

unsigned ClearDelay() {
#ifdef LV_TEST_BUILD
    // Only a test build shortens it, so that a test of the real clipboard need not wait.
    if (const char* ms = std::getenv("LOCKVANE_TEST_CLIPBOARD_MS")) {
        return static_cast<unsigned>(std::strtoul(ms, nullptr, 10));
    }
#endif
    return kClearDelayMs;
}

}  // namespace

void CLockvaneDlg::CopyTextToClipboard(const std::string& text) {
    Clipboard& clipboard = GetPlatform().GetClipboard();
    CDialog* main = AfxGetMainWnd();
    if (!clipboard.Open(main ? main->Host() : nullptr)) {
        AfxMessageBox(kClipboardOpenFailed);
        return;
    }
    if (!clipboard.Empty()) {
        clipboard.Close();  // other programs may use it again while the box is up
        AfxMessageBox(kClipboardEmptyFailed);
        return;
    }
    if (!clipboard.Place(text, true)) {
        clipboard.Close();
        AfxOutOfMemoryBox();
        return;
    }
    const bool closed = clipboard.Close();
    m_clearTriesLeft = kClearTries;
    StartTimer(kClearTimer, ClearDelay());
    if (!closed) {
        AfxMessageBox(kClipboardCloseFailed);
    }
}

void CLockvaneDlg::OnTimer(unsigned timer, std::intptr_t) {
    if (timer == kClearTimer) {
        ClearClipboardIfOurs();
    }
}

// Never a box: the user is elsewhere, pasting. A text copied since is never touched.
void CLockvaneDlg::ClearClipboardIfOurs() {
    Clipboard& clipboard = GetPlatform().GetClipboard();
    if (!clipboard.HoldsLastPlaced()) {
        return;
    }
    if (!clipboard.Open(Host())) {
        if (--m_clearTriesLeft > 0) {
            StartTimer(kClearTimer, kRetryMs);
        }
        return;
    }
    clipboard.Empty();
    clipboard.Close();
}

}  // namespace lv
