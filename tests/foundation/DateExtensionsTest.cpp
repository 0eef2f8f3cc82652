/*
 * Tests the foundation::dates texts and steps on the PinnedClock fixture: chat times, relative
 * descriptions, millisecond stamps, month lengths, fixed formats and parsing, calendar steps, and
 * repetition counts. expectChatTimes runs formattedTime for each case and puts the case's date in
 * the trace. setNow fixes "now" for the texts that depend on it, and pin switches zone and locale
 * to reach 12-hour clocks and daylight saving.
 */
#include "PinnedClock.h"
#include "foundation/core/DateFormatters.h"
#include "foundation/core/DateTexts.h"
#include "foundation/core/DateUtilities.h"

using foundation::dates::DeviceClock;

struct ChatCase {
    QDateTime date;
    const char *expected;
};

class DateExtensionsTest : public PinnedClock
{
protected:
    // Traces each date in ISO form, so a failing row shows which date it came from.
    static void expectChatTimes(const std::vector<ChatCase> &cases)
    {
        for (const ChatCase &c : cases) {
            SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(foundation::dates::formattedTime(c.date), QString::fromUtf8(c.expected));
        }
    }
};

TEST_F(DateExtensionsTest, ChatTimeOnA24HourClock)
{
    // The default pinned locale uses a 24-hour clock, which every expectation in this test relies
    // on.
    ASSERT_FALSE(DeviceClock::uses12HourClock());
    setNow(at(2026, 3, 18, 15, 0));
    // Dates today show only the time, and so does the first hour after the coming midnight. From
    // 01:00 tomorrow the full date is shown. Anything on the previous calendar day gets the
    // yesterday prefix, and two days back shows the full date.
    expectChatTimes({
        {at(2026, 3, 18, 0, 0), "00:00"},
        {at(2026, 3, 18, 14, 59), "14:59"},
        {at(2026, 3, 18, 23, 59), "23:59"},
        {at(2026, 3, 19, 0, 30), "00:30"},  // the first hour after midnight still counts
        {at(2026, 3, 19, 1, 0), "2026-03-19 01:00"},
        {at(2026, 3, 17, 12, 0), "昨天 12:00"},
        {at(2026, 3, 17, 23, 30), "昨天 23:30"},  // less than an hour before midnight
        {at(2026, 3, 17, 0, 0), "昨天 00:00"},
        {at(2026, 3, 16, 23, 59), "2026-03-16 23:59"},
        {at(2025, 3, 18, 15, 0), "2025-03-18 15:00"},
    });
}

TEST_F(DateExtensionsTest, ChatTimeAcrossTheYearEnd)
{
    setNow(at(2026, 12, 31, 10, 0));
    expectChatTimes({
        {at(2026, 12, 31, 8, 0), "08:00"},
        {at(2027, 1, 1, 0, 30), "00:30"},
        {at(2026, 12, 30, 23, 30), "昨天 23:30"},
    });
    // 2026-12-28 is a Monday of week 1 of 2027: week-year patterns would print 2027 here.
    setNow(at(2026, 12, 28, 9, 0));
    // Near 28 December the full date must still print the calendar year 2026.
    expectChatTimes({
        {at(2026, 12, 28, 8, 0), "08:00"},
        {at(2026, 12, 26, 8, 0), "2026-12-26 08:00"},
    });
    setNow(at(2027, 1, 1, 9, 0));
    expectChatTimes({
        {at(2027, 1, 1, 0, 5), "00:05"},
        {at(2026, 12, 31, 22, 0), "昨天 22:00"},
        {at(2026, 12, 30, 22, 0), "2026-12-30 22:00"},
    });
}

TEST_F(DateExtensionsTest, ChatTimeOnA12HourClockNamesThePartOfTheDay)
{
    // The en_US locale turns on the 12-hour clock, which the ASSERT below confirms.
    pin("Asia/Shanghai", "en_US");
    ASSERT_TRUE(DeviceClock::uses12HourClock());
    setNow(at(2026, 3, 18, 20, 0));
    // Today's times are named by part of the day: before 7, from 7 to 11:59, from 12 to 17:59, and
    // from 18 on. 00:30 tomorrow still counts as this evening. Yesterday uses an AM or PM prefix,
    // and older dates use the full 24-hour form.
    expectChatTimes({
        {at(2026, 3, 18, 0, 0), "凌晨 12:00"},
        {at(2026, 3, 18, 6, 59), "凌晨 6:59"},
        {at(2026, 3, 18, 7, 0), "上午 7:00"},
        {at(2026, 3, 18, 11, 59), "上午 11:59"},
        {at(2026, 3, 18, 12, 0), "下午 12:00"},
        {at(2026, 3, 18, 17, 59), "下午 5:59"},
        {at(2026, 3, 18, 18, 0), "晚上 6:00"},
        {at(2026, 3, 19, 0, 30), "晚上 12:30"},
        {at(2026, 3, 17, 23, 30), "昨天 PM11:30"},
        {at(2026, 3, 17, 9, 15), "昨天 AM9:15"},
        {at(2026, 3, 16, 9, 15), "2026-03-16 09:15"},
    });
}

