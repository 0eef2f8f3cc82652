#include "TestSupport.h"

#include <QBuffer>
#include <QMutex>
#include <QEventLoop>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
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

namespace {
QMutex g_logMutex;
QStringList g_logLines;
int g_logCaptures = 0;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_logLines.append(QString::fromLatin1(context.category ? context.category : "default") +
                          QStringLiteral(": ") + text);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}
}  // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&g_logMutex);
    if (g_logCaptures++ == 0) {
        g_logLines.clear();
        g_previousHandler = qInstallMessageHandler(captureMessage);
    }
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&g_logMutex);
    if (--g_logCaptures == 0)
        qInstallMessageHandler(g_previousHandler);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&g_logMutex);
    return g_logLines;
}

bool LogCapture::contains(const QString &text) const
{
    const QStringList all = lines();
    return std::any_of(all.begin(), all.end(), [&](const QString &l) { return l.contains(text); });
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

void typeText(QWidget *field, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(field, char(c.unicode()));
            continue;
        }
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QInputMethodEvent typed;
        typed.setCommitString(text.mid(i, n));
        QCoreApplication::sendEvent(field, &typed);
        i += n - 1;
    }
}

}  // namespace kwtest
