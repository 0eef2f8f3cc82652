#include "wallet/Money.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace wallet::money {

namespace {

// Digits before the point, up to `keep` digits after it (rounded half up on the next one);
// false when the text is not `[+-]?digits[.digits]` at its start.
// `overflowed` (when given) answers whether the whole part had more digits than cents in 64 bits
// can count: the digits past that are not added, so the value read is not the one written.
bool leadingDecimal(QStringView text, qint64 *cents, bool *overflowed = nullptr)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 whole = 0;
    bool any = false;
    // The largest whole part whose cents, with up to 99 more, still fit in 64 bits.
    constexpr qint64 kLimit = (std::numeric_limits<qint64>::max() - 100) / 100;
    bool cut = false;
    for (; i < text.size() && text.at(i).isDigit(); ++i) {
        any = true;
        const int digit = text.at(i).digitValue();
        if (!cut && whole <= (kLimit - digit) / 10)
            whole = whole * 10 + digit;
        else
            cut = true;
    }
    if (overflowed)
        *overflowed = cut;
    qint64 fraction = 0;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        int digits = 0;
        for (; i < text.size() && text.at(i).isDigit(); ++i, ++digits) {
            any = true;
            if (digits < 2)
                fraction = fraction * 10 + text.at(i).digitValue();
            else if (digits == 2 && text.at(i).digitValue() >= 5)
                fraction += 1;  // rounds the cents up; a carry into the whole part is fine
        }
        if (digits == 1)
            fraction *= 10;
    }
    if (!any)
        return false;
    const qint64 value = whole * 100 + fraction;
    *cents = negative ? -value : value;
    return true;
}

}  // namespace

std::optional<qint64> parseTyped(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]+(\\.[0-9]{1,2})?$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // An amount too large to count is refused, never cut to the digits that fit.
    qint64 cents = 0;
    bool overflowed = false;
    if (!leadingDecimal(text, &cents, &overflowed) || overflowed || cents <= 0)
        return std::nullopt;
    return cents;
}

qint64 fromServer(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return 0;
        return qint64(std::llround(v * 100.0));
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong() * 100;
    default: {
        qint64 cents = 0;
        return leadingDecimal(value.toString(), &cents) ? cents : 0;
    }
    }
}

QString format(qint64 cents)
{
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace wallet::money
