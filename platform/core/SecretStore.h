#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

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
//
// A keyring that is there but cannot be read (locked, or still asking the user to unlock it)
// is not an empty one: the store then gives what the file holds, says so (keyringLocked()),
// and takes the keyring's secrets in once it answers (askKeyringAgain()).
class SecretStore final
{
public:
    // The desktop keyring as the store uses it: one entry holding every secret of the root.
    class Keyring
    {
    public:
        enum class Answer {
            Read,       // it answered: `secrets` is what its entry holds (none: no entry)
            Locked,     // it is there but did not give the entry now (locked, not answering)
            NoKeyring,  // there is no keyring to ask
        };
        struct Reading
        {
            Answer answer = Answer::NoKeyring;
            QVariantMap secrets;
        };
        virtual ~Keyring() = default;
        virtual Reading read() = 0;
        // False when the keyring refused (locked, no collection) or did not answer.
        virtual bool write(const QVariantMap &all) = 0;
        // True once the entry is gone (or there was none); a locked keyring keeps it: false.
        virtual bool remove() = 0;
    };

    static SecretStore &shared();

    QString road();
    QString value(const QString &key);
    // An empty value removes the key. False only when no road could keep it.
    bool setValue(const QString &key, const QString &value);
    bool remove(const QString &key) { return setValue(key, QString()); }
    // Forgets every secret, on both roads (sign-out), whatever the start read: the keyring is
    // asked to remove its entry even when it could not be read. False when an entry may be left
    // (a keyring still locked): it goes at the next clear, or once the keyring answers again.
    bool clear();

    // The keyring is the road but could not be read at this start, and has not been since:
    // what it holds is not known (the values are the file's alone).
    bool keyringLocked();
    // Asks a keyring that could not be read once more; true when it has answered now (its
    // secrets are then taken in, the file's moved into it as at a start).
    bool askKeyringAgain();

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
    // Takes what the keyring answered in, with what the file holds (the newer).
    void takeIn(const QVariantMap &kept, const QVariantMap &inFile);
    QVariantMap load();
    bool save(const QVariantMap &all);
    bool saveToFile(const QVariantMap &all);
    bool removeFromKeyring();
    // The secrets of the file; a file holding anything but texts is kept aside.
    static QVariantMap readFile();

    std::shared_ptr<Keyring> m_keyring;
    QString m_road;
    QVariantMap m_cache;
    bool m_keyringLocked = false;   // the keyring is the road and could not be read
    bool m_keyringEmptied = false;  // this run removed its entry and wrote none since
    bool m_removalOwed = false;     // its entry was cleared while it was locked: it goes
};

}  // namespace platform
