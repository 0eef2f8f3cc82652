/*
 * Test helpers that drive the Qt event loop, capture log output, build and measure images, and
 * type into widgets. waitUntil and spin pump events in short slices with a 1 ms sleep between
 * them. LogCapture keeps a count of live captures, so nested or overlapping captures share one
 * installed handler and one list of lines behind a mutex. The image functions convert to RGB32
 * first and clip the asked area to the image, so an area partly or wholly outside is never read
 * out of bounds.
 */
#include "TestSupport.h"

#include <QBuffer>
#include <QMutex>
#include <QEventLoop>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace kwtest {

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is checked again once the deadline passes, so one that came true during the
    // last slice still counts as success.
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        // Each slice handles events for at most 20 ms; the 1 ms sleep keeps an idle wait from
        // using a whole core.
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
// Messages can arrive from any thread, so the mutex guards the lines and the capture count.
QMutex g_logMutex;
QStringList g_logLines;
int g_logCaptures = 0;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&g_logMutex);
        // A message with no category is filed under "default".
        g_logLines.append(QString::fromLatin1(context.category ? context.category : "default") +
                          QStringLiteral(": ") + text);
    }
    // The previous handler runs after the lock is released, and it is what still prints the line
    // to the console.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}
}  // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&g_logMutex);
    // Only the first live capture clears old lines and installs the handler; later ones share it,
    // so lines already captured stay.
    if (g_logCaptures++ == 0) {
        g_logLines.clear();
        g_previousHandler = qInstallMessageHandler(captureMessage);
    }
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&g_logMutex);
    // The earlier handler comes back only when the last capture ends.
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
    // ARGB32 keeps the colour's alpha in the PNG.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

namespace {

double luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        // sRGB channel to linear light; the weights below give relative luminance, 0 for black and
        // 1 for white.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
           0.0722 * linear(qBlue(pixel));
}

}  // namespace

double contrastIn(const QImage &image, const QRect &area)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(rgb.rect());
    // The extremes start inverted, so the first pixel sets both.
    double lightest = 0;
    double darkest = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double l = luminance(rgb.pixel(x, y));
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    // An empty area counts as flat, 1. For black text on white: (1 + 0.05) / (0 + 0.05) = 21.
    return inside.isEmpty() ? 1.0 : (lightest + 0.05) / (darkest + 0.05);
}

QList<QRect> textLines(const QImage &image, const QRect &area, const QColor &background, int gap)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(rgb.rect());
    const QRgb bg = background.rgb();
    // Ink: clearly not the background (the faint edge of a smoothed stroke is not counted).
    const auto isInk = [bg](QRgb p) {
        return std::max({std::abs(qRed(p) - qRed(bg)), std::abs(qGreen(p) - qGreen(bg)),
                         std::abs(qBlue(p) - qBlue(bg))}) > 96;
    };
    QList<QRect> lines;
    // Starting at `gap` makes the first ink row open a new line.
    int emptyRows = gap;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int left = inside.right() + 1;
        int right = inside.left() - 1;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (isInk(rgb.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // A row with no ink only lengthens the current run of empty rows.
        if (left > right) {
            ++emptyRows;
            continue;
        }
        const QRect row(left, y, right - left + 1, 1);
        // With gap 4: ink in rows 10–12, rows 13–14 empty, ink in row 15 gives one band covering
        // rows 10–15; four empty rows after it, then ink in row 20, start a second band.
        if (emptyRows >= gap || lines.isEmpty())
            lines.append(row);
        else
            lines.last() = lines.last().united(row);
        emptyRows = 0;
    }
    return lines;
}

int largestDifference(const QImage &a, const QImage &b, const QRect &area)
{
    const QImage one = a.convertToFormat(QImage::Format_RGB32);
    const QImage two = b.convertToFormat(QImage::Format_RGB32);
    // Only pixels inside both images are compared; an empty overlap gives 0.
    const QRect inside = area.intersected(one.rect()).intersected(two.rect());
    int largest = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = one.pixel(x, y);
            const QRgb q = two.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString testRoot() { return qEnvironmentVariable("KW_HOME"); }

QString fixturePath(const QString &relative)
{
#ifdef KW_FIXTURES_DIR
    return QStringLiteral(KW_FIXTURES_DIR) + QLatin1Char('/') + relative;
#else
    // Without KW_FIXTURES_DIR the path is returned as given, relative to the working directory.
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
        // A character outside the Basic Multilingual Plane is two UTF-16 units and is committed as
        // one string; a high surrogate at the very end goes alone.
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QInputMethodEvent typed;
        typed.setCommitString(text.mid(i, n));
        QCoreApplication::sendEvent(field, &typed);
        // Skips the low surrogate just committed.
        i += n - 1;
    }
}

}  // namespace kwtest
