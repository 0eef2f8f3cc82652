#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Date helpers of the client: days of a month, leap years, fixed text formats, calendar steps,
// dates from components and counts of repetitions. "Now" and the zone come from
// foundation::dates::DeviceClock.
namespace foundation::dates {

// 30 for a month number outside 1..12.
int daysOfMonth(int month, int year);
int daysOfMonth(int month);  // in the current year
bool isLeapYear(const QDateTime &date);

// "yyyy/MM/dd HH:mm:ss" when the text holds a ":", else "yyyy/MM/dd".
std::optional<QDateTime> dateWithString(const QString &text);
QString dateTimeString(const QDateTime &date);  // "yyyy/MM/dd HH:mm:ss"
QString dateString(const QDateTime &date);      // "yyyy/MM/dd"
QString timeString(const QDateTime &date);      // "HH:mm:ss"
// The text's leading integer, milliseconds since 1970.
QDateTime dateWithTimeIntervalString(const QString &text);
// A server time stamp in milliseconds as "yyyy-MM-dd HH:mm:ss" in the system's local time; its
// leading number is read, so a text that is no number gives the epoch.
QString changeServerDate(const QString &millis);

QDateTime tomorrow();
QDateTime yesterday();
QDateTime monthsAgo(const QDateTime &date, int months);
QDateTime monthsLater(const QDateTime &date, int months);
QDateTime dateWithMonthsFromNow(int months);
QDateTime dateWithMonthsBeforeNow(int months);
QDateTime daysAgo(const QDateTime &date, int days);
QDateTime daysLater(const QDateTime &date, int days);
QDateTime hoursAgo(const QDateTime &date, int hours);
QDateTime hoursLater(const QDateTime &date, int hours);
QDateTime minutesAgo(const QDateTime &date, int minutes);
QDateTime minutesLater(const QDateTime &date, int minutes);

// Components read in China Standard Time (UTC+8), whatever the device's zone.
QDateTime dateWithYear(int year, int month, int day);
QDateTime dateWithYear(int year, int month, int day, int hour, int minute, int second);

// How many of start, start + step, start + 2 × step, ... do not pass the end, both reduced
// to their days. Type 1 steps a calendar month, 2 fourteen days, 3 seven days; other types
// and a start after the end count 0.
unsigned executeTimesWithStartDate(const QDateTime &startDate, const QDateTime &endDate, int type);

// The zone of dateWithYear.
constexpr const char *componentsTimeZoneId = "GMT+08:00";

}  // namespace foundation::dates
