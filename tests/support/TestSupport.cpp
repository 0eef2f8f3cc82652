#include "TestSupport.h"

#include <QEventLoop>
#include <QThread>

namespace kwtest {

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString testRoot() { return qEnvironmentVariable("KW_HOME"); }

QString fixturePath(const QString &relative)
{
#ifdef KW_FIXTURES_DIR
    return QStringLiteral(KW_FIXTURES_DIR) + QLatin1Char('/') + relative;
#else
    return relative;
#endif
}

}  // namespace kwtest
