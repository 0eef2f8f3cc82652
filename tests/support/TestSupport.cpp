#include "TestSupport.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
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

QByteArray pngOf(const QColor &color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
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
