/*
 * Gathers calendar helpers that work either in the device's zone through DeviceClock or in a fixed
 * UTC+8 zone through ICU's Gregorian calendar. Text conversions go to DateFormatter with fixed
 * slash-separated patterns; steps by days and months go through DeviceClock, while hours and
 * minutes add plain seconds. Building a date from components and counting repetitions each make a
 * fresh UTC+8 calendar per call, so no calendar state is shared between calls. The count first
 * reduces its bounds to those midnights and then steps one calendar forward until it passes the
 * end.
 */
#include "foundation/core/DateUtilities.h"

#include "foundation/core/DateFormatter.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/core/LeadingNumber.h"

#include <unicode/gregocal.h>
#include <unicode/simpletz.h>

namespace {

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool isGregorianLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A Gregorian calendar in the fixed zone of the component dates.
std::unique_ptr<icu::GregorianCalendar> componentsCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    // An 8-hour raw offset with no daylight rules fixes UTC+8 all year; the calendar takes
    // ownership of the zone.
    auto *zone = new icu::SimpleTimeZone(
        8 * 3600 * 1000, icu::UnicodeString(foundation::dates::componentsTimeZoneId));
    return std::make_unique<icu::GregorianCalendar>(zone, status);
}

}  // namespace

int foundation::dates::daysOfMonth(int month, int year)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 2:
        return isGregorianLeapYear(year) ? 29 : 28;
    default:
        return 30;
    }
}

int foundation::dates::daysOfMonth(int month)
{
    // The year comes from now in the device's zone, so February's length follows the current year.
    return daysOfMonth(
        month, foundation::dates::DeviceClock::dayOf(foundation::dates::DeviceClock::now()).year);
}

bool foundation::dates::isLeapYear(const QDateTime &date)
{
    return isGregorianLeapYear(foundation::dates::DeviceClock::dayOf(date).year);
}

std::optional<QDateTime> foundation::dates::dateWithString(const QString &text)
{
    // Parsing must consume the whole text and name an existing date, so "2024/02/30" or trailing
    // words give no value; "2024/3/5" passes because it differs only by leading zeros.
    return foundation::dates::DateFormatter::parse(
        text, text.contains(u':') ? "yyyy/MM/dd HH:mm:ss" : "yyyy/MM/dd");
}

QString foundation::dates::dateTimeString(const QDateTime &date)
{
    return foundation::dates::DateFormatter::format(date, "yyyy/MM/dd HH:mm:ss");
}

QString foundation::dates::dateString(const QDateTime &date)
{
    return foundation::dates::DateFormatter::format(date, "yyyy/MM/dd");
}

QString foundation::dates::timeString(const QDateTime &date)
{
    return foundation::dates::DateFormatter::format(date, "HH:mm:ss");
}

QDateTime foundation::dates::dateWithTimeIntervalString(const QString &text)
{
    // Dividing and then multiplying by 1000 drops the milliseconds: 1700000000123 becomes
    // 1700000000000.
    return foundation::dates::DeviceClock::dateFromMSecs(foundation::text::leadingLongLong(text) / 1000 * 1000);
}

QDateTime foundation::dates::tomorrow()
{
    return foundation::dates::DeviceClock::addDays(foundation::dates::DeviceClock::now(), 1);
}

QDateTime foundation::dates::yesterday()
{
    return foundation::dates::DeviceClock::addDays(foundation::dates::DeviceClock::now(), -1);
}

QDateTime foundation::dates::monthsAgo(const QDateTime &date, int months)
{
    return foundation::dates::DeviceClock::addMonths(date, -months);
}

QDateTime foundation::dates::monthsLater(const QDateTime &date, int months)
{
    return foundation::dates::DeviceClock::addMonths(date, months);
}

QDateTime foundation::dates::dateWithMonthsFromNow(int months)
{
    return monthsLater(foundation::dates::DeviceClock::now(), months);
}

QDateTime foundation::dates::dateWithMonthsBeforeNow(int months)
{
    return monthsAgo(foundation::dates::DeviceClock::now(), months);
}

