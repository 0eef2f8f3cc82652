#include "platform/core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString rootPath()
{
    QString root = qEnvironmentVariable("KW_HOME");
    if (root.isEmpty()) {
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/kwteacher");
    }
    return QDir::cleanPath(root);
}

// Folders under the root made or checked by this process: a folder is looked at once.
QMutex g_checkedMutex;
QSet<QString> g_checked;

}  // namespace

QString AppPaths::ensureDir(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    {
        QMutexLocker lock(&g_checkedMutex);
        if (g_checked.contains(clean) && QFileInfo(clean).isDir())
            return path;
    }
    // Every folder made here is owner-only from its birth, the parents made on the way too
    // (the app's files hold the teacher's token, messages and pictures).
    QStringList missing;
    QString at = clean;
    while (!at.isEmpty() && !QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder, kOwnerOnly) && !QFileInfo(folder).isDir())
            return path;  // as before: the caller's write fails and says so
    }
    // Folders under the root that an earlier version made open to others are closed, once.
    const QString root = rootPath();
    if (clean == root || clean.startsWith(root + QLatin1Char('/'))) {
        for (QString folder = clean;; folder = QFileInfo(folder).path()) {
            const QFileInfo info(folder);
            if (info.isDir() && !info.isSymLink() &&
                (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)))
                QFile::setPermissions(folder, info.permissions() & kOwnerOnly);
            if (folder.size() <= root.size())
                break;
        }
    }
    QMutexLocker lock(&g_checkedMutex);
    g_checked.insert(clean);
    return path;
}

QString AppPaths::root()
{
    return ensureDir(rootPath());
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
