#include "platform/core/SecretStore.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/PlistFile.h"
#include "platform/core/SharedState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#ifdef KW_HAVE_QTKEYCHAIN
#include <optional>

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>
#endif

namespace platform {

namespace {

constexpr const char *kService = "kwteacher";

const bool g_secretsReset = sharedState::registerReset(
    sharedState::Layer::Platform, [] { SecretStore::shared().resetForTesting(); });

#ifdef KW_HAVE_QTKEYCHAIN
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

// The secrets kept in the keyring (none when it has no entry yet), or nothing when there is no
// keyring to ask or it does not answer. The one read both chooses the road and loads them.
std::optional<QVariantMap> readKeyring()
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
#endif

}  // namespace

SecretStore &SecretStore::shared()
{
    static SecretStore store;
    return store;
}

QString SecretStore::filePath() { return AppPaths::preferences() + QStringLiteral("/secrets.plist"); }

void SecretStore::choose()
{
    if (!m_road.isEmpty())
        return;
    m_road = QStringLiteral("file");
#ifdef KW_HAVE_QTKEYCHAIN
    if (Config::string(QStringLiteral("secrets/keyring"), QStringLiteral("auto")) !=
        QLatin1String("off")) {
        if (std::optional<QVariantMap> kept = readKeyring()) {
            m_road = QStringLiteral("keyring");
            m_cache = *kept;
            m_loaded = true;
        }
    }
#endif
    if (m_road == QLatin1String("keyring"))
        qCInfo(lcStore) << "secrets are kept in the desktop keyring";
    else
        qCInfo(lcStore).noquote() << "secrets are kept in an owner-only file:" << filePath();
}

QString SecretStore::road()
{
    choose();
    return m_road;
}

QVariantMap SecretStore::load()
{
    choose();
    if (m_loaded)
        return m_cache;
    // The keyring's secrets were read when its road was chosen; this is the file road.
    m_loaded = true;
    m_cache = Plist::readDictionary(filePath());
    return m_cache;
}

bool SecretStore::save(const QVariantMap &all)
{
    m_cache = all;
    m_loaded = true;
#ifdef KW_HAVE_QTKEYCHAIN
    if (m_road == QLatin1String("keyring")) {
        if (all.isEmpty()) {
            QKeychain::DeletePasswordJob job(QString::fromLatin1(kService));
            job.setKey(keyringKey());
            return runJob(job);
        }
        QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
        job.setKey(keyringKey());
        job.setTextData(QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(all)).toJson(QJsonDocument::Compact)));
        if (runJob(job))
            return true;
        qCWarning(lcStore) << "the keyring refused the secrets:" << job.errorString();
        return false;
    }
#endif
    if (all.isEmpty()) {
        QFile::remove(filePath());
        return true;
    }
    // The property-list writer leaves its files readable by the owner only; a failed write
    // is logged there (the path and the reason, no secret) and the file keeps what it held.
    return Plist::writeFile(filePath(), all);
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
    if (!load().isEmpty())
        save({});
}

void SecretStore::resetForTesting()
{
    m_road.clear();
    m_loaded = false;
    m_cache.clear();
}

}  // namespace platform
