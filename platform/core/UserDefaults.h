#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// The user-defaults store: one XML property list in the preferences folder, rewritten
// atomically on every change, owner-only (it holds the token). Values are property-list kinds
// (see Plist); a value that holds a null anywhere is refused, and the previous value and file
// stay as they were.
class UserDefaults final
{
public:
    static UserDefaults &standard();

    QVariant objectForKey(const QString &key) const;  // invalid when absent
    QString stringForKey(const QString &key) const;   // null QString when absent or not text
    qint64 integerForKey(const QString &key) const;   // 0 when absent
    double doubleForKey(const QString &key) const;    // 0 when absent
    bool boolForKey(const QString &key) const;        // false when absent
    QVariantMap dictionaryForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    bool contains(const QString &key) const;

    // Returns false (and changes nothing) when `value` is not a property list.
    bool setObject(const QVariant &value, const QString &key);
    bool setInteger(qint64 value, const QString &key) { return setObject(value, key); }
    bool setBool(bool value, const QString &key) { return setObject(value, key); }
    void removeObjectForKey(const QString &key);
    bool synchronize();  // the store is already written on each change; kept for callers

    QString filePath() const;
    // Forgets the in-memory copy and reads the file again (tests; a new root).
    void reload();
    // Removes every key and the file (tests).
    void resetAll();

private:
    UserDefaults();
    void ensureLoaded() const;
    bool write(const QVariantMap &values) const;

    mutable QMutex m_mutex;
    mutable QVariantMap m_values;
    mutable bool m_loaded = false;
    mutable QString m_loadedPath;
};

}  // namespace platform
