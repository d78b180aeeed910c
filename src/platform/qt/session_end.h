#pragma once
// The end of the desktop session, as the main window's end-of-session messages: the session
// manager's request to save, and SIGTERM, SIGHUP and SIGINT, which a logout, a shutdown, a closed
// terminal or Ctrl+C in the terminal send. The window saves if it may, and ends; the program then
// ends with status 0.

#include <QObject>
#include <array>
#include <csignal>

class QSessionManager;
class QSocketNotifier;

namespace lv::qt {

class SessionEnd : public QObject {
public:
    // Takes those signals over while it lives; the application must exist.
    SessionEnd();
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    void OnSignal();
    void OnCommitData(QSessionManager& manager);
    static void EndMainWindow();

    int m_pipe[2] = {-1, -1};  // the handler writes a byte to [1]; the notifier reads [0]
    QSocketNotifier* m_notifier = nullptr;
    static constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};
    std::array<struct sigaction, kSignals.size()> m_oldActions{};  // kSignals' own, as they were
};

}  // namespace lv::qt
