/*
 * Moves an unreadable file or folder aside under a time-stamped name rather than deleting it,
 * logging the outcome under the store category either way.
 */
#include "platform/core/FileAside.h"

#include "platform/core/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

QString keepFileAside(const QString &path, const QString &why)
{
    const QFileInfo info(path);
    // A dangling symlink reports no existence but is still moved.
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'hhmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    // When the stamped name is taken, -2, then -3 and onward is appended after the stamp.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    // A folder in the file's place is moved whole, by one rename like a file.
    const bool moved = info.isDir() ? QDir().rename(path, target) : QFile::rename(path, target);
    if (!moved) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("unreadable file %1 (%2) could not be kept aside").arg(path, why);
        return {};
    }
    qCWarning(lcStore).noquote() << QStringLiteral("unreadable file kept aside: %1 -> %2 (%3)")
                                        .arg(path, QFileInfo(target).fileName(), why);
    return target;
}

}  // namespace platform