TEST_F(DateExtensionsTest, ChatTimeCountsCalendarDaysAcrossDaylightSaving)
{
    // New York moved its clocks forward on 8 March 2026: that day had 23 hours.
    pin("America/New_York", "de_DE");
    // Yesterday is decided by calendar day, not by a 24-hour span, so the whole of the 23-hour 8
    // March counts as yesterday.
    setNow(at(2026, 3, 9, 10, 0));
    expectChatTimes({
        {at(2026, 3, 9, 0, 10), "00:10"},
        {at(2026, 3, 8, 0, 30), "昨天 00:30"},
        {at(2026, 3, 8, 23, 30), "昨天 23:30"},
        {at(2026, 3, 7, 23, 30), "2026-03-07 23:30"},
    });
    EXPECT_EQ(foundation::dates::yesterday(), at(2026, 3, 8, 10, 0));
    EXPECT_EQ(foundation::dates::daysAgo(at(2026, 3, 8, 12, 0), 1), at(2026, 3, 7, 12, 0));
    // daysAgo keeps the clock time across the jump, while going back 24 hours from 12:00 lands on
    // 11:00 the day before.
    EXPECT_EQ(foundation::dates::hoursAgo(at(2026, 3, 8, 12, 0), 24), at(2026, 3, 7, 11, 0));
}

