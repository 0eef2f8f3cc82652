#include "platform/core/Config.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSettings>

namespace platform {

namespace {
QMutex g_mutex;
QHash<QString, QVariant> &overrides()
{
    static QHash<QString, QVariant> map;
    return map;
}
// The settings file is a person's, not the client's: one that cannot be read (or only in part)
// stays where it is for them to mend, and the lines that can be read still count, the defaults
// for the rest. Told once per file and process, not on every setting asked.
void reportUnreadable(QSettings::Status status)
{
    static QSet<QString> told;
    const QString path = Config::filePath();
    {
        QMutexLocker lock(&g_mutex);
        if (told.contains(path))
            return;
        told.insert(path);
    }
    qCWarning(lcApp).noquote()
        << QStringLiteral("settings file %1 is unreadable (%2): the defaults stand in for what "
                          "cannot be read")
               .arg(path, status == QSettings::AccessError ? QStringLiteral("cannot be opened")
                                                           : QStringLiteral("not in INI form"));
}

}  // namespace

QString Config::filePath() { return AppPaths::root() + QStringLiteral("/config.ini"); }

QString Config::envName(const QString &key)
{
    QString name = key.toUpper();
    for (QChar &c : name) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    return QStringLiteral("KW_") + name;
}

QVariant Config::value(const QString &key, const QVariant &defaultValue)
{
    {
        QMutexLocker lock(&g_mutex);
        auto it = overrides().constFind(key);
        if (it != overrides().constEnd())
            return *it;
    }
    const QByteArray env = qgetenv(envName(key).toLatin1().constData());
    if (!env.isNull())
        return QString::fromUtf8(env);
    QSettings file(filePath(), QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        reportUnreadable(file.status());
    return file.value(key, defaultValue);
}

QString Config::string(const QString &key, const QString &defaultValue)
{
    return value(key, defaultValue).toString();
}

int Config::integer(const QString &key, int defaultValue)
{
    bool ok = false;
    const int v = value(key, defaultValue).toInt(&ok);
    return ok ? v : defaultValue;
}

int Config::boundedInteger(const QString &key, int defaultValue, int minimum, int maximum)
{
    const QVariant raw = value(key);
    if (!raw.isValid())
        return defaultValue;
    bool ok = false;
    const qlonglong v = raw.toLongLong(&ok);
    if (ok && v >= minimum && v <= maximum)
        return int(v);
    qCWarning(lcApp).noquote() << QStringLiteral("setting %1 = \"%2\" is refused (allowed: %3 to %4); "
                                                 "using %5")
                                      .arg(key, raw.toString())
                                      .arg(minimum)
                                      .arg(maximum)
                                      .arg(defaultValue);
    return defaultValue;
}

void Config::set(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&g_mutex);
    overrides().insert(key, value);
}

void Config::reset()
{
    QMutexLocker lock(&g_mutex);
    overrides().clear();
}

}  // namespace platform
