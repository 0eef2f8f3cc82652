/*
 * Formats and parses dates and millisecond timestamps, and counts Monday-based weeks. Every text
 * form goes through DateFormatter with a fixed pattern. Timestamps pass through dateFromLong,
 * which drops milliseconds, and back through longLongFromDate. Week arithmetic uses
 * DeviceClock::addDays, so cycleFromStartDate and endDateFromStartDate agree on how many weeks lie
 * between two dates.
 */
#include "foundation/core/Calendar.h"

#include "foundation/core/DateFormatter.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/core/LeadingNumber.h"

namespace {

QString format(const QDateTime &date, const char *pattern)
{
    return foundation::dates::DateFormatter::format(date, QString::fromUtf8(pattern));
}

// A number, or a text read for its leading integer.
qint64 longValue(const QVariant &value)
{
    // Strings and byte arrays go through leadingLongLong instead of QVariant's own conversion,
    // which any other type uses.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return foundation::text::leadingLongLong(value.toString());
    return value.toLongLong();
}

// Days back from the date to the Monday of its week.
int daysSinceMonday(const QDateTime &date)
{
    const int weekday = foundation::dates::DeviceClock::weekdayOf(date);  // 1 Sunday ... 7 Saturday
    // Sunday (1) is six days after Monday; Monday (2) gives 0 and Saturday (7) gives 5.
    return weekday == 1 ? 6 : weekday - 2;
}

}  // namespace

QString foundation::calendar::onlyDayAndMonthStringFromDate(const QDateTime &date)
{
    return format(date, "M月d日");
}

QString foundation::calendar::onlyDayAndMonthAndHourStringFromDate(const QDateTime &date)
{
    return format(date, "M月d日 HH:mm");
}

QString foundation::calendar::allYearAndDayAndMonthStringFromDate(const QDateTime &date)
{
    return format(date, "yyyy年M月d日");
}

QString foundation::calendar::dayStringFromDate(const QDateTime &date)
{
    return format(date, "yyyy-MM-dd");
}

QString foundation::calendar::returnDayStringFromDate(const QDateTime &date)
{
    return format(date, "MM-dd");
}

QString foundation::calendar::dateStringFormatterWithFormatterString(const QString &pattern,
                                                                     const QDateTime &date)
{
    return foundation::dates::DateFormatter::format(date, pattern);
}

QString foundation::calendar::dayStringFromLong(qint64 timeStamp)
{
    return format(dateFromLong(timeStamp), "yyyy-MM-dd");
}

QString foundation::calendar::dayStringFromLongWithPayDetail(qint64 timeStamp)
{
    return format(dateFromLong(timeStamp), "yyyy-MM-dd HH:mm");
}

QString foundation::calendar::dayStringFromLongWithPayDetail2(qint64 timeStamp)
{
    return format(dateFromLong(timeStamp), "yyyy年MM月dd日");
}

QString foundation::calendar::dayStringChineseFromLong(qint64 timeStamp)
{
    return format(dateFromLong(timeStamp), "yyyy年MM月dd日");
}

QString foundation::calendar::dayStringFromLongWithPayYearMonthDetail(qint64 timeStamp)
{
    return format(dateFromLong(timeStamp), "yyyy-MM");
}

QString foundation::calendar::dayStringChineseFromYearMonthLong(qint64 timeStamp)
{
    return format(dateFromLong(timeStamp), "yyyy年MM月");
}

QString foundation::calendar::weekStringFromStartDate(const QDateTime &date)
{
    // The range runs from Monday to the next Monday: cycle 2 puts the end seven days on, and both
    // ends are shown as "MM月dd日".
    const QDateTime monday = getCurrentMondayWith(date);
    // longLongFromDate turns monday into whole-second milliseconds, which endDateFromStartDate
    // reads back through longValue and dateFromLong.
    const QDateTime nextMonday = endDateFromStartDate(QVariant(longLongFromDate(monday)), 2);
    return QString("%1-%2").arg(format(monday, "MM月dd日"), format(nextMonday, "MM月dd日"));
}

QString foundation::calendar::hourStringFromInt(const QVariant &code)
{
    // The code holds the hour times ten plus a half-hour digit: 85 gives "8:30" and 180 gives
    // "18:00". Any non-zero last digit means half past, and the hour is not zero-padded.
    const qint64 h = longValue(code);
    return QString("%1:%2").arg(h / 10).arg(h % 10 != 0 ? "30" : "00");
}

