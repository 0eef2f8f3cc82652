#include "shell/ServerDirectory.h"

#include "foundation/net/BaseAddresses.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/NetworkAccess.h"
#include "platform/core/NumberText.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Reachability.h"
#include "platform/core/SharedState.h"
#include "platform/services/Application.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

#ifdef Q_OS_LINUX
#include <ctime>
#include <unistd.h>
#endif

namespace shell {

using foundation::net::BaseAddresses;

namespace {

const char *const kAddressKeys[] = {"server.url", "img.host", "file.upload.img", "wap.host"};

QMutex g_outcomeMutex;
ServerDirectory::Outcome g_outcome;

void setOutcome(const ServerDirectory::Outcome &outcome)
{
    if (!outcome.failure.isEmpty())
        qCInfo(lcNet).noquote() << "server directory:" << outcome.failure;
    QMutexLocker lock(&g_outcomeMutex);
    g_outcome = outcome;
}

// The look-up in flight (at most one: a new launch supersedes an older look-up).
QPointer<QNetworkReply> g_reply;
// A launch that started on cached addresses and has not asked for their refresh yet.
bool g_refreshPending = false;

QNetworkAccessManager *network()
{
    static platform::NetworkAccess access;
    return access.get();
}

QString addressText(const QVariantMap &source, const char *key)
{
    // A null or missing value gives "", any other value its text form.
    return platform::valueText(source.value(QLatin1String(key)));
}

void applyAddresses(const QVariantMap &source)
{
    BaseAddresses &addresses = BaseAddresses::shared();
    addresses.setServerAddress(addressText(source, "server.url"));
    addresses.setImageServerAddress(addressText(source, "img.host"));
    addresses.setUploadImgServerAddress(addressText(source, "file.upload.img"));
    addresses.setWapServerAddress(addressText(source, "wap.host"));
}

void applyFixedAddresses()
{
    BaseAddresses &addresses = BaseAddresses::shared();
    addresses.setTeachServerAddress(ServerDirectory::teachServerBase());
    addresses.setCmsServerAddress(ServerDirectory::cmsServerBase());
}

// The directory's answer: a non-empty JSON object, whatever the HTTP status.
struct Answer {
    bool usable = false;
    QVariantMap source;
    QString failure;
};

Answer readAnswer(QNetworkReply *reply)
{
    Answer answer;
    const bool httpReply = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const int error = int(reply->error());
    if (!httpReply || (error != 0 && error < 100)) {
        answer.failure = reply->error() == QNetworkReply::OperationCanceledError
                             ? QStringLiteral("timed out after %1 ms").arg(ServerDirectory::timeoutMs())
                             : reply->errorString();
        return answer;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject() || doc.object().isEmpty()) {
        answer.failure = QStringLiteral("the directory's answer is empty or not JSON");
        return answer;
    }
    answer.usable = true;
    answer.source = doc.object().toVariantMap();
    return answer;
}

// "host.plist" is written on a thread of its own (the atomic write waits for the disk), one
// write after the other. A reply holding a null cannot be a property list: nothing is written
// and the previous file stays.
std::atomic<int> g_cacheWrites{0};

QThreadPool &cacheWriter()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

bool writeCache(const QVariantMap &source)
{
    if (!platform::Plist::isPropertyList(source))
        return false;
    ++g_cacheWrites;
    const QString path = ServerDirectory::cacheFilePath();
    cacheWriter().start([path, source] {
        // A failed write (logged by the writer) leaves the file kept before as it was.
        platform::Plist::writeFile(path, source);
        --g_cacheWrites;
    });
    return true;
}

// Uses an answer that arrived while no good cache stood behind it: the addresses follow it,
// the file only when it is well-formed.
void adoptAnswer(const Answer &answer, ServerDirectory::Outcome &outcome)
{
    applyAddresses(answer.source);
    outcome.fromNetwork = true;
    if (!ServerDirectory::isWellFormed(answer.source)) {
        outcome.failure = QStringLiteral("an address of the answer is not an http(s) address: "
                                         "used for this launch, not cached");
        return;
    }
    outcome.cacheWritten = writeCache(answer.source);
}

QNetworkReply *startLookUp()
{
    QNetworkRequest request{QUrl(ServerDirectory::directoryUrl())};
    request.setTransferTimeout(ServerDirectory::timeoutMs());
    // Logged like every named request, so the request log shows the order things were sent in.
    qCDebug(lcNet).noquote() << QStringLiteral("REQUEST URL:%1").arg(request.url().toString());
    QNetworkReply *reply = network()->get(request);
    g_reply = reply;
    return reply;
}

// Ends the look-up in flight, if any, without a word from its answer.
void dropLookUp()
{
    if (QNetworkReply *old = g_reply) {
        g_reply = nullptr;
        old->disconnect();
        old->abort();
        old->deleteLater();
    }
}

// The look-up of a state that is forgotten (the client's root folder changed) answers nobody:
// its late answer would set the addresses of whoever comes next.
const bool g_directoryReset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Shell, [] {
        dropLookUp();
        g_refreshPending = false;
        cacheWriter().waitForDone();
        QMutexLocker lock(&g_outcomeMutex);
        g_outcome = {};
    });

}  // namespace

