#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// Where the secrets that signing in again needs (the session token, the messaging password)
// are kept, away from the user-defaults file: the desktop keyring when the client runs in a
// desktop session that has one, else a property list of their own that only the owner can
// read. The road is chosen once per process; `road()` tells which ("keyring" or "file"), and
// the first use logs it. The setting "secrets/keyring" ("auto", the default, or "off") lets a
// machine keep to the file.
class SecretStore final
{
public:
    static SecretStore &shared();

    QString road();
    QString value(const QString &key);
    // An empty value removes the key.
    bool setValue(const QString &key, const QString &value);
    bool remove(const QString &key) { return setValue(key, QString()); }
    // Forgets every secret (sign-out).
    void clear();

    // The owner-only file of the file road.
    static QString filePath();
    // Forgets the road chosen and the secrets read (the client's root changed).
    void resetForTesting();

private:
    SecretStore() = default;
    void choose();
    QVariantMap load();
    bool save(const QVariantMap &all);

    QString m_road;
    bool m_loaded = false;
    QVariantMap m_cache;
};

}  // namespace platform