QDateTime foundation::calendar::dateFromLong(qint64 timeStamp)
{
    // Truncates to whole seconds: 1234567 becomes 1234000. Integer division truncates toward zero,
    // so -1500 becomes -1000.
    return foundation::dates::DeviceClock::dateFromMSecs(timeStamp / 1000 * 1000);
}

qint64 foundation::calendar::longLongFromDate(const QDateTime &date)
{
    // Milliseconds are dropped, matching what dateFromLong keeps.
    return date.toSecsSinceEpoch() * 1000;
}

QVariant foundation::calendar::dateNumberFromDate(const QDateTime &date)
{
    return QVariant(qlonglong(longLongFromDate(date)));
}

std::optional<QDateTime> foundation::calendar::dateStringFromDayString(const QString &dayString)
{
    return foundation::dates::DateFormatter::parse(dayString, "yyyy-MM-dd");
}

QVariant foundation::calendar::dateNumberFromDayString(const QString &dayString)
{
    const auto day = dateStringFromDayString(dayString);
    // A day string that does not parse gives an invalid QVariant instead of a number.
    return day ? dateNumberFromDate(*day) : QVariant();
}

QDateTime foundation::calendar::dateFormatterToYYYYMMDD(const QDateTime &date)
{
    // Reformatting to the day and parsing it back at midnight gives the start of that day; a
    // failed parse gives an invalid QDateTime.
    return foundation::dates::DateFormatter::parse(dayStringFromDate(date) + " 00:00 00",
                                                   "yyyy-MM-dd HH:mm ss")
        .value_or(QDateTime());
}

QDateTime foundation::calendar::getFollowDay(const QDateTime &date)
{
    return foundation::dates::DeviceClock::addDays(date, 1);
}

QDateTime foundation::calendar::getNextWeek(const QDateTime &date)
{
    return foundation::dates::DeviceClock::addDays(date, 7);
}

QDateTime foundation::calendar::getPreviousWeek(const QDateTime &date)
{
    return foundation::dates::DeviceClock::addDays(date, -7);
}

QDateTime foundation::calendar::getCurrentMondayWith(const QDateTime &date)
{
    // The time of day is kept; only the date moves back to that week's Monday.
    return foundation::dates::DeviceClock::addDays(date, -daysSinceMonday(date));
}

int foundation::calendar::weekNumberFromDate(const QDateTime &date)
{
    // Monday gives 1 and Sunday gives 7.
    return daysSinceMonday(date) + 1;
}

int foundation::calendar::cycleFromStartDate(const QVariant &startDate, const QVariant &endDate)
{
    const QDateTime start = dateFromLong(longValue(startDate));
    const QDateTime end = dateFromLong(longValue(endDate));
    // Invalid dates, or an end before the start, give -1; equal dates give 1.
    if (!start.isValid() || !end.isValid() || end < start)
        return -1;
    // Whole calendar weeks, so a cycle and its end (endDateFromStartDate) agree across a
    // daylight-saving change.
    int weeks = int(start.daysTo(end) / 7) + 1;
    // The daysTo estimate can be a week off across a daylight-saving change. These loops settle on
    // the count where start plus 7 × (weeks − 1) days is not after end, but start plus 7 × weeks
    // days is. Example: an end 13 days after the start gives 13 / 7 + 1 = 2, and neither loop
    // moves it.
    while (weeks > 1 && foundation::dates::DeviceClock::addDays(start, 7 * (weeks - 1)) > end)
        --weeks;
    while (foundation::dates::DeviceClock::addDays(start, 7 * weeks) <= end)
        ++weeks;
    return weeks;
}

QDateTime foundation::calendar::endDateFromStartDate(const QVariant &startDate, int cycle)
{
    const QDateTime start = dateFromLong(longValue(startDate));
    // Cycle 1 and any cycle that is not positive both return start; cycle 3 ends 14 days after it.
    if (cycle <= 0)
        return start;
    return foundation::dates::DeviceClock::addDays(start, 7 * (cycle - 1));
}

QVariant foundation::calendar::endDateNumberFromStartDate(const QVariant &startDate, int cycle)
{
    return dateNumberFromDate(endDateFromStartDate(startDate, cycle));
}

std::optional<QDateTime> foundation::calendar::dateFromEndDate(qint64 dayTimeStamp,
                                                               const QVariant &endHour)
{
    // Joins the day text with hourStringFromInt's text and parses the whole as "yyyy-MM-dd HH:mm";
    // the result is nullopt when DateFormatter cannot read it.
    return foundation::dates::DateFormatter::parse(
        dayStringFromLong(dayTimeStamp) + " " + hourStringFromInt(endHour), "yyyy-MM-dd HH:mm");
}
