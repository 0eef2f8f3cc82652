/*
 * Turns server time stamps (milliseconds) into dates and date texts, and does day, week and cycle
 * arithmetic through DeviceClock. Time stamps enter through DateFromLong and leave through
 * longLongFromDate, and both drop milliseconds, so a round trip lands on whole seconds. Weeks
 * start on Monday by way of daysSinceMonday, which GetCurrentModayWith and weekNumberFromDate both
 * rely on. Cycle counting and cycle ends both step with DeviceClock::addDays, so they agree on
 * where each week falls.
 */
#include "foundation/model/KWCalendarHelper.h"

#include "foundation/ui/DateFormatter.h"
#include "foundation/ui/DeviceClock.h"
#include "foundation/ui/LeadingNumber.h"

namespace {

QString format(const QDateTime &date, const char *pattern)
{
    return DateFormatter::format(date, QString::fromUtf8(pattern));
}

// A number, or a text read for its leading integer.
qint64 longValue(const QVariant &value)
{
    // Strings and byte arrays go through leadingLongLong, so only their leading integer counts;
    // any other variant is converted with toLongLong.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return leadingLongLong(value.toString());
    return value.toLongLong();
}

// Days back from the date to the Monday of its week.
int daysSinceMonday(const QDateTime &date)
{
    const int weekday = DeviceClock::weekdayOf(date);  // 1 Sunday ... 7 Saturday
    // Monday (2) gives 0, Saturday (7) gives 5 and Sunday (1) gives 6, so a Sunday belongs to the
    // week that began six days earlier.
    return weekday == 1 ? 6 : weekday - 2;
}

}  // namespace

QString KWCalendarHelper::onlyDayAndMothStringFromDate(const QDateTime &date)
{
    return format(date, "M月d日");
}

QString KWCalendarHelper::onlyDayAndMothAndHourStringFromDate(const QDateTime &date)
{
    return format(date, "M月d日 HH:mm");
}

QString KWCalendarHelper::AllYearAndDayAndMothStringFromDate(const QDateTime &date)
{
    return format(date, "yyyy年M月d日");
}

QString KWCalendarHelper::DayStringFromDate(const QDateTime &date)
{
    return format(date, "yyyy-MM-dd");
}

QString KWCalendarHelper::returnDayStringFromDate(const QDateTime &date)
{
    return format(date, "MM-dd");
}

QString KWCalendarHelper::dateStringFomatterWithFomatterStirng(const QString &pattern,
                                                               const QDateTime &date)
{
    return DateFormatter::format(date, pattern);
}

QString KWCalendarHelper::DayStringFromLong(qint64 timeStamp)
{
    return format(DateFromLong(timeStamp), "yyyy-MM-dd");
}

QString KWCalendarHelper::DayStringFromLongWithPayDetail(qint64 timeStamp)
{
    return format(DateFromLong(timeStamp), "yyyy-MM-dd HH:mm");
}

QString KWCalendarHelper::DayStringFromLongWithPayDetail2(qint64 timeStamp)
{
    return format(DateFromLong(timeStamp), "yyyy年MM月dd日");
}

QString KWCalendarHelper::DayStringHanFromLong(qint64 timeStamp)
{
    return format(DateFromLong(timeStamp), "yyyy年MM月dd日");
}

QString KWCalendarHelper::DayStringFromLongWithPayNyDetail(qint64 timeStamp)
{
    return format(DateFromLong(timeStamp), "yyyy-MM");
}

QString KWCalendarHelper::DayStringHanFromNyLong(qint64 timeStamp)
{
    return format(DateFromLong(timeStamp), "yyyy年MM月");
}

QString KWCalendarHelper::weekStringFromStartDate(const QDateTime &date)
{
    const QDateTime monday = GetCurrentModayWith(date);
    // A cycle of 2 ends seven days after its start, so this is the following Monday at the same
    // clock time. The Monday goes through its time stamp because endDateFromStartDate only takes
    // one.
    const QDateTime nextMonday = endDateFromStartDate(QVariant(longLongFromDate(monday)), 2);
    return QString("%1-%2").arg(format(monday, "MM月dd日"), format(nextMonday, "MM月dd日"));
}

QString KWCalendarHelper::hourStirngFromInt(const QVariant &code)
{
    const qint64 h = longValue(code);
    // The tens give the hour, and the last digit only chooses the half hour: 185 gives 18:30, 90
    // gives 9:00, and 181 also gives 18:30 because any non-zero tenth counts as 30.
    return QString("%1:%2").arg(h / 10).arg(h % 10 != 0 ? "30" : "00");
}

