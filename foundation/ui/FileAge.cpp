/*
 * Compares a file's age in seconds with a limit, falling back from birth time to last change, and
 * reports false when neither time exists.
 */
#include "foundation/ui/FileAge.h"

#include <QFileInfo>

namespace foundation::files {

bool isTimeOutWithPath(const QString &path, double seconds, const QDateTime &now)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        return false;
    }
    QDateTime created = info.birthTime();
    if (!created.isValid()) {
        created = info.lastModified();
    }
    if (!created.isValid()) {
        return false;
    }
    return created.msecsTo(now) / 1000.0 > seconds;
}

}  // namespace foundation::files
