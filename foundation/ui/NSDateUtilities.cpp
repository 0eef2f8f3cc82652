/*
 * Offers calendar helpers on QDateTime: month lengths, leap years, fixed slash formats for parsing
 * and printing, and shifts by days, months, hours or minutes. Day and month shifts go through
 * DeviceClock, while hour and minute shifts add seconds directly. Dates built from components, and
 * the repeat count of executeTimesWithStartDate, use an ICU Gregorian calendar whose zone is a
 * fixed offset of eight hours, named by componentsTimeZoneId.
 */
#include "foundation/ui/NSDateUtilities.h"

#include "foundation/ui/DateFormatter.h"
#include "foundation/ui/DeviceClock.h"
#include "foundation/ui/LeadingNumber.h"

#include <unicode/gregocal.h>
#include <unicode/simpletz.h>

namespace {

bool isGregorianLeapYear(int year)
{
    // Divisible by 4 but not by 100, or divisible by 400: 1900 is not a leap year, 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A Gregorian calendar in the fixed zone of the component dates.
std::unique_ptr<icu::GregorianCalendar> componentsCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone it is given, so the zone is not deleted here.
    auto *zone = new icu::SimpleTimeZone(8 * 3600 * 1000,
                                         icu::UnicodeString(NSDateUtilities::componentsTimeZoneId));
    return std::make_unique<icu::GregorianCalendar>(zone, status);
}

}  // namespace

int NSDateUtilities::daysOfMonth(int month, int year)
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
        // Any month outside 1–12 also gives 30.
        default:
            return 30;
    }
}

int NSDateUtilities::daysOfMonth(int month)
{
    // The year is the current one from DeviceClock.
    return daysOfMonth(month, DeviceClock::dayOf(DeviceClock::now()).year);
}

bool NSDateUtilities::isLeapYear(const QDateTime &date)
{
    return isGregorianLeapYear(DeviceClock::dayOf(date).year);
}

std::optional<QDateTime> NSDateUtilities::dateWithString(const QString &text)
{
    // A colon selects the date-and-time pattern; text without one is parsed as a date alone.
    return DateFormatter::parse(text, text.contains(u':') ? "yyyy/MM/dd HH:mm:ss" : "yyyy/MM/dd");
}

QString NSDateUtilities::dateTimeString(const QDateTime &date)
{
    return DateFormatter::format(date, "yyyy/MM/dd HH:mm:ss");
}

QString NSDateUtilities::dateString(const QDateTime &date)
{
    return DateFormatter::format(date, "yyyy/MM/dd");
}

QString NSDateUtilities::timeString(const QDateTime &date)
{
    return DateFormatter::format(date, "HH:mm:ss");
}

QDateTime NSDateUtilities::dateWithTimeIntervalString(const QString &text)
{
    // Integer division drops the sub-second part: 1500 ms becomes 1000 ms.
    return DeviceClock::dateFromMSecs(leadingLongLong(text) / 1000 * 1000);
}

QDateTime NSDateUtilities::tomorrow()
{
    return DeviceClock::addDays(DeviceClock::now(), 1);
}

QDateTime NSDateUtilities::yesterday()
{
    return DeviceClock::addDays(DeviceClock::now(), -1);
}

QDateTime NSDateUtilities::monthsAgo(const QDateTime &date, int months)
{
    return DeviceClock::addMonths(date, -months);
}

QDateTime NSDateUtilities::monthsLater(const QDateTime &date, int months)
{
    return DeviceClock::addMonths(date, months);
}

QDateTime NSDateUtilities::dateWithMonthsFromNow(int months)
{
    return monthsLater(DeviceClock::now(), months);
}

QDateTime NSDateUtilities::dateWithMonthsBeforeNow(int months)
{
    return monthsAgo(DeviceClock::now(), months);
}

QDateTime NSDateUtilities::daysAgo(const QDateTime &date, int days)
{
    return DeviceClock::addDays(date, -days);
}

QDateTime NSDateUtilities::daysLater(const QDateTime &date, int days)
{
    return DeviceClock::addDays(date, days);
}

QDateTime NSDateUtilities::hoursAgo(const QDateTime &date, int hours)
{
    // Widening to qint64 before multiplying keeps large counts from overflowing int: 600000 hours
    // is about 2.16e9 seconds.
    return date.addSecs(-qint64(hours) * 3600);
}

QDateTime NSDateUtilities::hoursLater(const QDateTime &date, int hours)
{
    return date.addSecs(qint64(hours) * 3600);
}

QDateTime NSDateUtilities::minutesAgo(const QDateTime &date, int minutes)
{
    return date.addSecs(-qint64(minutes) * 60);
}

QDateTime NSDateUtilities::minutesLater(const QDateTime &date, int minutes)
{
    return date.addSecs(qint64(minutes) * 60);
}

QDateTime NSDateUtilities::dateWithYear(int year, int month, int day)
{
    return dateWithYear(year, month, day, 0, 0, 0);
}

QDateTime NSDateUtilities::dateWithYear(int year, int month, int day, int hour, int minute,
                                        int second)
{
    auto calendar = componentsCalendar();
    // Clearing first sets fields that are not set below, such as milliseconds, to zero instead of
    // taking them from the present time.
    calendar->clear();
    // Out-of-range components roll over (month 13 is January of the next year).
    calendar->set(year, month - 1, day, hour, minute, second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate when = calendar->getTime(status);
    // An ICU failure yields an invalid QDateTime.
    return U_SUCCESS(status) ? DeviceClock::dateFromMSecs(qint64(when)) : QDateTime();
}

unsigned NSDateUtilities::executeTimesWithStartDate(const QDateTime &startDate,
                                                    const QDateTime &endDate, int type)
{
    if (!startDate.isValid() || !endDate.isValid())
        return 0;
    const DeviceClock::DayOfYear s = DeviceClock::dayOf(startDate);
    const DeviceClock::DayOfYear e = DeviceClock::dayOf(endDate);
    // Both ends become midnight of their day in the components zone, so the time of day never
    // affects the count.
    const QDateTime start = dateWithYear(s.year, s.month, s.day);
    const QDateTime end = dateWithYear(e.year, e.month, e.day);
    if (start > end)
        return 0;
    // Type 1 steps one month, type 2 fourteen days and type 3 seven days; any other type counts 0.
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
    // The start itself counts once. With ends 14 days apart and type 3, steps land on day 7 and
    // day 14, both within the limit, and day 21 stops the loop, giving 3.
    unsigned count = 1;
    for (;;) {
        calendar->add(field, amount, status);
        // The end is inclusive: a step that lands exactly on it still counts.
        if (U_FAILURE(status) || calendar->getTime(status) > limit)
            break;
        ++count;
    }
    return count;
}
