/*
 * Turns dates into chat and relative-time labels by measuring them against the device's current
 * time and its start of today, then picking either a wording from the fixed table or an ICU
 * pattern that DateFormatter applies. Table lookups go through localizedText, so numbered keys
 * select both plain texts filled with a number and date patterns with quoted literals. Day
 * membership is decided in the device's zone: yesterday is the one calendar day before today's
 * midnight, and same day compares yyyy-MM-dd texts. Time stamps above a threshold are read as
 * milliseconds, others as seconds.
 */
#include "foundation/core/DateTexts.h"

#include "foundation/core/DateFormatter.h"
#include "foundation/core/DeviceClock.h"

#include <QHash>

#include <cmath>

namespace {

// Keys 5 and 8 to 13 are date patterns; keys 2, 3, 4 and 6 take a whole number, keys 7 and 14 a
// formatted clock time.
const QHash<QString, QString> &stringTable()
{
    // Built once, on first use, and only read afterwards; a key absent here makes localizedText
    // return an empty text.
    static const QHash<QString, QString> table = {
        {"NSDateCategory.text1", QString::fromUtf8("刚刚")},
        {"NSDateCategory.text2", QString::fromUtf8("%1分钟前")},
        {"NSDateCategory.text3", QString::fromUtf8("%1小时前")},
        {"NSDateCategory.text4", QString::fromUtf8("%1天前")},
        {"NSDateCategory.text5", QString::fromUtf8("M月d日")},
        {"NSDateCategory.text6", QString::fromUtf8("%1年前")},
        {"NSDateCategory.text7", QString::fromUtf8("昨天 %1")},
        {"NSDateCategory.text8", QString::fromUtf8("'昨天' HH:mm")},
        {"NSDateCategory.text9", QString::fromUtf8("'凌晨' h:mm")},
        {"NSDateCategory.text10", QString::fromUtf8("'上午' h:mm")},
        {"NSDateCategory.text11", QString::fromUtf8("'下午' h:mm")},
        {"NSDateCategory.text12", QString::fromUtf8("'晚上' h:mm")},
        {"NSDateCategory.text13", QString::fromUtf8("'昨天' ah:mm")},
        {"NSDateCategory.text14", QString::fromUtf8("今天 %1")},
    };
    return table;
}

QString dateText(int number) { return foundation::dates::localizedText(number); }

// Fills the %1 placeholder of a numbered text, e.g. number 2 with 5 gives the minutes-ago wording
// carrying 5.
QString withNumber(int number, qint64 value) { return dateText(number).arg(value); }

// Whole hours from the start of today to the date, rounded down, so 23:30 of the day before
// is hour -1 and not hour 0.
qint64 hoursAfterStartOfToday(const QDateTime &date, const QDateTime &startOfToday)
{
    const qint64 ms = startOfToday.msecsTo(date);
    // Negative spans round toward minus infinity: 30 minutes before midnight is ms -1800000,
    // giving -((1800000 + 3599999) / 3600000) = -1; 90 minutes after midnight gives 1.
    return ms >= 0 ? ms / 3600000 : -((-ms + 3599999) / 3600000);
}

bool isYesterday(const QDateTime &date, const QDateTime &startOfToday)
{
    const QDateTime startOfYesterday = foundation::dates::DeviceClock::addDays(startOfToday, -1);
    // Midnight of yesterday counts as yesterday; today's midnight does not.
    return date >= startOfYesterday && date < startOfToday;
}

bool isSameDay(const QDateTime &a, const QDateTime &b)
{
    // Comparing day texts formatted in the device's zone judges days by local calendar date, not
    // by a 24-hour distance.
    return foundation::dates::DateFormatter::format(a, "yyyy-MM-dd") ==
           foundation::dates::DateFormatter::format(b, "yyyy-MM-dd");
}

}  // namespace

QString foundation::dates::localizedText(int number)
{
    // The key is built from the number, so 0 or 15 find nothing and give "".
    return stringTable().value(QString("NSDateCategory.text%1").arg(number), QString(""));
}