QDateTime foundation::dates::daysAgo(const QDateTime &date, int days)
{
    return foundation::dates::DeviceClock::addDays(date, -days);
}

QDateTime foundation::dates::daysLater(const QDateTime &date, int days)
{
    return foundation::dates::DeviceClock::addDays(date, days);
}

QDateTime foundation::dates::hoursAgo(const QDateTime &date, int hours)
{
    // Widening to qint64 before multiplying keeps hour counts above about 596523 from overflowing
    // int.
    return date.addSecs(-qint64(hours) * 3600);
}

QDateTime foundation::dates::hoursLater(const QDateTime &date, int hours)
{
    return date.addSecs(qint64(hours) * 3600);
}

QDateTime foundation::dates::minutesAgo(const QDateTime &date, int minutes)
{
    return date.addSecs(-qint64(minutes) * 60);
}

QDateTime foundation::dates::minutesLater(const QDateTime &date, int minutes)
{
    return date.addSecs(qint64(minutes) * 60);
}

QDateTime foundation::dates::dateWithYear(int year, int month, int day)
{
    return dateWithYear(year, month, day, 0, 0, 0);
}

QDateTime foundation::dates::dateWithYear(int year, int month, int day, int hour, int minute,
                                          int second)
{
    // ICU months count from 0, hence month - 1 below; clear resets every field, milliseconds
    // included, so only the given components fix the instant.
    auto calendar = componentsCalendar();
    calendar->clear();
    // Out-of-range components roll over (month 13 is January of the next year).
    calendar->set(year, month - 1, day, hour, minute, second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate when = calendar->getTime(status);
    // An invalid QDateTime comes back when ICU reports a failure.
    return U_SUCCESS(status) ? foundation::dates::DeviceClock::dateFromMSecs(qint64(when))
                             : QDateTime();
}

unsigned foundation::dates::executeTimesWithStartDate(const QDateTime &startDate,
                                                      const QDateTime &endDate, int type)
{
    if (!startDate.isValid() || !endDate.isValid())
        return 0;
    // Only each date's calendar day in the device's zone is kept and rebuilt as a UTC+8 midnight,
    // so start 10:00 and end 09:00 of one day count 1.
    const foundation::dates::DeviceClock::DayOfYear s =
        foundation::dates::DeviceClock::dayOf(startDate);
    const foundation::dates::DeviceClock::DayOfYear e =
        foundation::dates::DeviceClock::dayOf(endDate);
    const QDateTime start = dateWithYear(s.year, s.month, s.day);
    const QDateTime end = dateWithYear(e.year, e.month, e.day);
    if (start > end)
        return 0;
    // Types 2 and 3 step the day-of-month field by 14 and 7 days.
    UCalendarDateFields field = UCAL_DATE;
    int amount = 0;
    switch (type) {
    case 1:
        field = UCAL_MONTH;
        amount = 1;
        break;
    case 2:
        amount = 14;
        break;
    case 3:
        amount = 7;
        break;
    default:
        return 0;
    }
    // Steps in the zone the days were built in, so every step lands on a midnight; month steps
    // add to the previous result, so a day clamped by a short month stays clamped.
    auto calendar = componentsCalendar();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(UDate(start.toMSecsSinceEpoch()), status);
    const UDate limit = UDate(end.toMSecsSinceEpoch());
    // The start itself is the first occurrence, since it does not pass the end.
    unsigned count = 1;
    for (;;) {
        // Type 1 from 31 January to 30 April 2023 reaches 28 February, 28 March and 28 April, then
        // 28 May passes the end, giving 4; weekly from 1 to 15 March counts 1, 8 and 15 March,
        // giving 3.
        calendar->add(field, amount, status);
        // An ICU failure ends the loop and keeps the count reached so far.
        if (U_FAILURE(status) || calendar->getTime(status) > limit)
            break;
        ++count;
    }
    return count;
}

QString foundation::dates::changeServerDate(const QString &millis)
{
    // Milliseconds are truncated away: 1700000000999 reads as second 1700000000.
    const qint64 seconds = foundation::text::leadingLongLong(millis) / 1000;
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
