#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Date helpers of the client: days of a month, leap years, fixed text formats, calendar steps,
// dates from components and counts of repetitions. "Now" and the zone come from DeviceClock.
class NSDateUtilities final
{
public:
    // 30 for a month number outside 1..12.
    static int daysOfMonth(int month, int year);
    static int daysOfMonth(int month);  // in the current year
    static bool isLeapYear(const QDateTime &date);

    // "yyyy/MM/dd HH:mm:ss" when the text holds a ":", else "yyyy/MM/dd".
    static std::optional<QDateTime> dateWithString(const QString &text);
    static QString dateTimeString(const QDateTime &date);  // "yyyy/MM/dd HH:mm:ss"
    static QString dateString(const QDateTime &date);      // "yyyy/MM/dd"
    static QString timeString(const QDateTime &date);      // "HH:mm:ss"
    // The text's leading integer, milliseconds since 1970.
    static QDateTime dateWithTimeIntervalString(const QString &text);

    static QDateTime tomorrow();
    static QDateTime yesterday();
    static QDateTime monthsAgo(const QDateTime &date, int months);
    static QDateTime monthsLater(const QDateTime &date, int months);
    static QDateTime dateWithMonthsFromNow(int months);
    static QDateTime dateWithMonthsBeforeNow(int months);
    static QDateTime daysAgo(const QDateTime &date, int days);
    static QDateTime daysLater(const QDateTime &date, int days);
    static QDateTime hoursAgo(const QDateTime &date, int hours);
    static QDateTime hoursLater(const QDateTime &date, int hours);
    static QDateTime minutesAgo(const QDateTime &date, int minutes);
    static QDateTime minutesLater(const QDateTime &date, int minutes);

    // Components read in China Standard Time (UTC+8), whatever the device's zone.
    static QDateTime dateWithYear(int year, int month, int day);
    static QDateTime dateWithYear(int year, int month, int day, int hour, int minute, int second);

    // How many of start, start + step, start + 2 × step, ... do not pass the end, both reduced
    // to their days. Type 1 steps a calendar month, 2 fourteen days, 3 seven days; other types
    // and a start after the end count 0.
    static unsigned executeTimesWithStartDate(const QDateTime &startDate, const QDateTime &endDate,
                                              int type);

    // The zone of dateWithYear.
    static constexpr const char *componentsTimeZoneId = "GMT+08:00";
};
