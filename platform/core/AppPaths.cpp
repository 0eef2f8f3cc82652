#include "platform/core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString AppPaths::ensureDir(const QString &path)
{
    QDir dir(path);
    if (!dir.exists()) {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

QString AppPaths::root()
{
    QString root = qEnvironmentVariable("KW_HOME");
    if (root.isEmpty()) {
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/kwteacher");
    }
    return ensureDir(root);
}

QString AppPaths::documents() { return ensureDir(root() + QStringLiteral("/Documents")); }
QString AppPaths::caches() { return ensureDir(root() + QStringLiteral("/Library/Caches")); }
QString AppPaths::preferences()
{
    return ensureDir(root() + QStringLiteral("/Library/Preferences"));
}
QString AppPaths::appData()
{
    return ensureDir(root() + QStringLiteral("/Library/Application Support"));
}
QString AppPaths::temporary() { return ensureDir(root() + QStringLiteral("/tmp")); }

QString AppPaths::bundleResource(const QString &name, const QString &type)
{
    const QString path = QStringLiteral(":/bundle/") + name +
                         (type.isEmpty() ? QString() : QLatin1Char('.') + type);
    return QFile::exists(path) ? path : QString();
}

QString AppPaths::bundleFile(const QString &name, const QString &type)
{
    const QString res = bundleResource(name, type);
    if (res.isEmpty())
        return {};
    const QString target = ensureDir(root() + QStringLiteral("/Bundle")) + QLatin1Char('/') +
                           QFileInfo(res).fileName();
    QFileInfo have(target);
    if (!have.exists() || have.size() != QFileInfo(res).size()) {
        QFile::remove(target);
        if (!QFile::copy(res, target))
            return {};
        // Shipped files are read-only, as they are in an app bundle.
        QFile::setPermissions(target, QFile::ReadOwner);
    }
    return target;
}

}  // namespace platform
