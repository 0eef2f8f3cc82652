#include "platform/core/SecretStore.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/FileAside.h"
#include "platform/core/Logging.h"
#include "platform/core/PlistFile.h"
#include "platform/core/SharedState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#ifdef KW_HAVE_QTKEYCHAIN
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>
#ifdef KW_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#endif
#endif

namespace platform {

namespace {

const bool g_secretsReset = sharedState::registerReset(
    sharedState::Layer::Platform, [] { SecretStore::shared().resetForTesting(); });

// Only texts are secrets: anything else in their place was never written by the store.
bool allTexts(const QVariantMap &all)
{
    return std::all_of(all.cbegin(), all.cend(),
                       [](const QVariant &v) { return v.typeId() == QMetaType::QString; });
}

#ifdef KW_HAVE_QTKEYCHAIN
constexpr const char *kService = "kwteacher";

// Every secret in one keyring entry named after the client's root, so that two roots (two
// installations, or tests) never share secrets and start-up asks the keyring once.
QString keyringKey() { return QStringLiteral("secrets:") + AppPaths::root(); }

// A keyring job, owned here until it has finished: one that did not finish in time (the
// keyring may be asking the user to unlock it) is left to finish by itself and then goes, as the
// keyring's late answer still reaches it.
struct JobDeleter
{
    void operator()(QKeychain::Job *job) const
    {
        if (finished(job))
            job->deleteLater();
        else
            QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
    }
    static bool finished(QKeychain::Job *job) { return job->property("kwFinished").toBool(); }
};
template <typename T>
using JobPtr = std::unique_ptr<T, JobDeleter>;

template <typename T>
JobPtr<T> makeJob()
{
    JobPtr<T> job(new T(QString::fromLatin1(kService)));
    job->setAutoDelete(false);
    job->setKey(keyringKey());
    QObject::connect(job.get(), &QKeychain::Job::finished, job.get(),
                     [j = job.get()] { j->setProperty("kwFinished", true); });
    return job;
}

// Runs a keyring job to its end, bounded so that a keyring that never answers (one waiting for
// the user to unlock it) cannot hold the client up; false when it did not finish in time.
bool runJob(QKeychain::Job &job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    job.start();
    if (!JobDeleter::finished(&job))
        loop.exec();
    return JobDeleter::finished(&job);
}

bool succeeded(const QKeychain::Job &job)
{
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

enum class Found { None, Readable, Locked, Unknown };

// Whether the Secret Service holds the entry, and whether it is locked. QtKeychain (through
// libsecret) answers a read of a locked entry as if there were none, and its removal as done
// while the entry stays: the service's own search (by the attributes QtKeychain files its
// entries under) tells them apart.
Found findEntry()
{
#ifdef KW_HAVE_QTDBUS
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    qDBusRegisterMetaType<QMap<QString, QString>>();
    search << QVariant::fromValue(
        QMap<QString, QString>{{QStringLiteral("server"), QString::fromLatin1(kService)},
                               {QStringLiteral("user"), keyringKey()}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return Found::Unknown;
    const auto paths = [&](int i) {
        return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(i));
    };
    if (!paths(1).isEmpty())
        return Found::Locked;
    return paths(0).isEmpty() ? Found::None : Found::Readable;
#else
    return Found::Unknown;
#endif
}

// The desktop's Secret Service, through QtKeychain.
class DesktopKeyring final : public SecretStore::Keyring
{
public:
    Reading read() override
    {
        // Without a session bus there is no keyring service to reach; asking would only wait.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return {};
        // The user has not answered the unlock prompt of the last read yet: no second one.
        if (m_unanswered && !JobDeleter::finished(m_unanswered.get()))
            return {Answer::Locked, {}};
        m_unanswered.reset();
        auto job = makeJob<QKeychain::ReadPasswordJob>();
        if (!runJob(*job)) {
            qCWarning(lcStore) << "the keyring did not answer in time";
            m_unanswered = std::move(job);
            return {Answer::Locked, {}};
        }
        switch (job->error()) {
        case QKeychain::NoError:
            return {Answer::Read,
                    QJsonDocument::fromJson(job->textData().toUtf8()).object().toVariantMap()};
        case QKeychain::EntryNotFound:
            return {findEntry() == Found::Locked ? Answer::Locked : Answer::Read, {}};
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            return {};
        default:
            // Refused (the user did not unlock it) or failed: what it holds is not known.
            qCWarning(lcStore) << "the keyring could not be read:" << job->errorString();
            return {Answer::Locked, {}};
        }
    }
    bool write(const QVariantMap &all) override
    {
        auto job = makeJob<QKeychain::WritePasswordJob>();
        job->setTextData(QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(all)).toJson(QJsonDocument::Compact)));
        if (runJob(*job) && succeeded(*job))
            return true;
        qCWarning(lcStore) << "the keyring refused the secrets:" << job->errorString();
        return false;
    }
    bool remove() override
    {
        auto job = makeJob<QKeychain::DeletePasswordJob>();
        if (!runJob(*job) || !succeeded(*job))
            return false;
        const Found left = findEntry();
        return left == Found::None || left == Found::Unknown;
    }

private:
    // The read that did not answer in time, until it has.
    JobPtr<QKeychain::ReadPasswordJob> m_unanswered;
};
#endif

}  // namespace

SecretStore &SecretStore::shared()
{
    static SecretStore store;
    return store;
}

namespace {
std::shared_ptr<SecretStore::Keyring> desktopKeyring()
{
#ifdef KW_HAVE_QTKEYCHAIN
    return std::make_shared<DesktopKeyring>();
#else
    return nullptr;
#endif
}
}  // namespace

SecretStore::SecretStore() : m_keyring(desktopKeyring()) {}

QString SecretStore::filePath() { return AppPaths::preferences() + QStringLiteral("/secrets.plist"); }

QVariantMap SecretStore::readFile()
{
    const QString path = filePath();
    QVariantMap all = Plist::readDictionary(path);
    if (!allTexts(all)) {
        // A token stored as a number (another program's, a hand's): damage like any other, kept
        // aside with what else the file held, never signed in with nor deleted.
        keepFileAside(path, QStringLiteral("a secret that is not text"));
        all.clear();
    }
    return all;
}

void SecretStore::choose()
{
    if (!m_road.isEmpty())
        return;
    m_road = QStringLiteral("file");
    Keyring::Reading kept;
    if (m_keyring && Config::string(QStringLiteral("secrets/keyring"), QStringLiteral("auto")) !=
                         QLatin1String("off"))
        kept = m_keyring->read();
    const QVariantMap inFile = readFile();
    if (kept.answer == Keyring::Answer::NoKeyring) {
        m_cache = inFile;
        qCInfo(lcStore).noquote() << "secrets are kept in an owner-only file:" << filePath();
        return;
    }
    m_road = QStringLiteral("keyring");
    qCInfo(lcStore) << "secrets are kept in the desktop keyring";
    if (kept.answer == Keyring::Answer::Locked) {
        // Not an empty keyring: its secrets are taken in once it answers. Meanwhile the file's
        // (written while it refused them) are the newest there are.
        m_keyringLocked = true;
        m_cache = inFile;
        qCWarning(lcStore) << "the desktop keyring is locked: its secrets are read once it opens";
        return;
    }
    takeIn(kept.secrets, inFile);
}

void SecretStore::takeIn(const QVariantMap &kept, const QVariantMap &inFile)
{
    m_keyringLocked = false;
    // A keyring that answered with no entry holds nothing to remove (until this run writes).
    m_keyringEmptied = kept.isEmpty();
    m_cache.clear();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (it->typeId() == QMetaType::QString)
            m_cache.insert(it.key(), *it);
    }
    if (inFile.isEmpty())
        return;
    // The file holds secrets of a run without the keyring, or of one whose keyring refused
    // them: they are the newer, and move into the keyring.
    for (auto it = inFile.cbegin(); it != inFile.cend(); ++it)
        m_cache.insert(it.key(), *it);
    if (m_keyring->write(m_cache)) {
        m_keyringEmptied = false;
        QFile::remove(filePath());
        qCInfo(lcStore) << "secrets moved from the owner-only file into the desktop keyring";
    }
}

