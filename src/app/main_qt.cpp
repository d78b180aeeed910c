// The Linux program: the application object on the Qt backend.

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

#include "app/command_line.h"
#include "app/lockvane_app.h"
#include "app/qt_tables.h"
#include "platform/app.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/session_end.h"
#include "os/memory.h"

namespace {

lv::CLockvaneApp theApp;

std::string g_program;
QtMessageHandler g_previousHandler = nullptr;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

[[noreturn]] void NoDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "sitelist: no display to open the window on (%s); start it from a desktop "
                 "session, or serve it over VNC with QT_QPA_PLATFORM=vnc %s and connect a "
                 "viewer to port 5900\n",
                 why.c_str(), g_program.c_str());
    std::fflush(stderr);
    _exit(2);
}

// While the toolkit connects to the display its complaints are summed up in one line.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const std::string display =
            Env("WAYLAND_DISPLAY").empty() ? Env("DISPLAY") : Env("WAYLAND_DISPLAY");
        NoDisplay(display.empty() ? "the window system could not be started"
                                  : "\"" + display + "\" cannot be reached");
    }
    if (context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        return;
    }
    g_previousHandler(type, context, text);
}

// With LV_REPORT_SHOWN set, prints the wall-clock time once the window is first on screen.
class ShownReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window != nullptr && window->isExposed()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, [] {  // after the expose has been painted
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::fprintf(stderr, "lockvane-shown %lld%09ld\n",
                             static_cast<long long>(now.tv_sec), now.tv_nsec);
                std::fflush(stderr);
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    lv::os::DisableCoreDumps();
    if (const auto status = lv::HandleCommandLine(argc, argv, stdout, stderr)) {
        return *status;
    }
    std::setlocale(LC_ALL, "");
    g_program = argc > 0 ? argv[0] : "sitelist";
    if (Env("QT_QPA_PLATFORM").empty() && Env("DISPLAY").empty() &&
        Env("WAYLAND_DISPLAY").empty()) {
        NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }

    // Past --help and --version there is no argument, and the toolkit is handed none either.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    g_previousHandler = qInstallMessageHandler(StartupMessages);
    QApplication application(qtArgc, qtArgv);
    qInstallMessageHandler(g_previousHandler);

    ShownReporter reporter;
    if (!Env("LV_REPORT_SHOWN").empty()) {
        application.installEventFilter(&reporter);
    }

    lv::qt::QtPlatform platform(lv::kQtIcons, lv::kQtOpeners);
    lv::SetPlatform(&platform);
    const lv::qt::SessionEnd
        sessionEnd;  // a logout, SIGTERM, SIGHUP or Ctrl+C: saved where it may be
    const int status = lv::AfxWinMain();
    lv::SetPlatform(nullptr);
    return status;
}
