#include "platform/core/TerminationSignals.h"

#include "platform/core/Logging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may call only what is safe in a signal handler: it writes the signal's number to
// a socket whose other end the main thread reads once the application can act, and gives the
// signal back to the system, so that another one ends the process at once.
int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signal)
{
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    std::signal(signal, SIG_DFL);
}

QPointer<QSocketNotifier> g_notifier;
std::function<void()> g_quit;

// Takes the signals waiting in the socket; a quit for the first of them. The socket does not
// block, so a look with nothing in it comes back at once.
void takeCaughtSignals()
{
    char number = 0;
    bool caught = false;
    while (::read(g_pipe[0], &number, 1) == 1) {
        qCInfo(lcApp) << "signal" << int(number) << "asks the client to quit";
        caught = true;
    }
    if (caught && g_quit)
        g_quit();
}

}  // namespace

void catchTerminationSignals()
{
    restoreTerminationSignals();
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        qCWarning(lcApp) << "the termination signals end the process where it stands: no socket";
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

void quitOnTerminationSignals(std::function<void()> quit)
{
    if (g_pipe[0] < 0)
        catchTerminationSignals();
    if (g_pipe[0] < 0)
        return;
    g_quit = std::move(quit);
    delete g_notifier;
    g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, &takeCaughtSignals);
    takeCaughtSignals();
}

void restoreTerminationSignals()
{
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete g_notifier;
    g_notifier = nullptr;
    g_quit = nullptr;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

}  // namespace platform
