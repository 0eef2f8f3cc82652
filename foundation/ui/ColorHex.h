#pragma once

#include <QColor>
#include <QString>

// Colours from hexadecimal text, the way the screens write them ("#50c291", "0x50C291",
// " 50c291 "). Anything that is not a colour gives the clear colour, never a failure.
namespace ColorHex {

// Trims blanks and line breaks, drops a leading "0X"/"0x" and then a leading "#", and reads
// six digits as red, green, blue (opaque). With `allowAlpha`, eight digits read as opacity,
// red, green, blue (opacity first). Any other length, or fewer than six characters before the
// prefixes are dropped, is the clear colour. A pair that is not hexadecimal reads as 0.
QColor parseHexColor(const QString &text, bool allowAlpha);

// The colour extension most screens call: six digits only, so eight digits are clear here.
QColor colorWithHexString(const QString &text);

}  // namespace ColorHex
