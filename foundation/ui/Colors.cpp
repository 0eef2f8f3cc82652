/*
 * Reads hexadecimal colour text into colours; both public readers share parseHex and differ only
 * in whether eight digits are allowed.
 */
#include "foundation/ui/Colors.h"

namespace foundation::colors {

QColor parseHex(const QString &text, bool allowOpacity)
{
    const QColor clear(0, 0, 0, 0);
    QString s = text.trimmed().toUpper();
    // Checked before the prefixes go, so "#FFF" is clear at once, while "0X12345" passes here and
    // becomes clear once stripping leaves five digits.
    if (s.size() < 6)
        return clear;
    if (s.startsWith(QLatin1String("0X")))
        s.remove(0, 2);
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    // A pair that is not hexadecimal counts as 0.
    const auto channel = [&s](int pair) { return s.mid(pair * 2, 2).toInt(nullptr, 16); };
    if (s.size() == 6)
        return QColor(channel(0), channel(1), channel(2), 255);
    if (s.size() == 8 && allowOpacity)
        return QColor(channel(1), channel(2), channel(3), channel(0));
    return clear;
}

QColor fromHex(const QString &text) { return parseHex(text, true); }

QColor fromHexRgb(const QString &text) { return parseHex(text, false); }

}  // namespace foundation::colors
