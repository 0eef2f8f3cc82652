#include "platform/core/Config.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"

#include <QHash>
#include <QMutex>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

namespace platform {

namespace {
QMutex g_mutex;
QHash<QString, QVariant> &overrides()
{
    static QHash<QString, QVariant> map;
    return map;
}
// Whether every line is one an INI file holds (blank, a comment, a [section] or key=value) in
// UTF-8: Qt's reader passes over any other line in silence.
bool looksLikeIni(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError() || text.contains(QChar(0)))
        return false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) ||
            (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) ||
            line.contains(QLatin1Char('=')))
            continue;
        return false;
    }
    return true;
}

// The settings file is a person's, not the client's: one that cannot be read (or only in part)
// stays where it is for them to mend, and the lines that can be read still count, the defaults
// for the rest. Each version of the file is looked at, and told, once, not on every setting
// asked.
void checkReadable(const QSettings &file)
{
    static QHash<QString, QPair<qint64, QDateTime>> checked;  // path → size and time looked at
    const QString path = file.fileName();
    const QFileInfo info(path);
    if (!info.exists())
        return;
    {
        const QPair<qint64, QDateTime> version(info.size(), info.lastModified());
        QMutexLocker lock(&g_mutex);
        auto it = checked.find(path);
        if (it != checked.end() && *it == version)
            return;
        checked.insert(path, version);
    }
    QString why;
    if (file.status() == QSettings::AccessError) {
        why = QStringLiteral("cannot be opened");
    } else if (file.status() == QSettings::FormatError) {
        why = QStringLiteral("not in INI form");
    } else {
        QFile raw(path);
        if (raw.open(QIODevice::ReadOnly) && !looksLikeIni(raw.readAll()))
            why = QStringLiteral("not in INI form");
    }
    if (why.isEmpty())
        return;
    qCWarning(lcApp).noquote()
        << QStringLiteral("settings file %1 is unreadable (%2): the defaults stand in for what "
                          "cannot be read")
               .arg(path, why);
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
    checkReadable(file);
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