QString foundation::dates::formattedTime(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QDateTime startOfToday =
        foundation::dates::DeviceClock::startOfDay(foundation::dates::DeviceClock::now());
    const qint64 h = hoursAfterStartOfToday(date, startOfToday);
    const bool yesterday = isYesterday(date, startOfToday);
    QString pattern = "yyyy-MM-dd HH:mm";
    if (!foundation::dates::DeviceClock::uses12HourClock()) {
        // Hours 0 to 24 cover all of today and the first hour of tomorrow: 09:15 today gives
        // "09:15", while 22:00 yesterday has h -2 and falls through to the yesterday pattern.
        if (h >= 0 && h <= 24)
            pattern = "HH:mm";
        else if (yesterday)
            pattern = dateText(8);
    } else {
        // On a 12-hour clock the hour band picks the day-part pattern (0-6, 7-11, 12-17, 18-24);
        // 14:05 today has h 14 and takes pattern 11.
        if (h >= 0 && h <= 6)
            pattern = dateText(9);
        else if (h >= 7 && h <= 11)
            pattern = dateText(10);
        else if (h >= 12 && h <= 17)
            pattern = dateText(11);
        else if (h >= 18 && h <= 24)
            pattern = dateText(12);
        else if (yesterday)
            pattern = dateText(13);
    }
    // Dates neither in the hour bands nor yesterday keep the full date-and-minute pattern.
    return foundation::dates::DateFormatter::format(date, pattern);
}

QDateTime foundation::dates::dateWithTimeIntervalInMilliSecondSince1970(double timeInterval)
{
    // 1700000000 is taken as seconds and becomes 1700000000000 ms, while 1700000000000 stays as it
    // is; llround turns 1.5 seconds into 1500 ms.
    const double ms = timeInterval > 140000000000.0 ? timeInterval : timeInterval * 1000.0;
    return foundation::dates::DeviceClock::dateFromMSecs(qint64(std::llround(ms)));
}

QString foundation::dates::formattedTimeFromTimeInterval(qint64 milliseconds)
{
    return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(double(milliseconds)));
}

double foundation::dates::timeIntervalSince1970InMilliSecond(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch());
}

QString foundation::dates::timeIntervalDescription(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // t is seconds from now to the date, negative for past dates, so each threshold below is a
    // negative bound.
    const double t = double(foundation::dates::DeviceClock::now().msecsTo(date)) / 1000.0;
    // Less than a minute ago, and any future date, give the first text.
    if (t > -60)
        return dateText(1);
    if (t > -3600)
        return withNumber(2, qint64(-t / 60));
    // 150 seconds ago gives t -150 and so the minutes text with 2; 7300 seconds ago reaches here
    // and gives the hours text with 2.
    if (t > -86400)
        return withNumber(3, qint64(-t / 3600));
    // 2592000 is 30 days and 31536000 is 365 days; past a month but within a year the day and
    // month are shown.
    if (t > -2592000)
        return withNumber(4, qint64(-t / 86400));
    if (t > -31536000)
        return foundation::dates::DateFormatter::format(date, dateText(5));
    // Whole years, truncated: 400 days ago gives 1.
    return withNumber(6, qint64(-t / 31536000));
}

QString foundation::dates::minuteDescription(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QDateTime now = foundation::dates::DeviceClock::now();
    // "ah:mm" puts the locale's day-part marker before a 12-hour time.
    if (isSameDay(date, now))
        return foundation::dates::DateFormatter::format(date, "ah:mm");
    const QDateTime startOfToday = foundation::dates::DeviceClock::startOfDay(now);
    if (isYesterday(date, startOfToday))
        return dateText(7).arg(foundation::dates::DateFormatter::format(date, "ah:mm"));
    // Within the last week (later dates included): the weekday names the day.
    if (date >= foundation::dates::DeviceClock::addDays(startOfToday, -6))
        return foundation::dates::DateFormatter::format(date, "EEEE ah:mm");
    return foundation::dates::DateFormatter::format(date, "yyyy-MM-dd ah:mm");
}

QString foundation::dates::formattedDateDescription(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QDateTime now = foundation::dates::DeviceClock::now();
    // Seconds from the date to now; the division truncates, so a future date yields 0 or less and
    // takes the first text.
    const qint64 s = date.msecsTo(now) / 1000;
    if (s <= 59)
        return dateText(1);
    // 125 seconds gives the minutes text with 2 and 7200 seconds the hours text with 2; 21599 is
    // the last second of the six-hour band.
    if (s <= 3599)
        return withNumber(2, s / 60);
    if (s <= 21599)
        return withNumber(3, s / 3600);
    // After six hours, a date from today shows text 14 wrapping its clock time.
    if (isSameDay(date, now))
        return dateText(14).arg(foundation::dates::DateFormatter::format(date, "HH:mm"));
    if (isYesterday(date, foundation::dates::DeviceClock::startOfDay(now)))
        return dateText(7).arg(foundation::dates::DateFormatter::format(date, "HH:mm"));
    return foundation::dates::DateFormatter::format(date, "yyyy-MM-dd HH:mm");
}
