#pragma once

#include <QDateTime>
#include <QString>

namespace foundation::files {

// Whether the file at `path` was created strictly more than `seconds` ago (as of `now`).
// A path with no file is not timed out. Where the file system keeps no creation time, the
// last change of the file stands in for it.
bool isTimeOutWithPath(const QString &path, double seconds,
                       const QDateTime &now = QDateTime::currentDateTime());

}  // namespace foundation::files
