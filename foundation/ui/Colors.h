#pragma once

#include <QColor>
#include <QString>

// Colours from hexadecimal text as the screens write them ("#50c291", "0x50C291", " 50c291 ").
namespace foundation::colors {

// Trims, upper-cases, drops a leading "0X" and then "#": six hexadecimal digits are opaque
// RGB, eight are opacity first, then RGB. Anything else is the clear colour.
QColor fromHex(const QString &text);
// The shared reader of both hexadecimal colour forms; with `allowOpacity` false only six
// digits give a colour (the colour-class extension's reading).
QColor parseHex(const QString &text, bool allowOpacity);

// The colour extension most screens call: six digits only, so an eight-digit text is clear
// here (fromHex also takes opacity first); anything else is the clear colour.
QColor fromHexRgb(const QString &text);

}  // namespace foundation::colors
