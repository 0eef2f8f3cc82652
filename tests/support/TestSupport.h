#pragma once

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRect>
#include <QString>
#include <QStringList>

class QImage;
class QWidget;
#include <functional>
#include <ostream>

// Readable failure messages for Qt text in gtest assertions.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace kwtest {

// Spins the event loop until `done` holds or `timeoutMs` passes; returns whether it held. The
// default bound is generous: it is only reached when a test fails, and a loaded two-core machine
// can keep a reply of the stand-in several seconds on its way.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000);

// Runs the deletions queued with deleteLater (the tests spin no nested event loop for them).
void flushDeletes();

// Spins the event loop for `ms` milliseconds.
void spin(int ms);

// The temporary root (KW_HOME) that this test process runs under.
QString testRoot();

// Path of a file under tests/fixtures.
QString fixturePath(const QString &relative);

// Collects every Qt log line (category, text) while it lives; lines still reach the console.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;                   // "category: text", in order
    QString joined() const { return lines().join(QLatin1Char('\n')); }
    bool contains(const QString &text) const;    // in any line
};

// Types `text` into `field` as a person would: ASCII as key presses, any other character (Chinese,
// emoji) committed through the input method, one character at a time, since key presses carry
// only ASCII.
void typeText(QWidget *field, const QString &text);

// A real PNG file's bytes: a square of one colour (8 × 8 unless told), for the picture routes
// of the loopback stand-in.
QByteArray pngOf(const QColor &color, int side = 8);

// How a thing on screen reads, from what was painted (a widget's grab()), where a test cannot
// see a fault of the look otherwise:
// the contrast of text in `area`: the ratio of the relative luminance of its lightest pixel to
// that of its darkest (each + 0.05), from 1 (one flat colour: nothing can be read) up to 21
// (black on white); readable text wants 4.5 and more.
double contrastIn(const QImage &image, const QRect &area);
// How far two paintings of the same place differ in `area`: the largest difference of one
// colour channel of one pixel, 0 to 255 (what lies under a box shows through it by that much).
int largestDifference(const QImage &a, const QImage &b, const QRect &area);
// The lines of text painted in `area` on `background`, top to bottom: for each band of pixel
// rows with ink in them (rows apart by fewer than `gap` empty rows belong to one band, as the
// strokes of one character do), the rectangle its ink covers.
QList<QRect> textLines(const QImage &image, const QRect &area, const QColor &background,
                       int gap = 4);

}  // namespace kwtest
