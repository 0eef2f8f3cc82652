#pragma once

#include <QStringView>

// A text read as a number the way the server's texts are read: leading blanks, an optional
// sign, then the digits up to the first other character; 0 when there are none. Values beyond
// the type's range saturate.
namespace foundation::text {

qint64 leadingLongLong(QStringView text);
int leadingInt(QStringView text);

}  // namespace foundation::text