QString ServerDirectory::directoryUrl()
{
    return platform::Config::string(QStringLiteral("server/directoryHost"),
                                    QStringLiteral("http://www.quorvia.com"))
           + QLatin1String(kDirectoryPath);
}

QString ServerDirectory::teachServerBase()
{
    return platform::Config::string(QStringLiteral("server/teachBase"),
                                    QStringLiteral("http://teach.quorvia.com/trs-api"));
}

QString ServerDirectory::cmsServerBase()
{
    return platform::Config::string(QStringLiteral("server/cmsBase"),
                                    QStringLiteral("http://cms.quorvia.com/cms-api"));
}

int ServerDirectory::timeoutMs()
{
    const int ms = platform::Config::integer(QStringLiteral("server/directoryTimeoutMs"), 10000);
    return ms > 0 ? ms : 10000;
}

int ServerDirectory::waitBoundMs()
{
    const int ms = platform::Config::integer(QStringLiteral("server/directoryWaitMs"), 3000);
    return ms > 0 ? ms : 3000;
}

QString ServerDirectory::cacheFilePath()
{
    return platform::AppPaths::documents() + QStringLiteral("/host.plist");
}

bool ServerDirectory::isWellFormed(const QVariantMap &answer)
{
    for (const char *key : kAddressKeys) {
        const QVariant value = answer.value(QLatin1String(key));
        if (value.typeId() != QMetaType::QString)
            return false;
        const QUrl url(value.toString(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return false;
    }
    return true;
}

bool ServerDirectory::isLookingUp()
{
    return (g_reply && g_reply->isRunning()) || g_cacheWrites.load() > 0;
}

ServerDirectory::Outcome ServerDirectory::lastOutcome()
{
    QMutexLocker lock(&g_outcomeMutex);
    return g_outcome;
}

void ServerDirectory::refreshCachedAddresses()
{
    if (!std::exchange(g_refreshPending, false))
        return;
    // Requests that fail on the cached addresses meanwhile wait for this answer: when it
    // brings other addresses they go again there. (The launch releases its held requests just
    // before asking; their failures arrive on later turns of the event loop.)
    BaseAddresses::shared().setRefreshing(true);
    QNetworkReply *reply = startLookUp();
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        reply->deleteLater();
        Outcome refreshed = lastOutcome();
        const Answer answer = readAnswer(reply);
        if (!answer.usable) {
            refreshed.failure = answer.failure + QStringLiteral(" - the cached addresses stay");
        } else if (!isWellFormed(answer.source)) {
            refreshed.failure = QStringLiteral("an address of the answer is not an http(s) "
                                               "address - the cached addresses stay");
        } else {
            const quint64 before = BaseAddresses::shared().generation();
            applyAddresses(answer.source);
            refreshed.fromNetwork = true;
            refreshed.cacheWritten = writeCache(answer.source);
            if (BaseAddresses::shared().generation() != before)
                qCInfo(lcNet) << "server directory: the addresses changed; they serve every "
                                 "request from now on";
        }
        setOutcome(refreshed);
        BaseAddresses::shared().setRefreshing(false);
    });
}

