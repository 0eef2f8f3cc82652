/*
 * Reads an optional sign and decimal digits after leading blanks, saturating instead of
 * overflowing; leadingInt clamps that result into int.
 */
#include "foundation/core/LeadingNumber.h"

#include <limits>

namespace foundation::text {

qint64 leadingLongLong(QStringView text)
{
    qsizetype i = 0;
    // "  -42abc" skips the blanks, takes the sign, reads 42 and answers -42.
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The limit is 2^63, one past qint64's maximum. So "-9223372036854775808" reaches exactly the
    // limit and gives the minimum, while the same digits without a sign give the maximum.
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    quint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + quint64(text[i].unicode() - u'0');
        if (value >= limit) {
            value = limit;
            // Skip the remaining digits; the value stays saturated.
            while (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9')
                ++i;
        }
    }
    if (negative)
        return value >= limit ? std::numeric_limits<qint64>::min() : -qint64(value);
    return value >= limit ? std::numeric_limits<qint64>::max() : qint64(value);
}

int leadingInt(QStringView text)
{
    const qint64 value = leadingLongLong(text);
    // "3000000000" reads as 3000000000 and becomes INT_MAX.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

}  // namespace foundation::text
