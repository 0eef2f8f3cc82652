#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace platform {

// Where the secrets that signing in again needs (the session token, the messaging password)
// are kept, away from the user-defaults file: the desktop keyring when the client runs in a
// desktop session that has one, else a property list of their own that only the owner can
// read. The road is chosen once per process; `road()` tells which ("keyring" or "file"), and
// the first use logs it. The setting "secrets/keyring" ("auto", the default, or "off") lets a
// machine keep to the file: with "off" the keyring is never asked.
//
// Secrets are in one place only. At the first use, secrets found in the file while the keyring
// is the road are moved into it and the file goes. A keyring that refuses a write leaves the
// secrets to the file (never to anything else), and its own entry is removed; the next start
// moves them back when the keyring takes them. A sign-out clears both.
class SecretStore final
{
public:
    // The desktop keyring as the store uses it: one entry holding every secret of the root.
    class Keyring
    {
    public:
        virtual ~Keyring() = default;
        // The secrets of the entry (none when there is no entry), or nothing when there is no
        // keyring to ask or it does not answer.
        virtual std::optional<QVariantMap> read() = 0;
        // False when the keyring refused (locked, no collection) or did not answer.
        virtual bool write(const QVariantMap &all) = 0;
        virtual bool remove() = 0;
    };

    static SecretStore &shared();

    QString road();
    QString value(const QString &key);
    // An empty value removes the key. False only when no road could keep it.
    bool setValue(const QString &key, const QString &value);
    bool remove(const QString &key) { return setValue(key, QString()); }
    // Forgets every secret, on both roads (sign-out).
    void clear();

    // The owner-only file of the file road.
    static QString filePath();
    // Forgets the road chosen and the secrets read (the client's root changed), and asks the
    // desktop's keyring again (none in a build without QtKeychain).
    void resetForTesting();
    // The keyring asked from now on, until the next reset; the road is chosen again at the
    // next use.
    void setKeyringForTesting(std::shared_ptr<Keyring> keyring);

private:
    SecretStore();
    void choose();
    QVariantMap load();
    bool save(const QVariantMap &all);
    bool saveToFile(const QVariantMap &all);
    bool removeFromKeyring();
    // The secrets of the file; a file holding anything but texts is kept aside.
    static QVariantMap readFile();

    std::shared_ptr<Keyring> m_keyring;
    QString m_road;
    QVariantMap m_cache;
    bool m_keyringHolds = false;  // the keyring has an entry of this root
};

}  // namespace platform