qint64 ServerDirectory::processAgeMs()
{
#ifdef Q_OS_LINUX
    // Field 22 of /proc/self/stat is the start time in clock ticks after boot; the fields
    // after the command name (which may hold blanks and parentheses) start at field 3.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    bool ok = false;
    const qint64 startTicks = fields.size() > 19 ? fields[19].toLongLong(&ok) : 0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const qint64 age = nowMs - startTicks * 1000 / ticksPerSecond;
    return age > 0 ? age : 0;
#else
    return 0;
#endif
}

void ServerDirectory::getServerUrl(const std::function<void()> &beforeWaiting, Refresh refresh,
                                   qint64 launchAgeMs)
{
    QElapsedTimer waited;
    waited.start();
    g_refreshPending = false;
    dropLookUp();  // an older launch's look-up: its answer no longer matters
    // What waited for an earlier look-up is decided on the addresses this launch sets, unless
    // a look-up goes on in the background.
    struct SettleOnReturn {
        ~SettleOnReturn()
        {
            if (!g_reply || !g_reply->isRunning())
                BaseAddresses::shared().setRefreshing(false);
        }
    } settleOnReturn;
    applyFixedAddresses();
    // An answer of an earlier look-up may still be on its way to "host.plist".
    cacheWriter().waitForDone();
    const QVariantMap cached = platform::Plist::readDictionary(cacheFilePath());

    Outcome outcome;
    if (platform::Reachability::isForcedOffline()) {
        applyAddresses(cached);
        outcome.fromCache = !cached.isEmpty();
        outcome.failure = QStringLiteral("offline - using the cached addresses");
        setOutcome(outcome);
        return;
    }

    if (isWellFormed(cached)) {
        // Start at once on the cached addresses; a good answer serves the next requests.
        applyAddresses(cached);
        outcome.fromCache = true;
        setOutcome(outcome);
        g_refreshPending = true;
        if (refresh == Refresh::AtOnce)
            refreshCachedAddresses();
        return;
    }

    // No cache to start on: wait a short while, with the event loop running so that the
    // launch screen stays painted.
    struct Wait {
        QEventLoop loop;
        bool waiting = true;
        bool answered = false;
        Answer answer;
    };
    auto wait = std::make_shared<Wait>();
    QNetworkReply *reply = startLookUp();
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, wait, cached] {
        reply->deleteLater();
        const Answer answer = readAnswer(reply);
        if (wait->waiting) {
            wait->answered = true;
            wait->answer = answer;
            wait->loop.quit();
            return;
        }
        // After the bound: a usable answer still sets the addresses for what follows, and
        // what failed meanwhile on the launch's addresses goes again on these.
        Outcome late = lastOutcome();
        if (answer.usable) {
            late.failure.clear();
            adoptAnswer(answer, late);
        } else {
            late.failure = answer.failure;
        }
        setOutcome(late);
        BaseAddresses::shared().setRefreshing(false);
    });
    if (beforeWaiting)
        beforeWaiting();
    // The bound counts from the start of the launch, launch screen included. A quit asked
    // before or during the wait (the desktop ends the client as it starts) ends it at once.
    auto &application = platform::Application::shared();
    const qint64 left = waitBoundMs() - std::max<qint64>(launchAgeMs, 0) - waited.elapsed();
    if (!wait->answered && left > 0 && !application.isQuitRequested()) {
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &wait->loop, &QEventLoop::quit);
        QObject::connect(&application, &platform::Application::quitRequested, &wait->loop,
                         &QEventLoop::quit);
        bound.start(int(left));
        wait->loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    wait->waiting = false;
    outcome.waited = true;
    if (wait->answered && wait->answer.usable) {
        adoptAnswer(wait->answer, outcome);
    } else {
        if (!wait->answered)
            BaseAddresses::shared().setRefreshing(true);  // the answer may still come
        applyAddresses(cached);
        outcome.fromCache = !cached.isEmpty();
        outcome.failure = wait->answered ? wait->answer.failure
                          : application.isQuitRequested()
                              ? QStringLiteral("no answer before the quit")
                              : QStringLiteral("no answer within %1 ms - going on without it")
                                    .arg(waitBoundMs());
    }
    setOutcome(outcome);
}

}  // namespace shell
