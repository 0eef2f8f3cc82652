// Preloaded into the client's program by the tests of its end: each network access manager's
// thread is held a moment at every event it takes, as a loaded machine holds it, so that its work
// overlaps the end of the application object (a thread that outlives that end takes an event
// while the object goes, and the process dies) instead of missing it by microseconds.
#include <QCoreApplication>
#include <QThread>

#include <unistd.h>

namespace {

bool holdNetworkThread(void **)
{
    const QThread *thread = QThread::currentThread();
    if (thread && thread->objectName() == QLatin1String("QNetworkAccessManager thread"))
        ::usleep(2000);
    return false;  // the event goes on as it would
}

const bool g_installed =
    QInternal::registerCallback(QInternal::EventNotifyCallback, holdNetworkThread);

}  // namespace
