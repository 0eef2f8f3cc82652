/*
 * Holds process-wide pins for the clock, time zone and locale behind one mutex, and derives every
 * date answer from them. now() gives the pinned instant, or else the current time in the pinned or
 * system zone. timeZoneId and localeId fall back to the system's values when unpinned. The
 * calendar helpers clone a cached ICU Gregorian calendar kept per thread for the current zone and
 * locale, so changing a pin switches the cache key rather than editing calendars. uses12HourClock
 * keeps one answer per locale for the life of the process.
 */
#include "foundation/core/DeviceClock.h"

#include "platform/core/SharedState.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace foundation::dates {

namespace {
// The flag exists so that reset is handed to platform::sharedState::registerReset for the
// Foundation layer during static initialization.
const bool g_deviceClockReset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Foundation, [] { DeviceClock::reset(); });
}  // namespace

namespace {

// An invalid fixedNow and empty ids mean unpinned; every read and write of the three fields holds
// mutex.
struct Settings {
    QMutex mutex;
    QDateTime fixedNow;
    QByteArray zoneId;
    QByteArray localeId;
};

Settings &settings()
{
    // Built on first call, so the pins exist even when another file's static initializer reads the
    // clock first.
    static Settings s;
    return s;
}

}  // namespace

QDateTime DeviceClock::now()
{
    Settings &s = settings();
    {
        QMutexLocker lock(&s.mutex);
        if (s.fixedNow.isValid())
            return s.fixedNow;
    }
    // Runs after the lock is released, because dateFromMSecs reads timeZoneId, which locks the
    // same non-recursive mutex again.
    return dateFromMSecs(QDateTime::currentMSecsSinceEpoch());
}

QByteArray DeviceClock::timeZoneId()
{
    Settings &s = settings();
    QMutexLocker lock(&s.mutex);
    return s.zoneId.isEmpty() ? QTimeZone::systemTimeZoneId() : s.zoneId;
}

QByteArray DeviceClock::localeId()
{
    Settings &s = settings();
    QMutexLocker lock(&s.mutex);
    return s.localeId.isEmpty() ? QLocale::system().name().toLatin1() : s.localeId;
}

void DeviceClock::setNow(const QDateTime &fixedNow)
{
    Settings &s = settings();
    QMutexLocker lock(&s.mutex);
    s.fixedNow = fixedNow;
}

void DeviceClock::setTimeZoneId(const QByteArray &ianaId)
{
    Settings &s = settings();
    QMutexLocker lock(&s.mutex);
    s.zoneId = ianaId;
}

void DeviceClock::setLocaleId(const QByteArray &icuId)
{
    Settings &s = settings();
    QMutexLocker lock(&s.mutex);
    s.localeId = icuId;
}

void DeviceClock::reset()
{
    Settings &s = settings();
    QMutexLocker lock(&s.mutex);
    s.fixedNow = QDateTime();
    s.zoneId.clear();
    s.localeId.clear();
}

std::unique_ptr<icu::TimeZone> DeviceClock::icuTimeZone()
{
    const QByteArray id = timeZoneId();
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    // ICU answers an unknown id with its Unknown zone rather than null, so both cases fall back to
    // the host's zone.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        zone.reset(icu::TimeZone::detectHostTimeZone());
    return zone;
}

icu::Locale DeviceClock::icuLocale()
{
    return icu::Locale::createFromName(localeId().constData());
}

