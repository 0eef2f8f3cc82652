#pragma once

#include <QColor>
#include <QFont>

// The client's common look in one place: every control takes its colours and font sizes from
// here, so a change of the house colours is a change of this file only.
namespace foundation::style {

inline constexpr const char *kGreen = "#50c291";       // main green: confirm titles, accents
inline constexpr const char *kCyan = "#3fc9cb";        // filled buttons
inline constexpr const char *kText = "#333333";        // body text
inline constexpr const char *kSecondary = "#888888";   // secondary text, left buttons
inline constexpr const char *kSeparator = "#eaeaea";   // lines and field borders
inline constexpr const char *kBackground = "#f2f2f2";  // screen background

inline QColor color(const char *hex) { return QColor(QString::fromLatin1(hex)); }
inline QColor green() { return color(kGreen); }
inline QColor cyan() { return color(kCyan); }
inline QColor text() { return color(kText); }
inline QColor secondary() { return color(kSecondary); }
inline QColor separator() { return color(kSeparator); }
inline QColor background() { return color(kBackground); }

// The phone's "system font of N points": points are pixels in this window.
inline QFont systemFont(qreal points, bool bold = false)
{
    QFont f;
    f.setPixelSize(qMax(1, qRound(points)));
    f.setBold(bold);
    return f;
}

}  // namespace foundation::style
