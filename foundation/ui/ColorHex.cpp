#include "foundation/ui/ColorHex.h"

namespace ColorHex {

namespace {

int channel(const QString &digits, int pair)
{
    bool ok = false;
    const int v = digits.mid(pair * 2, 2).toInt(&ok, 16);
    return ok ? v : 0;
}

}  // namespace

QColor parseHexColor(const QString &text, bool allowAlpha)
{
    QString s = text.trimmed().toUpper();
    if (s.length() < 6) {
        return QColor(Qt::transparent);
    }
    if (s.startsWith(QLatin1String("0X"))) {
        s.remove(0, 2);
    }
    if (s.startsWith(QLatin1Char('#'))) {
        s.remove(0, 1);
    }
    if (s.length() == 6) {
        return QColor(channel(s, 0), channel(s, 1), channel(s, 2));
    }
    if (allowAlpha && s.length() == 8) {
        return QColor(channel(s, 1), channel(s, 2), channel(s, 3), channel(s, 0));
    }
    return QColor(Qt::transparent);
}

QColor colorWithHexString(const QString &text)
{
    return parseHexColor(text, false);
}

}  // namespace ColorHex