std::unique_ptr<icu::Calendar> DeviceClock::calendarAt(const QDateTime &instant)
{
    // Making a calendar looks its zone and locale up, which costs far more than copying one: each
    // thread keeps one calendar of each zone and locale that it asked for, and hands out copies.
    thread_local QHash<QByteArray, std::shared_ptr<icu::Calendar>> made;
    const QByteArray zone = timeZoneId();
    const QByteArray locale = localeId();
    // The newline keeps zone and locale apart in one key, as in "Asia/Shanghai\nzh_CN".
    const QByteArray key = zone + '\n' + locale;
    auto it = made.constFind(key);
    if (it == made.constEnd()) {
        UErrorCode status = U_ZERO_ERROR;
        auto calendar = std::make_shared<icu::GregorianCalendar>(
            icuTimeZone().release(), icu::Locale::createFromName(locale.constData()), status);
        if (made.size() >= 16)  // settings that tests change leave calendars nobody asks for
            made.clear();
        it = made.insert(key, calendar);
    }
    // Each caller gets its own copy, so setting its time or fields never touches the cached
    // calendar.
    std::unique_ptr<icu::Calendar> calendar((*it)->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(UDate(instant.toMSecsSinceEpoch()), status);
    return calendar;
}

QDateTime DeviceClock::dateFromMSecs(qint64 msecs)
{
    const QTimeZone zone(timeZoneId());
    if (zone.isValid())
        return QDateTime::fromMSecsSinceEpoch(msecs, zone);
    // An id that QTimeZone does not know gives local time instead of an invalid date.
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
}

namespace {

QDateTime addField(const QDateTime &instant, UCalendarDateFields field, int amount)
{
    if (!instant.isValid())
        return {};
    auto calendar = DeviceClock::calendarAt(instant);
    UErrorCode status = U_ZERO_ERROR;
    // ICU pins the day to the month's end, so 31 January plus one month gives the last day of
    // February.
    calendar->add(field, amount, status);
    const UDate when = calendar->getTime(status);
    return U_SUCCESS(status) ? DeviceClock::dateFromMSecs(qint64(when)) : QDateTime();
}

}  // namespace

DeviceClock::DayOfYear DeviceClock::dayOf(const QDateTime &instant)
{
    auto calendar = calendarAt(instant);
    UErrorCode status = U_ZERO_ERROR;
    DayOfYear result;
    // The extended year counts on through zero instead of restarting in an earlier era; ICU months
    // run 0..11, hence the +1.
    result.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    result.month = calendar->get(UCAL_MONTH, status) + 1;
    result.day = calendar->get(UCAL_DATE, status);
    return result;
}

int DeviceClock::weekdayOf(const QDateTime &instant)
{
    auto calendar = calendarAt(instant);
    UErrorCode status = U_ZERO_ERROR;
    // ICU numbers the days from Sunday as 1 to Saturday as 7.
    return calendar->get(UCAL_DAY_OF_WEEK, status);
}

QDateTime DeviceClock::startOfDay(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    auto calendar = calendarAt(instant);
    UErrorCode status = U_ZERO_ERROR;
    // Where midnight does not exist (a daylight-saving jump at 00:00) the calendar gives the
    // first instant of the day.
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    // getTime recomputes the instant from the cleared fields in the calendar's zone.
    const UDate when = calendar->getTime(status);
    return U_SUCCESS(status) ? dateFromMSecs(qint64(when)) : QDateTime();
}

QDateTime DeviceClock::addDays(const QDateTime &instant, int days)
{
    return addField(instant, UCAL_DATE, days);
}

QDateTime DeviceClock::addMonths(const QDateTime &instant, int months)
{
    return addField(instant, UCAL_MONTH, months);
}

namespace {

bool localeUses12HourClock(const icu::Locale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    // A locale whose hour pattern cannot be worked out counts as 24-hour.
    if (U_FAILURE(status) || !generator)
        return false;
    const icu::UnicodeString pattern = generator->getBestPattern(u"j", status);
    if (U_FAILURE(status))
        return false;
    // The letter a is the AM/PM field in ICU patterns: "h:mm a" gives true, "HH:mm" gives false.
    return pattern.indexOf(u'a') >= 0;
}

}  // namespace

bool DeviceClock::uses12HourClock()
{
    // Building the pattern generator loads the locale's whole date data: a row of every list
    // asks for each time it shows, so each locale is asked once.
    static QMutex mutex;
    static QHash<QByteArray, bool> answers;
    const QByteArray locale = localeId();
    {
        QMutexLocker lock(&mutex);
        if (const auto it = answers.constFind(locale); it != answers.cend())
            return *it;
    }
    // Worked out without the lock, so two threads may compute the same locale at once; both insert
    // the same answer.
    const bool uses12 = localeUses12HourClock(icu::Locale::createFromName(locale.constData()));
    QMutexLocker lock(&mutex);
    answers.insert(locale, uses12);
    return uses12;
}

}  // namespace foundation::dates
