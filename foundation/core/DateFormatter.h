#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace foundation::dates {

// A date formatter in the way the screens use one: a pattern in ICU syntax ("yyyy-MM-dd HH:mm",
// "EEEE ah:mm"), the device's locale and time zone unless told otherwise. Parsing is strict: the
// whole text must match and the date must exist (no 30 February, no month 13).
class DateFormatter final
{
public:
    DateFormatter() = default;
    explicit DateFormatter(const QString &pattern) : m_pattern(pattern) {}

    QString dateFormat() const { return m_pattern; }
    void setDateFormat(const QString &pattern) { m_pattern = pattern; }

    // Empty means the device's zone; otherwise an IANA id or a fixed "GMT+08:00".
    QByteArray timeZoneId() const { return m_zoneId; }
    void setTimeZoneId(const QByteArray &id) { m_zoneId = id; }

    QString stringFromDate(const QDateTime &date) const;
    std::optional<QDateTime> dateFromString(const QString &text) const;

    // One-shot forms.
    static QString format(const QDateTime &date, const QString &pattern);
    static std::optional<QDateTime> parse(const QString &text, const QString &pattern);

private:
    QString m_pattern;
    QByteArray m_zoneId;
};

}  // namespace foundation::dates
