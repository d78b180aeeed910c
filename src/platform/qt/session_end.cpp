#include "platform/qt/session_end.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/qt/dialog_host.h"

namespace lv::qt {
namespace {

// The handler may run between any two instructions of the thread it interrupts.
volatile std::sig_atomic_t g_signalPipe = -1;

// Async-signal-safe: one write to a non-blocking pipe, and errno as it was. A save under way,
// even the session end's own, goes on to its end: the loop reads the byte only after it.
void OnTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe, &byte, 1);
    errno = saved;
}

void Catch(int signal, struct sigaction& old) {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, &old);
}

}  // namespace

SessionEnd::SessionEnd() {
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_signalPipe = m_pipe[1];
        m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
        m_notifier->setObjectName(QStringLiteral("sessionEndSignals"));
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::OnSignal);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            Catch(kSignals[i], m_oldActions[i]);
        }
    }
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &SessionEnd::OnCommitData);
    connect(qGuiApp, &QGuiApplication::saveStateRequest, this, &SessionEnd::NotRestarted);
    // The program ends when its main window does: a quit is then the session manager's alone,
    // never the close of a box that was the only window on screen.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    qGuiApp->installEventFilter(this);
}

SessionEnd::~SessionEnd() {
    if (m_pipe[0] < 0) {
        return;
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &m_oldActions[i], nullptr);
    }
    g_signalPipe = -1;
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void SessionEnd::OnSignal() {
    char bytes[16];
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    EndMainWindow();
}

// Qt's documents: a program must not quit here; the session may go on, or be called off.
void SessionEnd::OnCommitData(QSessionManager& manager) {
    NotRestarted(manager);
    CDialog* main = AfxGetMainWnd();
    if (auto* host = main != nullptr ? static_cast<QtDialogHost*>(main->Host()) : nullptr) {
        host->SaveSession();
    }
}

// Not brought back by the next session: it would start in the session manager's folder, not the
// list's, and the program takes no argument, the session's id included.
void SessionEnd::NotRestarted(QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched != qGuiApp || event->type() != QEvent::Quit) {
        return false;
    }
    EndMainWindow();
    return true;
}

void SessionEnd::EndMainWindow() {
    CDialog* main = AfxGetMainWnd();
    if (auto* host = main != nullptr ? static_cast<QtDialogHost*>(main->Host()) : nullptr) {
        host->EndSession();
    }
    QCoreApplication::exit(0);
}

}  // namespace lv::qt