bool SecretStore::keyringLocked()
{
    choose();
    return m_keyringLocked;
}

bool SecretStore::askKeyringAgain()
{
    choose();
    if (!m_keyringLocked)
        return true;
    if (m_removalOwed) {
        // What the keyring holds was cleared while it was locked: it goes, unread.
        if (!removeFromKeyring())
            return false;
        takeIn({}, readFile());
        return true;
    }
    const Keyring::Reading kept = m_keyring->read();
    if (kept.answer != Keyring::Answer::Read)
        return false;
    qCInfo(lcStore) << "the desktop keyring answered: its secrets are read";
    // What this run stored meanwhile went to the file (the keyring refused it): the newer.
    takeIn(kept.secrets, readFile());
    return true;
}

bool SecretStore::removeFromKeyring()
{
    if (m_keyringEmptied)
        return true;
    if (!m_keyring->remove())
        return false;
    // Nothing of this root is in the keyring now: nothing of it is unknown any more.
    m_keyringEmptied = true;
    m_keyringLocked = false;
    m_removalOwed = false;
    return true;
}

QString SecretStore::road()
{
    choose();
    return m_road;
}

QVariantMap SecretStore::load()
{
    choose();
    return m_cache;
}

bool SecretStore::saveToFile(const QVariantMap &all)
{
    if (all.isEmpty()) {
        QFile::remove(filePath());
        return !QFile::exists(filePath());
    }
    // The property-list writer leaves its files readable by the owner only; a failed write
    // is logged there (the path and the reason, no secret) and the file keeps what it held.
    return Plist::writeFile(filePath(), all);
}

