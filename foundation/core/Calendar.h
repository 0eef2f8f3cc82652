#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// Server time stamps (64-bit milliseconds since 1970) as the date texts screens show, day and
// week arithmetic with weeks that begin on Monday, teaching cycles counted in weeks, and times
// of day coded in tenths of an hour (185 is 18:30). Texts use the device's zone
// (foundation::dates::DeviceClock).
namespace foundation::calendar {

// Date texts.
QString onlyDayAndMonthStringFromDate(const QDateTime &date);         // "M月d日"
QString onlyDayAndMonthAndHourStringFromDate(const QDateTime &date);  // "M月d日 HH:mm"
QString allYearAndDayAndMonthStringFromDate(const QDateTime &date);   // "yyyy年M月d日"
QString dayStringFromDate(const QDateTime &date);                     // "yyyy-MM-dd"
QString returnDayStringFromDate(const QDateTime &date);               // "MM-dd"
QString dateStringFormatterWithFormatterString(const QString &pattern, const QDateTime &date);
QString dayStringFromLong(qint64 timeStamp);                        // "yyyy-MM-dd"
QString dayStringFromLongWithPayDetail(qint64 timeStamp);           // "yyyy-MM-dd HH:mm"
QString dayStringFromLongWithPayDetail2(qint64 timeStamp);          // "yyyy年MM月dd日"
QString dayStringChineseFromLong(qint64 timeStamp);                 // "yyyy年MM月dd日"
QString dayStringFromLongWithPayYearMonthDetail(qint64 timeStamp);  // "yyyy-MM"
QString dayStringChineseFromYearMonthLong(qint64 timeStamp);        // "yyyy年MM月"
// "MM月dd日-MM月dd日": the Monday of the date's week and the Monday after it.
QString weekStringFromStartDate(const QDateTime &date);
// A time-of-day code (number or text) as "18:30" / "9:00".
QString hourStringFromInt(const QVariant &code);

// Conversions and arithmetic. Time stamps lose their milliseconds when they become dates.
QDateTime dateFromLong(qint64 timeStamp);
qint64 longLongFromDate(const QDateTime &date);
QVariant dateNumberFromDate(const QDateTime &date);  // qlonglong
// 00:00 of a "yyyy-MM-dd" day; no value for any other text.
std::optional<QDateTime> dateStringFromDayString(const QString &dayString);
QVariant dateNumberFromDayString(const QString &dayString);  // invalid without a day
QDateTime dateFormatterToYYYYMMDD(const QDateTime &date);    // start of the day
QDateTime getFollowDay(const QDateTime &date);               // the next calendar day
QDateTime getNextWeek(const QDateTime &date);
QDateTime getPreviousWeek(const QDateTime &date);
// The same clock time on the Monday of the date's week.
QDateTime getCurrentMondayWith(const QDateTime &date);
int weekNumberFromDate(const QDateTime &date);  // Monday 1 ... Sunday 7

// Weeks from start to end, both included (same instant 1, one week apart 2); -1 when the
// end is before the start. Time stamps as numbers or texts.
int cycleFromStartDate(const QVariant &startDate, const QVariant &endDate);
// The last weekly occurrence of a cycle; the start itself for a cycle of 1 or less.
QDateTime endDateFromStartDate(const QVariant &startDate, int cycle);
QVariant endDateNumberFromStartDate(const QVariant &startDate, int cycle);
// The day of the time stamp at the coded time; no value when that time does not exist.
std::optional<QDateTime> dateFromEndDate(qint64 dayTimeStamp, const QVariant &endHour);

}  // namespace foundation::calendar
