#pragma once
// The end of the desktop session, as the main window's end-of-session messages: the session
// manager's last word ("Die", which reaches the application as a quit), and SIGTERM, SIGHUP and
// SIGINT, which a logout, a shutdown, a closed terminal or Ctrl+C in the terminal send. The
// window saves if it may, or keeps its changes aside, and ends; the program then ends with
// status 0. The session manager's request to save (a checkpoint, or the first step of a logout
// that may yet be called off) saves the same way, and the program goes on.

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
    static void NotRestarted(QSessionManager& manager);
    // The application's quit, which the session manager's "Die" sends: never the window's close,
    // whose boxes nobody would answer.
    bool eventFilter(QObject* watched, QEvent* event) override;
    static void EndMainWindow();

    int m_pipe[2] = {-1, -1};  // the handler writes a byte to [1]; the notifier reads [0]
    QSocketNotifier* m_notifier = nullptr;
    static constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};
    std::array<struct sigaction, kSignals.size()> m_oldActions{};  // kSignals' own, as they were
};

}  // namespace lv::qt
