#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// Server time stamps (64-bit milliseconds since 1970) as the date texts screens show, day and
// week arithmetic with weeks that begin on Monday, teaching cycles counted in weeks, and times
// of day coded in tenths of an hour (185 is 18:30). Texts use the device's zone (DeviceClock).
class KWCalendarHelper final
{
public:
    // Date texts.
    static QString onlyDayAndMothStringFromDate(const QDateTime &date);         // "M月d日"
    static QString onlyDayAndMothAndHourStringFromDate(const QDateTime &date);  // "M月d日 HH:mm"
    static QString AllYearAndDayAndMothStringFromDate(const QDateTime &date);   // "yyyy年M月d日"
    static QString DayStringFromDate(const QDateTime &date);                    // "yyyy-MM-dd"
    static QString returnDayStringFromDate(const QDateTime &date);              // "MM-dd"
    static QString dateStringFomatterWithFomatterStirng(const QString &pattern,
                                                        const QDateTime &date);
    static QString DayStringFromLong(qint64 timeStamp);                 // "yyyy-MM-dd"
    static QString DayStringFromLongWithPayDetail(qint64 timeStamp);    // "yyyy-MM-dd HH:mm"
    static QString DayStringFromLongWithPayDetail2(qint64 timeStamp);   // "yyyy年MM月dd日"
    static QString DayStringHanFromLong(qint64 timeStamp);              // "yyyy年MM月dd日"
    static QString DayStringFromLongWithPayNyDetail(qint64 timeStamp);  // "yyyy-MM"
    static QString DayStringHanFromNyLong(qint64 timeStamp);            // "yyyy年MM月"
    // "MM月dd日-MM月dd日": the Monday of the date's week and the Monday after it.
    static QString weekStringFromStartDate(const QDateTime &date);
    // A time-of-day code (number or text) as "18:30" / "9:00".
    static QString hourStirngFromInt(const QVariant &code);

    // Conversions and arithmetic. Time stamps lose their milliseconds when they become dates.
    static QDateTime DateFromLong(qint64 timeStamp);
    static qint64 longLongFromDate(const QDateTime &date);
    static QVariant dateNumberFromDate(const QDateTime &date);  // qlonglong
    // 00:00 of a "yyyy-MM-dd" day; no value for any other text.
    static std::optional<QDateTime> DateStringFromDayString(const QString &dayString);
    static QVariant dateNumberFromDayString(const QString &dayString);  // invalid without a day
    static QDateTime dateFormatterToYYYYMMDD(const QDateTime &date);    // start of the day
    static QDateTime GetFollowDay(const QDateTime &date);               // the next calendar day
    static QDateTime GetNextWeek(const QDateTime &date);
    static QDateTime GetPreviousWeek(const QDateTime &date);
    // The same clock time on the Monday of the date's week.
    static QDateTime GetCurrentModayWith(const QDateTime &date);
    static int weekNumberFromDate(const QDateTime &date);  // Monday 1 ... Sunday 7

    // Weeks from start to end, both included (same instant 1, one week apart 2); -1 when the
    // end is before the start. Time stamps as numbers or texts.
    static int cycleFromStartDate(const QVariant &startDate, const QVariant &endDate);
    // The last weekly occurrence of a cycle; the start itself for a cycle of 1 or less.
    static QDateTime endDateFromStartDate(const QVariant &startDate, int cycle);
    static QVariant endDateNumberFromStartDate(const QVariant &startDate, int cycle);
    // The day of the time stamp at the coded time; no value when that time does not exist.
    static std::optional<QDateTime> dateFromEndDate(qint64 dayTimeStamp, const QVariant &endHour);
};
