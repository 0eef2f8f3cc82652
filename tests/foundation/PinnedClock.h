#pragma once

#include "foundation/core/DeviceClock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <ostream>

// Readable failures: dates print as ISO text with their offset.
inline void PrintTo(const QDateTime &date, std::ostream *out)
{
    *out << date.toString(Qt::ISODateWithMs).toStdString();
}

// Date tests run with a fixed clock, zone and locale, whatever the machine's.
class PinnedClock : public testing::Test
{
protected:
    void SetUp() override { pin("Asia/Shanghai", "zh_CN"); }
    void TearDown() override { foundation::dates::DeviceClock::reset(); }

    void pin(const QByteArray &zone, const QByteArray &locale)
    {
        foundation::dates::DeviceClock::setTimeZoneId(zone);
        foundation::dates::DeviceClock::setLocaleId(locale);
    }
    // A wall-clock time in the pinned zone.
    static QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s),
                         QTimeZone(foundation::dates::DeviceClock::timeZoneId()));
    }
    static void setNow(const QDateTime &now) { foundation::dates::DeviceClock::setNow(now); }
};