TEST_F(DateExtensionsTest, MillisecondTimeStamps)
{
    struct Case {
        double value;
        qint64 expectedMSecs;
    };
    // Values up to and including 140000000000 are read as seconds and multiplied by 1000. Larger
    // values are read as milliseconds, and 1500000000 becomes 1500000000000 ms.
    const Case cases[] = {
        {140000000000.0, 140000000000000LL},  // the boundary itself is seconds
        {140000000001.0, 140000000001LL},    {1500000000.0, 1500000000000LL},
        {1773817200000.0, 1773817200000LL},  {0.0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const QDateTime date =
            foundation::dates::dateWithTimeIntervalInMilliSecondSince1970(c.value);
        EXPECT_EQ(date.toMSecsSinceEpoch(), c.expectedMSecs);
    }
    EXPECT_EQ(foundation::dates::timeIntervalSince1970InMilliSecond(at(2026, 3, 18, 15, 0)),
              1773817200000.0);

    setNow(at(2026, 3, 18, 15, 0));
    // The same seconds-or-milliseconds rule applies here, so both stamps of 15:00 read as today's
    // time.
    EXPECT_EQ(foundation::dates::formattedTimeFromTimeInterval(1773817200000LL), "15:00");
    EXPECT_EQ(foundation::dates::formattedTimeFromTimeInterval(1773817200LL), "15:00");
    EXPECT_EQ(foundation::dates::formattedTimeFromTimeInterval(1700000000000LL),
              "2023-11-15 06:13");
}

TEST_F(DateExtensionsTest, RelativeTimeTexts)
{
    const QDateTime now = at(2026, 3, 18, 15, 0);
    setNow(now);
    struct Case {
        qint64 secondsAgo;
        const char *interval;     // timeIntervalDescription
        const char *description;  // formattedDateDescription
    };
    // The interval text is "just now" under a minute or in the future, then minutes, hours and
    // days up to 29. Forty days back shows month and day, and 366 days or more shows years. The
    // description stays relative for under six hours, then shows today or yesterday with the time,
    // then the full date.
    const Case cases[] = {
        {-3600, "刚刚", "刚刚"},  // the future
        {0, "刚刚", "刚刚"},
        {59, "刚刚", "刚刚"},
        {60, "1分钟前", "1分钟前"},
        {3599, "59分钟前", "59分钟前"},
        {3600, "1小时前", "1小时前"},
        {21599, "5小时前", "5小时前"},
        {21600, "6小时前", "今天 09:00"},
        {15 * 3600, "15小时前", "今天 00:00"},
        {15 * 3600 + 60, "15小时前", "昨天 23:59"},
        {86400 + 3600, "1天前", "昨天 14:00"},
        {2 * 86400, "2天前", "2026-03-16 15:00"},
        {29 * 86400, "29天前", "2026-02-17 15:00"},
        {40 * 86400, "2月6日", "2026-02-06 15:00"},
        {366 * 86400, "1年前", "2025-03-17 15:00"},
        {3 * 365 * 86400, "3年前", "2023-03-19 15:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        const QDateTime date = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(foundation::dates::timeIntervalDescription(date), QString::fromUtf8(c.interval));
        EXPECT_EQ(foundation::dates::formattedDateDescription(date),
                  QString::fromUtf8(c.description));
    }
}

TEST_F(DateExtensionsTest, MinuteDescriptionNamesTheDayWithinAWeek)
{
    setNow(at(2026, 3, 18, 9, 0));  // a Wednesday
    // Dates within six days on either side of now are named by their weekday. Seven days back
    // shows the full date. The time is always given in 12-hour form with a part-of-day prefix.
    const ChatCase cases[] = {
        {at(2026, 3, 18, 15, 5), "下午3:05"},
        {at(2026, 3, 18, 0, 0), "上午12:00"},
        {at(2026, 3, 17, 23, 30), "昨天 下午11:30"},
        {at(2026, 3, 15, 10, 0), "星期日 上午10:00"},
        {at(2026, 3, 12, 0, 0), "星期四 上午12:00"},  // six days back
        {at(2026, 3, 11, 23, 59), "2026-03-11 下午11:59"},
        {at(2026, 3, 20, 8, 0), "星期五 上午8:00"},  // later days too
        {at(2025, 3, 18, 9, 0), "2025-03-18 上午9:00"},
    };
    for (const ChatCase &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(foundation::dates::minuteDescription(c.date), QString::fromUtf8(c.expected));
    }
}

TEST_F(DateExtensionsTest, DaysOfMonthAndLeapYears)
{
    struct Case {
        int month;
        int year;
        int days;
    };
    const Case cases[] = {
        {2, 2000, 29}, {2, 1900, 28},  {2, 2016, 29},  {2, 2015, 28}, {1, 2015, 31},
        {4, 2015, 30}, {12, 2015, 31}, {13, 2015, 30}, {0, 2015, 30}, {-1, 2015, 30},
    };
    for (const Case &c : cases)
        EXPECT_EQ(foundation::dates::daysOfMonth(c.month, c.year), c.days)
            << c.month << "/" << c.year;
    setNow(at(2028, 1, 10));
    // Without a year, the year of now is used, and 2028 is a leap year.
    EXPECT_EQ(foundation::dates::daysOfMonth(2), 29);
    EXPECT_TRUE(foundation::dates::isLeapYear(at(2000, 6, 1)));
    EXPECT_FALSE(foundation::dates::isLeapYear(at(2100, 6, 1)));
    // The year of the date in the device's zone: 31 Dec 2023 20:00 UTC is 2024 in Shanghai.
    EXPECT_TRUE(foundation::dates::isLeapYear(
        QDateTime(QDate(2023, 12, 31), QTime(20, 0), QTimeZone::utc())));
}

TEST_F(DateExtensionsTest, FixedTextFormatsAndParsing)
{
    const QDateTime date = at(2026, 3, 8, 7, 5, 9);
    // Fixed formats use slashes and 24-hour time.
    EXPECT_EQ(foundation::dates::dateTimeString(date), "2026/03/08 07:05:09");
    EXPECT_EQ(foundation::dates::dateString(date), "2026/03/08");
    EXPECT_EQ(foundation::dates::timeString(date), "07:05:09");
    // Parsing accepts fewer digits in month, day and hour, and accepts a date with no time as
    // midnight. It rejects impossible days or times, trailing text, dashes and empty text.
    EXPECT_EQ(foundation::dates::dateWithString("2026/03/08 07:05:09"), date);
    EXPECT_EQ(foundation::dates::dateWithString("2026/03/08"), at(2026, 3, 8));
    EXPECT_EQ(foundation::dates::dateWithString("2026/3/8 7:05:09"), date);  // fewer digits
    EXPECT_FALSE(foundation::dates::dateWithString("2026/02/30"));
    EXPECT_FALSE(foundation::dates::dateWithString("2026/2/30"));
    EXPECT_FALSE(foundation::dates::dateWithString("2026/03/08 24:30:00"));
    EXPECT_FALSE(foundation::dates::dateWithString("2026/03/08 07:05:09 extra"));
    EXPECT_FALSE(foundation::dates::dateWithString("2026-03-08"));
    EXPECT_FALSE(foundation::dates::dateWithString("2026/03/08 25:00:00"));
    EXPECT_FALSE(foundation::dates::dateWithString(""));
    // A millisecond text stamp loses its milliseconds. Text that is not a number gives the epoch.
    EXPECT_EQ(foundation::dates::dateWithTimeIntervalString("1773817200999"),
              at(2026, 3, 18, 15, 0));
    EXPECT_EQ(foundation::dates::dateWithTimeIntervalString("abc").toMSecsSinceEpoch(), 0);

    EXPECT_EQ(foundation::dates::defaultDateFormatter().stringFromDate(date),
              "2026-03-08 07:05:09");
    EXPECT_EQ(foundation::dates::dateFormatterWithFormat("HH时mm分").stringFromDate(date),
              QString::fromUtf8("07时05分"));
    // A formatter built with no format has an empty format and formats any date as empty text.
    EXPECT_EQ(foundation::dates::dateFormatter().stringFromDate(date), "");
    EXPECT_EQ(foundation::dates::dateFormatter().dateFormat(), "");
}

TEST_F(DateExtensionsTest, CalendarSteps)
{
    setNow(at(2026, 1, 31, 12, 0));
    EXPECT_EQ(foundation::dates::tomorrow(), at(2026, 2, 1, 12, 0));
    EXPECT_EQ(foundation::dates::yesterday(), at(2026, 1, 30, 12, 0));
    // Month steps clamp the day to the end of a shorter month: 31 January plus one month is 28
    // February in 2026 and 29 February in 2024.
    EXPECT_EQ(foundation::dates::dateWithMonthsFromNow(1), at(2026, 2, 28, 12, 0));
    EXPECT_EQ(foundation::dates::dateWithMonthsBeforeNow(2), at(2025, 11, 30, 12, 0));
    EXPECT_EQ(foundation::dates::monthsLater(at(2024, 1, 31), 1), at(2024, 2, 29));
    EXPECT_EQ(foundation::dates::monthsAgo(at(2024, 3, 31), 13), at(2023, 2, 28));
    EXPECT_EQ(foundation::dates::daysLater(at(2026, 12, 31, 23, 0), 1), at(2027, 1, 1, 23, 0));
    EXPECT_EQ(foundation::dates::hoursLater(at(2026, 1, 1, 23, 0), 2), at(2026, 1, 2, 1, 0));
    EXPECT_EQ(foundation::dates::minutesAgo(at(2026, 1, 1, 0, 0), 1), at(2025, 12, 31, 23, 59));
    EXPECT_EQ(foundation::dates::minutesLater(at(2026, 1, 1, 0, 0), 90), at(2026, 1, 1, 1, 30));
}

TEST_F(DateExtensionsTest, ComponentDatesAreInChinaStandardTime)
{
    pin("America/Los_Angeles", "en_US");
    // Dates built from components are set at UTC+8 whatever zone is pinned. 47655 s is 13 h 14 min
    // 15 s, and month 13 rolls over into January of the next year.
    const QDateTime expected(QDate(2026, 3, 18), QTime(0, 0), QTimeZone(8 * 3600));
    EXPECT_EQ(foundation::dates::dateWithYear(2026, 3, 18), expected);
    EXPECT_EQ(foundation::dates::dateWithYear(2026, 3, 18, 13, 14, 15), expected.addSecs(47655));
    EXPECT_EQ(foundation::dates::dateWithYear(2026, 13, 1),
              QDateTime(QDate(2027, 1, 1), QTime(0, 0), QTimeZone(8 * 3600)));
}

TEST_F(DateExtensionsTest, RepetitionsBetweenTwoDates)
{
    struct Case {
        QDateTime start;
        QDateTime end;
        int type;
        unsigned count;
    };
    // Occurrences are counted by calendar day from start to end, both included. Type 3 steps a
    // week, type 2 two weeks and type 1 a month. Other types, or an end before the start, count 0.
    // For example, 1 to 15 March weekly gives the 1st, 8th and 15th, which is 3.
    const Case cases[] = {
        {at(2026, 3, 1, 18), at(2026, 3, 15, 8), 3, 3},  // 1st, 8th, 15th: clock times ignored
        {at(2026, 3, 1), at(2026, 3, 14), 3, 2},
        {at(2026, 3, 1), at(2026, 3, 1), 3, 1},
        {at(2026, 3, 15), at(2026, 3, 1), 3, 0},
        {at(2026, 3, 1), at(2026, 3, 15), 4, 0},
        {at(2026, 3, 1), at(2026, 3, 15), 0, 0},
        {at(2026, 3, 1), at(2026, 3, 29), 2, 3},
        {at(2026, 3, 1), at(2026, 3, 28), 2, 2},
        // 31 Jan, 28 Feb, 28 Mar, 28 Apr: the clamped day stays clamped.
        {at(2026, 1, 31), at(2026, 4, 28), 1, 4},
        {at(2026, 1, 31), at(2026, 4, 27), 1, 3},
        {at(2025, 12, 25), at(2026, 1, 8), 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " .. " +
                     c.end.toString(Qt::ISODate).toStdString() + " type " + std::to_string(c.type));
        EXPECT_EQ(foundation::dates::executeTimesWithStartDate(c.start, c.end, c.type), c.count);
    }
}
