#include "foundation/core/DateFormatter.h"

#include "foundation/core/DeviceClock.h"

#include <QHash>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace foundation::dates {

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()),
                              int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const QString &pattern, const QByteArray &zoneId,
                                                  bool lenient = false)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format =
        std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), DeviceClock::icuLocale(), status);
    if (U_FAILURE(status))
        return nullptr;
    if (zoneId.isEmpty())
        format->adoptTimeZone(DeviceClock::icuTimeZone().release());
    else
        format->adoptTimeZone(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
    format->setLenient(lenient);
    return format;
}

// Runs of ASCII digits and runs of anything else.
QStringList numericTokens(const QString &text)
{
    QStringList tokens;
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        if (tokens.isEmpty() ||
            (tokens.last().front() >= u'0' && tokens.last().front() <= u'9') != digit)
            tokens.append(QString(c));
        else
            tokens.last().append(c);
    }
    return tokens;
}

// The same text but for zeros in front of numbers ("1980-1-1" and "1980-01-01").
bool sameButForLeadingZeros(const QString &a, const QString &b)
{
    const QStringList left = numericTokens(a);
    const QStringList right = numericTokens(b);
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i].front() >= u'0' && left[i].front() <= u'9') {
            QStringView x(left[i]);
            QStringView y(right[i]);
            while (x.size() > 1 && x.front() == u'0')
                x = x.mid(1);
            while (y.size() > 1 && y.front() == u'0')
                y = y.mid(1);
            if (x != y)
                return false;
        } else if (left[i] != right[i]) {
            return false;
        }
    }
    return true;
}

// A formatter of `pattern` in the device's (or `zoneId`'s) zone and the device's locale, made
// once for each thread that asks: making one loads the locale's date data, which costs far more
// than formatting a date, and a list formats one on every row each time it shows. ICU
// formatters are not thread-safe, so no two threads share one.
icu::SimpleDateFormat *sharedFormat(const QString &pattern, const QByteArray &zoneId,
                                    bool lenient = false)
{
    thread_local QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> made;
    const QString key = pattern + QLatin1Char('\n') +
                        QString::fromLatin1(zoneId.isEmpty() ? DeviceClock::timeZoneId() : zoneId) +
                        QLatin1Char('\n') + QString::fromLatin1(DeviceClock::localeId()) +
                        (lenient ? QLatin1String("\nlenient") : QLatin1String());
    if (const auto it = made.constFind(key); it != made.constEnd())
        return it->get();
    std::shared_ptr<icu::SimpleDateFormat> format = makeFormat(pattern, zoneId, lenient);
    if (!format)
        return nullptr;
    // A few patterns are in use; settings that tests change leave formatters nobody asks for.
    if (made.size() >= 64)
        made.clear();
    made.insert(key, format);
    return format.get();
}

std::optional<UDate> parseWhole(const icu::SimpleDateFormat &format,
                                const icu::UnicodeString &input)
{
    icu::ParsePosition position(0);
    const UDate when = format.parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return when;
}

}  // namespace

QString DateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!date.isValid() || m_pattern.isEmpty())
        return {};
    icu::SimpleDateFormat *format = sharedFormat(m_pattern, m_zoneId);
    if (!format)
        return {};
    icu::UnicodeString out;
    format->format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

std::optional<QDateTime> DateFormatter::dateFromString(const QString &text) const
{
    if (text.isEmpty() || m_pattern.isEmpty())
        return std::nullopt;
    icu::SimpleDateFormat *format = sharedFormat(m_pattern, m_zoneId);
    if (!format)
        return std::nullopt;
    const icu::UnicodeString input = toIcu(text);
    if (const auto when = parseWhole(*format, input))
        return DeviceClock::dateFromMSecs(qint64(*when));
    // ICU's strict mode also refuses numbers written with fewer digits than the pattern
    // ("1980-1-1" for "yyyy-MM-dd"). Such a text is taken when a lenient reading names a date
    // that prints back as the same text, so a day the month lacks still fails.
    icu::SimpleDateFormat *lenient = sharedFormat(m_pattern, m_zoneId, true);
    const auto when = lenient ? parseWhole(*lenient, input) : std::nullopt;
    if (!when)
        return std::nullopt;
    icu::UnicodeString printed;
    lenient->format(*when, printed);
    if (!sameButForLeadingZeros(fromIcu(printed), text))
        return std::nullopt;
    return DeviceClock::dateFromMSecs(qint64(*when));
}

QString DateFormatter::format(const QDateTime &date, const QString &pattern)
{
    return DateFormatter(pattern).stringFromDate(date);
}

std::optional<QDateTime> DateFormatter::parse(const QString &text, const QString &pattern)
{
    return DateFormatter(pattern).dateFromString(text);
}

}  // namespace foundation::dates
