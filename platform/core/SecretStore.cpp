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
// client up.
bool runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

bool keyringAnswers()
{
    // Without a session bus there is no keyring service to reach; asking would only wait.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    QKeychain::ReadPasswordJob probe(QString::fromLatin1(kService));
    probe.setKey(keyringKey());
    return runJob(probe);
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
    if (Config::string(QStringLiteral("secrets/keyring"), QStringLiteral("auto")) != QLatin1String("off") &&
        keyringAnswers())
        m_road = QStringLiteral("keyring");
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
    m_loaded = true;
#ifdef KW_HAVE_QTKEYCHAIN
    if (m_road == QLatin1String("keyring")) {
        QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
        job.setKey(keyringKey());
        if (runJob(job))
            m_cache = QJsonDocument::fromJson(job.textData().toUtf8()).object().toVariantMap();
        return m_cache;
    }
#endif
    Plist::FileState state = Plist::FileState::Missing;
    const QVariant read = Plist::readFile(filePath(), &state);
    m_cache = read.toMap();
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
    // The property-list writer leaves its files readable by the owner only.
    if (Plist::writeFile(filePath(), all))
        return true;
    qCWarning(lcStore) << "the secrets file could not be written";
    return false;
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
