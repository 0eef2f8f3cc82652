#include "platform/core/UserDefaults.h"

#include "platform/core/AppPaths.h"
#include "platform/core/PlistFile.h"

#include <QCoreApplication>
#include <QFile>

namespace platform {

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() = default;

QString UserDefaults::filePath() const
{
    return AppPaths::preferences() + QStringLiteral("/com.quorvia.teacher.plist");
}

void UserDefaults::ensureLoaded() const
{
    const QString path = filePath();
    if (m_loaded && m_loadedPath == path)
        return;
    m_values = Plist::readDictionary(path);
    m_loaded = true;
    m_loadedPath = path;
}

bool UserDefaults::write(const QVariantMap &values) const
{
    return Plist::writeFile(filePath(), values);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_values.value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.toString();  // the phone's stringForKey: also answers numbers
    default:
        return {};
    }
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const { return objectForKey(key).toDouble(); }

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    return v.toBool();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap{};
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList{};
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_values.contains(key);
}

bool UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {  // setting nil removes the key, as on the phone
        removeObjectForKey(key);
        return true;
    }
    if (!Plist::isPropertyList(value))
        return false;
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    QVariantMap next = m_values;
    next.insert(key, value);
    if (!write(next))
        return false;
    m_values = next;
    return true;
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    if (!m_values.contains(key))
        return;
    QVariantMap next = m_values;
    next.remove(key);
    if (write(next))
        m_values = next;
}

bool UserDefaults::synchronize() { return true; }

void UserDefaults::reload()
{
    QMutexLocker lock(&m_mutex);
    m_loaded = false;
}

void UserDefaults::resetAll()
{
    QMutexLocker lock(&m_mutex);
    QFile::remove(filePath());
    m_values.clear();
    m_loaded = true;
    m_loadedPath = filePath();
}

}  // namespace platform
