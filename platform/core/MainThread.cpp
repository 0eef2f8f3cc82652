/*
 * Hands work to the QCoreApplication instance's thread; with no instance, each run helper drops
 * the work unrun.
 */
#include "platform/core/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace platform {

bool isMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runOnMain(std::function<void()> fn)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void runOnMainSync(const std::function<void()> &fn)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    // Runs inline on the main thread, since a blocking queued call to its own thread would
    // deadlock.
    if (isMainThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

void runOnMainAfter(int ms, std::function<void()> fn)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    // The timer starts on the main thread, so the delay counts from when the queued call runs
    // there.
    runOnMain([ms, fn = std::move(fn), app]() mutable {
        QTimer::singleShot(ms, app, std::move(fn));
    });
}

}  // namespace platform