QDateTime KWCalendarHelper::DateFromLong(qint64 timeStamp)
{
    // Integer division drops the milliseconds: 12345 becomes 12000.
    return DeviceClock::dateFromMSecs(timeStamp / 1000 * 1000);
}

qint64 KWCalendarHelper::longLongFromDate(const QDateTime &date)
{
    return date.toSecsSinceEpoch() * 1000;
}

QVariant KWCalendarHelper::dateNumberFromDate(const QDateTime &date)
{
    return QVariant(qlonglong(longLongFromDate(date)));
}

std::optional<QDateTime> KWCalendarHelper::DateStringFromDayString(const QString &dayString)
{
    return DateFormatter::parse(dayString, "yyyy-MM-dd");
}

QVariant KWCalendarHelper::dateNumberFromDayString(const QString &dayString)
{
    const auto day = DateStringFromDayString(dayString);
    return day ? dateNumberFromDate(*day) : QVariant();
}

QDateTime KWCalendarHelper::dateFormatterToYYYYMMDD(const QDateTime &date)
{
    // The date is cut down to its day text and parsed back with a midnight time, which drops the
    // clock time. When that parse gives no value, the result is an invalid QDateTime.
    return DateFormatter::parse(DayStringFromDate(date) + " 00:00 00", "yyyy-MM-dd HH:mm ss")
        .value_or(QDateTime());
}

QDateTime KWCalendarHelper::GetFollowDay(const QDateTime &date)
{
    return DeviceClock::addDays(date, 1);
}

QDateTime KWCalendarHelper::GetNextWeek(const QDateTime &date)
{
    return DeviceClock::addDays(date, 7);
}

QDateTime KWCalendarHelper::GetPreviousWeek(const QDateTime &date)
{
    return DeviceClock::addDays(date, -7);
}

QDateTime KWCalendarHelper::GetCurrentModayWith(const QDateTime &date)
{
    return DeviceClock::addDays(date, -daysSinceMonday(date));
}

int KWCalendarHelper::weekNumberFromDate(const QDateTime &date)
{
    return daysSinceMonday(date) + 1;
}

int KWCalendarHelper::cycleFromStartDate(const QVariant &startDate, const QVariant &endDate)
{
    const QDateTime start = DateFromLong(longValue(startDate));
    const QDateTime end = DateFromLong(longValue(endDate));
    // Both stamps become dates first, so their milliseconds are ignored. An invalid date, or an
    // end before the start, gives -1.
    if (!start.isValid() || !end.isValid() || end < start)
        return -1;
    // Whole calendar weeks, so a cycle and its end (endDateFromStartDate) agree across a
    // daylight-saving change.
    int weeks = int(start.daysTo(end) / 7) + 1;
    // The day count gives a first guess (13 days apart gives 2). The loops then check it against
    // the real weekly steps: first they drop weeks whose occurrence falls after the end, then they
    // add any whose occurrence still fits. The same instant gives 1, and exactly seven days gives
    // 2.
    while (weeks > 1 && DeviceClock::addDays(start, 7 * (weeks - 1)) > end)
        --weeks;
    while (DeviceClock::addDays(start, 7 * weeks) <= end)
        ++weeks;
    return weeks;
}

QDateTime KWCalendarHelper::endDateFromStartDate(const QVariant &startDate, int cycle)
{
    const QDateTime start = DateFromLong(longValue(startDate));
    if (cycle <= 0)
        return start;
    // Cycle 3 ends fourteen days after the start, because the first occurrence is the start
    // itself.
    return DeviceClock::addDays(start, 7 * (cycle - 1));
}

QVariant KWCalendarHelper::endDateNumberFromStartDate(const QVariant &startDate, int cycle)
{
    return dateNumberFromDate(endDateFromStartDate(startDate, cycle));
}

std::optional<QDateTime> KWCalendarHelper::dateFromEndDate(qint64 dayTimeStamp,
                                                           const QVariant &endHour)
{
    // The stamp's day text and the coded time are joined and parsed together, so a code of 185
    // yields that day at 18:30.
    return DateFormatter::parse(DayStringFromLong(dayTimeStamp) + " " + hourStirngFromInt(endHour),
                                "yyyy-MM-dd HH:mm");
}