bool SecretStore::save(const QVariantMap &all)
{
    choose();
    m_cache = all;
    if (m_road != QLatin1String("keyring"))
        return saveToFile(all);
    if (all.isEmpty()) {
        // Whatever the cache says or the start could read: a keyring that was locked at the
        // start may hold a token all the same.
        const bool removed = removeFromKeyring();
        m_removalOwed = !removed;
        if (!removed)
            qCWarning(lcStore) << "the desktop keyring kept the secrets (locked): they are "
                                  "removed once it opens";
        return saveToFile(all) && removed;
    }
    if (m_keyring->write(all)) {
        // The entry is what this run wrote: the store knows all the keyring holds.
        m_keyringEmptied = false;
        m_keyringLocked = false;
        m_removalOwed = false;
        // One copy only: a file left by a refused write goes.
        if (QFile::exists(filePath()))
            QFile::remove(filePath());
        return true;
    }
    // Refused (a locked keyring): the owner-only file keeps them, and the keyring's entry, now
    // older than the file, goes where it can (else the file's win over it, key by key, once it
    // opens).
    qCWarning(lcStore) << "the keyring refused the secrets: they are kept in the owner-only file";
    removeFromKeyring();
    return saveToFile(all);
}

QString SecretStore::value(const QString &key) { return load().value(key).toString(); }

bool SecretStore::setValue(const QString &key, const QString &value)
{
    QVariantMap all = load();
    if (value.isEmpty()) {
        if (!all.contains(key))
            return true;
        all.remove(key);
    } else {
        if (all.value(key).toString() == value)
            return true;
        all.insert(key, value);
    }
    return save(all);
}

bool SecretStore::clear()
{
    // Both roads: on the keyring's, a copy a refused write left in the file goes too.
    return save({});
}

void SecretStore::resetForTesting() { setKeyringForTesting(desktopKeyring()); }

void SecretStore::setKeyringForTesting(std::shared_ptr<Keyring> keyring)
{
    m_keyring = std::move(keyring);
    m_road.clear();
    m_cache.clear();
    m_keyringLocked = false;
    m_keyringEmptied = false;
    m_removalOwed = false;
}

}  // namespace platform
