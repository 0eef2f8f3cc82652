#pragma once

#include <QColor>
#include <QString>

// The colour extension most screens call: colours from hexadecimal text as the screens write
// them ("#50c291", "0x50C291", " 50c291 "). Six digits only, so an eight-digit text is clear
// here (the code tables' reader also takes opacity first); anything else is the clear colour.
namespace ColorHex {

QColor colorWithHexString(const QString &text);

}  // namespace ColorHex
