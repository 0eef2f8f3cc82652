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

// Runs a keyring job to its end, bounded so that a keyring that never answers cannot hold the
// client up; a job that did not finish in time counts as failed.
bool runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished &&
           (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
}

// The desktop's Secret Service, through QtKeychain.
class DesktopKeyring final : public SecretStore::Keyring
{
public:
    std::optional<QVariantMap> read() override
    {
        // Without a session bus there is no keyring service to reach; asking would only wait.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return std::nullopt;
        QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
        job.setKey(keyringKey());
        if (!runJob(job))
            return std::nullopt;
        return QJsonDocument::fromJson(job.textData().toUtf8()).object().toVariantMap();
    }
    bool write(const QVariantMap &all) override
    {
        QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
        job.setKey(keyringKey());
        job.setTextData(QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(all)).toJson(QJsonDocument::Compact)));
        if (runJob(job))
            return true;
        qCWarning(lcStore) << "the keyring refused the secrets:" << job.errorString();
        return false;
    }
    bool remove() override
    {
        QKeychain::DeletePasswordJob job(QString::fromLatin1(kService));
        job.setKey(keyringKey());
        return runJob(job);
    }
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
    std::optional<QVariantMap> kept;
    if (m_keyring && Config::string(QStringLiteral("secrets/keyring"), QStringLiteral("auto")) !=
                         QLatin1String("off"))
        kept = m_keyring->read();
    const QVariantMap inFile = readFile();
    if (!kept) {
        m_cache = inFile;
        qCInfo(lcStore).noquote() << "secrets are kept in an owner-only file:" << filePath();
        return;
    }
    m_road = QStringLiteral("keyring");
    qCInfo(lcStore) << "secrets are kept in the desktop keyring";
    m_keyringHolds = !kept->isEmpty();
    m_cache.clear();
    for (auto it = kept->cbegin(); it != kept->cend(); ++it) {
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
        m_keyringHolds = true;
        QFile::remove(filePath());
        qCInfo(lcStore) << "secrets moved from the owner-only file into the desktop keyring";
    }
}

bool SecretStore::removeFromKeyring()
{
    if (!m_keyringHolds)
        return true;
    m_keyringHolds = !m_keyring->remove();
    return !m_keyringHolds;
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
        const bool removed = removeFromKeyring();
        return saveToFile(all) && removed;
    }
    if (m_keyring->write(all)) {
        m_keyringHolds = true;
        // One copy only: a file left by a refused write goes.
        if (QFile::exists(filePath()))
            QFile::remove(filePath());
        return true;
    }
    // Refused (a locked keyring): the owner-only file keeps them, and the keyring's entry, now
    // older than the file, goes where it can.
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

void SecretStore::clear()
{
    choose();
    // Both roads, whatever the cache says: a copy may be left on the other one.
    m_cache.clear();
    if (m_road == QLatin1String("keyring"))
        removeFromKeyring();
    saveToFile({});
}

void SecretStore::resetForTesting() { setKeyringForTesting(desktopKeyring()); }

void SecretStore::setKeyringForTesting(std::shared_ptr<Keyring> keyring)
{
    m_keyring = std::move(keyring);
    m_road.clear();
    m_cache.clear();
    m_keyringHolds = false;
}

}  // namespace platform
