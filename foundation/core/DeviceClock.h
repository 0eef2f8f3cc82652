#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
class Locale;
class TimeZone;
U_NAMESPACE_END

namespace foundation::dates {

// The clock, time zone and locale that every date text and calendar computation of the client
// reads. They default to the device's; a test (or the demo) pins them here, in one place.
class DeviceClock final
{
public:
    static QDateTime now();
    // IANA zone id, such as "Asia/Shanghai".
    static QByteArray timeZoneId();
    // ICU locale id, such as "zh_CN" or "en_US".
    static QByteArray localeId();

    static void setNow(const QDateTime &fixedNow);  // an invalid value lets the clock run again
    static void setTimeZoneId(const QByteArray &ianaId);
    static void setLocaleId(const QByteArray &icuId);
    static void reset();

    // ICU objects for the current settings; each call gives a new one (ICU formatters and
    // calendars are not thread-safe, so nothing is shared).
    static std::unique_ptr<icu::TimeZone> icuTimeZone();
    static icu::Locale icuLocale();
    // A Gregorian calendar in the device's zone and locale, set to `instant`.
    static std::unique_ptr<icu::Calendar> calendarAt(const QDateTime &instant);

    // An instant given in milliseconds since 1970, shown in the device's zone.
    static QDateTime dateFromMSecs(qint64 msecs);
    // Calendar arithmetic in the device's zone: days and months are calendar steps, so a
    // daylight-saving change or a short month moves the clock time by neither an hour nor a day.
    struct DayOfYear {
        int year = 0;
        int month = 0;  // 1..12
        int day = 0;
    };
    static DayOfYear dayOf(const QDateTime &instant);
    static int weekdayOf(const QDateTime &instant);  // 1 Sunday, 2 Monday, ..., 7 Saturday
    static QDateTime startOfDay(const QDateTime &instant);
    static QDateTime addDays(const QDateTime &instant, int days);
    static QDateTime addMonths(const QDateTime &instant, int months);

    // Whether the locale's preferred hour pattern (skeleton "j") has an AM/PM marker; worked
    // out once for each locale.
    static bool uses12HourClock();
};

}  // namespace foundation::dates
