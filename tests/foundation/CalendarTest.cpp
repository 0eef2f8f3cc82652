/*
 * Tests the foundation::calendar date helpers on the PinnedClock fixture, which pins zone and
 * locale and provides at() and setNow(). Stamps are milliseconds since the epoch, built with
 * stamp(). The tests cover fixed text formats, dropping of milliseconds, dependence on the zone,
 * parsing of day strings to midnight, Monday-based weeks, day steps across daylight saving, weekly
 * cycle numbers, and times of day stored in tenths of an hour.
 */
#include "PinnedClock.h"
#include "foundation/core/Calendar.h"

using foundation::dates::DeviceClock;

namespace H = foundation::calendar;

class CalendarTest : public PinnedClock
{
protected:
    // Milliseconds since the epoch, as the helpers expect for their stamp arguments.
    static qint64 stamp(const QDateTime &date) { return date.toMSecsSinceEpoch(); }
};

TEST_F(CalendarTest, DateTextsOfDatesAndStamps)
{
    const QDateTime date = at(2026, 3, 8, 7, 5, 9);
    // Adds 999 ms so the stamp-based texts show that milliseconds are ignored.
    const qint64 ms = stamp(date) + 999;
    const struct
    {
        QString actual;
        const char *expected;
    } cases[] = {
        {H::onlyDayAndMonthStringFromDate(date), "3月8日"},
        {H::onlyDayAndMonthAndHourStringFromDate(date), "3月8日 07:05"},
        {H::allYearAndDayAndMonthStringFromDate(date), "2026年3月8日"},
        {H::dayStringFromDate(date), "2026-03-08"},
        {H::returnDayStringFromDate(date), "03-08"},
        {H::dateStringFormatterWithFormatterString("yyyy.MM.dd HH:mm:ss", date),
         "2026.03.08 07:05:09"},
        {H::dayStringFromLong(ms), "2026-03-08"},
        {H::dayStringFromLongWithPayDetail(ms), "2026-03-08 07:05"},
        {H::dayStringFromLongWithPayDetail2(ms), "2026年03月08日"},
        {H::dayStringChineseFromLong(ms), "2026年03月08日"},
        {H::dayStringFromLongWithPayYearMonthDetail(ms), "2026-03"},
        {H::dayStringChineseFromYearMonthLong(ms), "2026年03月"},
        // The calendar year, not the week-numbering year, at the turn of the year.
        {H::dayStringFromDate(at(2026, 12, 29)), "2026-12-29"},
        {H::dayStringFromDate(at(2027, 1, 1)), "2027-01-01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

TEST_F(CalendarTest, StampsDropTheirMillisecondsAndFollowTheZone)
{
    // A stamp of 999 ms reads as 08:00 on the first day, so the default pinned zone is eight hours
    // ahead of UTC. After pinning Los Angeles, the same stamp falls on the previous day.
    EXPECT_EQ(H::dayStringFromLong(999), "1970-01-01");
    EXPECT_EQ(H::dayStringFromLongWithPayDetail(999), "1970-01-01 08:00");
    EXPECT_EQ(H::dateFromLong(stamp(at(2026, 3, 8, 7, 5, 9)) + 999), at(2026, 3, 8, 7, 5, 9));
    EXPECT_EQ(H::longLongFromDate(at(2026, 3, 8, 7, 5, 9).addMSecs(999)),
              stamp(at(2026, 3, 8, 7, 5, 9)));
    // 08:00 on the first day in that zone is stamp 0, wrapped as a qlonglong QVariant.
    EXPECT_EQ(H::dateNumberFromDate(at(1970, 1, 1, 8)), QVariant(qlonglong(0)));
    pin("America/Los_Angeles", "en_US");
    EXPECT_EQ(H::dayStringFromLong(999), "1969-12-31");
}

TEST_F(CalendarTest, DayStringsParseToMidnight)
{
    EXPECT_EQ(H::dateStringFromDayString("2026-03-08"), at(2026, 3, 8));
    EXPECT_EQ(H::dateNumberFromDayString("2026-03-08"), QVariant(qlonglong(stamp(at(2026, 3, 8)))));
    // Rejected inputs include other separators, impossible days or months, words, empty text and a
    // trailing time. Each one gives no date and an invalid QVariant.
    for (const char *bad :
         {"2026/03/08", "2026-02-30", "2026-13-01", "tomorrow", "", "2026-03-08 10:00"}) {
        EXPECT_FALSE(H::dateStringFromDayString(bad)) << bad;
        EXPECT_FALSE(H::dateNumberFromDayString(bad).isValid()) << bad;
    }
    // Cuts the time off, leaving midnight of the same day.
    EXPECT_EQ(H::dateFormatterToYYYYMMDD(at(2026, 3, 8, 23, 59, 59)), at(2026, 3, 8));
    // Today at midnight, as the first-visit day lists build it.
    setNow(at(2026, 3, 18, 15, 0));
    // Formatting now and parsing it back gives today's midnight.
    EXPECT_EQ(H::dateStringFromDayString(H::dayStringFromDate(DeviceClock::now())),
              at(2026, 3, 18));
}

TEST_F(CalendarTest, WeeksBeginOnMonday)
{
    struct Case
    {
        QDateTime date;
        int weekday;
        QDateTime monday;
        const char *weekText;
    };
    // Weekdays run from 1 for Monday to 7 for Sunday. The Monday keeps the input's clock time. The
    // week text spans from that Monday to the following Monday, so Sunday 22 March still belongs
    // to the week of 16 to 23 March.
    const Case cases[] = {
        {at(2026, 3, 16, 9, 30), 1, at(2026, 3, 16, 9, 30), "03月16日-03月23日"},
        {at(2026, 3, 18, 9, 30), 3, at(2026, 3, 16, 9, 30), "03月16日-03月23日"},
        {at(2026, 3, 21, 23, 0), 6, at(2026, 3, 16, 23, 0), "03月16日-03月23日"},
        {at(2026, 3, 22, 0, 0), 7, at(2026, 3, 16, 0, 0), "03月16日-03月23日"},
        {at(2026, 12, 30, 12, 0), 3, at(2026, 12, 28, 12, 0), "12月28日-01月04日"},
        {at(2027, 1, 3, 12, 0), 7, at(2026, 12, 28, 12, 0), "12月28日-01月04日"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(H::weekNumberFromDate(c.date), c.weekday);
        EXPECT_EQ(H::getCurrentMondayWith(c.date), c.monday);
        EXPECT_EQ(H::weekStringFromStartDate(c.date), QString::fromUtf8(c.weekText));
    }
    // 2026 is not a leap year, so the day after 28 February is 1 March.
    EXPECT_EQ(H::getFollowDay(at(2026, 2, 28, 10)), at(2026, 3, 1, 10));
    EXPECT_EQ(H::getNextWeek(at(2026, 12, 28, 10)), at(2027, 1, 4, 10));
    EXPECT_EQ(H::getPreviousWeek(at(2026, 3, 4, 10)), at(2026, 2, 25, 10));
}

TEST_F(CalendarTest, DayStepsKeepTheClockTimeAcrossDaylightSaving)
{
    pin("America/New_York", "en_US");  // clocks went forward on Sunday 8 March 2026
    EXPECT_EQ(H::getFollowDay(at(2026, 3, 7, 10)), at(2026, 3, 8, 10));
    EXPECT_EQ(H::getNextWeek(at(2026, 3, 5, 10)), at(2026, 3, 12, 10));
    // 00:30 on Sunday 8 March, before the clocks jump, still steps back to Monday 2 March at
    // 00:30.
    EXPECT_EQ(H::getCurrentMondayWith(at(2026, 3, 8, 0, 30)), at(2026, 3, 2, 0, 30));
    const qint64 start = stamp(at(2026, 3, 2, 18));
    // Cycle 3 ends two weeks after the start at the same local 18:00, even though one of those
    // days had 23 hours. One minute earlier is still cycle 2.
    EXPECT_EQ(H::endDateFromStartDate(start, 3), at(2026, 3, 16, 18));
    EXPECT_EQ(H::cycleFromStartDate(start, stamp(at(2026, 3, 16, 18))), 3);
    EXPECT_EQ(H::cycleFromStartDate(start, stamp(at(2026, 3, 16, 17, 59))), 2);
}

TEST_F(CalendarTest, Cycles)
{
    const qint64 start = stamp(at(2026, 3, 2, 18));
    struct Case
    {
        QVariant end;
        int cycle;
    };
    // Cycle numbers count whole weeks plus one. For example, 70 days gives 70 / 7 + 1 = 11, and 7
    // days less a second is still cycle 1. Ends before the start give -1.
    const Case cases[] = {
        {start, 1},
        {start + 6 * 86400000LL, 1},
        {start + 7 * 86400000LL, 2},
        {start + 7 * 86400000LL - 1000, 1},
        {start + 70 * 86400000LL, 11},
        {start - 1000, -1},
        {start - 1, -1},
        {start - 1000, -1},
        {QString::number(start + 14 * 86400000LL), 3},  // stamps may come as text
    };
    for (const Case &c : cases)
        EXPECT_EQ(H::cycleFromStartDate(start, c.end), c.cycle) << c.end.toString().toStdString();
    EXPECT_EQ(H::cycleFromStartDate(QString::number(start), QString::number(start)), 1);
    // Milliseconds are dropped: an end 300 ms before the start within the same second is 1.
    EXPECT_EQ(H::cycleFromStartDate(start + 500, start + 200), 1);

    // Cycles of 1 or less all give the start date itself.
    for (int cycle : {1, 0, -3})
        EXPECT_EQ(H::endDateFromStartDate(start, cycle), at(2026, 3, 2, 18)) << cycle;
    EXPECT_EQ(H::endDateFromStartDate(start, 2), at(2026, 3, 9, 18));
    // The text stamp loses its 500 ms. Cycle 10 lies nine weeks, or 63 days, after 2 March, which
    // is 4 May at 18:00.
    EXPECT_EQ(H::endDateFromStartDate(QString::number(start + 500), 10), at(2026, 5, 4, 18));
    EXPECT_EQ(H::endDateNumberFromStartDate(start, 2),
              QVariant(qlonglong(stamp(at(2026, 3, 9, 18)))));
}

TEST_F(CalendarTest, TimesOfDayInTenthsOfAnHour)
{
    struct Case
    {
        QVariant code;
        const char *text;
    };
    // The value divided by ten gives the hour. Any nonzero last digit adds half an hour, so 181
    // reads like 185. Text is read up to its first non-digit, and empty text reads as 0:00.
    const Case cases[] = {
        {185, "18:30"},
        {180, "18:00"},
        {181, "18:30"},
        {95, "9:30"},
        {0, "0:00"},
        {QString("185"), "18:30"},
        {QString("90abc"), "9:00"},
        {QString(), "0:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(H::hourStringFromInt(c.code), c.text) << c.code.toString().toStdString();

    const qint64 day = stamp(at(2026, 3, 8, 7, 5, 9));
    // Keeps the stamp's day and replaces its time with the code's time. A code of 250 would be
    // hour 25, so no date is returned.
    EXPECT_EQ(H::dateFromEndDate(day, 185), at(2026, 3, 8, 18, 30));
    EXPECT_EQ(H::dateFromEndDate(day, 95), at(2026, 3, 8, 9, 30));
    EXPECT_EQ(H::dateFromEndDate(day, QString("200")), at(2026, 3, 8, 20, 0));
    EXPECT_FALSE(H::dateFromEndDate(day, 250));  // 25:00 does not exist
}
