#include "foundation/net/ApiRequest.h"

#include "foundation/net/Network.h"

#include "foundation/net/BaseAddresses.h"
#include "foundation/net/Session.h"
#include "foundation/net/ReplyEnvelope.h"
#include "foundation/net/ReplyParser.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/core/Hashing.h"
#include "foundation/net/ReplyCache.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/core/Reachability.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Application.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QVariantHash>
#include <cmath>
#include <optional>

namespace foundation::net {

struct ApiReply::Data
{
    QVariantMap userInfo;
    QString url;
    QByteArray postBody;
    QByteArray responseData;
    QList<QPair<QByteArray, QByteArray>> responseHeaders;
    int status = 0;
    bool fromCache = false;
    int errorCode = 0;
    QString errorString;
    bool timedOut = false;
    // What the request was built from, to build it again on other addresses.
    QString urlString;             // with its server marker
    quint64 addressGeneration = 0;  // of the base addresses its URL was made with
    bool sentAgain = false;         // once per request
    // The sign-in session it was sent in; none for a request that is no teacher's.
    std::optional<quint64> session;
};

namespace {

const QByteArray kContentType = "application/json; encoding=utf-8";

QMutex g_tokenMutex;
std::function<QString()> &tokenProvider()
{
    static std::function<QString()> provider;
    return provider;
}

bool isJsonCompatible(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;  // null
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Nullptr:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QStringList:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(v.toDouble());
    case QMetaType::QVariantMap: {
        const QVariantMap m = v.toMap();
        return std::all_of(m.begin(), m.end(), isJsonCompatible);
    }
    case QMetaType::QVariantHash: {
        const QVariantHash h = v.toHash();
        return std::all_of(h.begin(), h.end(), isJsonCompatible);
    }
    case QMetaType::QVariantList: {
        const QVariantList l = v.toList();
        return std::all_of(l.begin(), l.end(), isJsonCompatible);
    }
    default:
        return false;
    }
}

int platformErrorCode(QNetworkReply::NetworkError error, bool timedOut)
{
    if (timedOut)
        return -1001;
    switch (error) {
    case QNetworkReply::NoError:
        return 0;
    case QNetworkReply::OperationCanceledError:
        return -999;
    case QNetworkReply::TimeoutError:
        return -1001;
    case QNetworkReply::ConnectionRefusedError:
        return -1004;
    case QNetworkReply::HostNotFoundError:
        return -1003;
    case QNetworkReply::RemoteHostClosedError:
        return -1005;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return -1009;
    default:
        return -1;
    }
}

// An exchange completed when an HTTP reply arrived in full; its status does not matter.
bool completedExchange(QNetworkReply *reply, bool timedOut)
{
    if (timedOut)
        return false;
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const int error = int(reply->error());
    return error == 0 || error >= 100;  // 1–99: connection-level failures
}

void fillFromReply(ApiReply::Data &d, QNetworkReply *reply)
{
    d.responseData = reply->readAll();
    d.responseHeaders = reply->rawHeaderPairs();
    d.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void markOffline(ApiReply::Data &d)
{
    d.errorCode = -1009;
    d.errorString = QStringLiteral("The Internet connection appears to be offline.");
}

int timeoutMs(const char *key, int fallback)
{
    return platform::Config::boundedInteger(QLatin1String(key), fallback, 1, 10 * 60 * 1000);
}

QNetworkRequest makeRequest(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Content-Type", kContentType);
    return request;
}

QString maskedUrl(const QString &url) { return platform::maskSecretsInText(url); }

// A reply as the log shows it. A large one (a reference list of megabytes) is shown by its head
// and its size: masking and indenting all of it would hold the main thread for seconds.
// Only the head is decoded: turning megabytes of UTF-8 into text just to cut it would cost the
// main thread as much as parsing them.
QString loggedReply(const QByteArray &bytes, const QByteArray &requestBody)
{
    constexpr qsizetype kShown = 4096;
    if (bytes.size() < kLargeReplyBytes)
        return platform::maskSecretsInReply(QString::fromUtf8(bytes), requestBody);
    return QStringLiteral("%1… (%2 bytes in all)")
        .arg(platform::maskSecretsInReply(QString::fromUtf8(bytes.left(kShown)), requestBody))
        .arg(bytes.size());
}

// The marketplace's answer to a token it no longer knows, on any request.
constexpr int kSignInExpiredCode = 3000;
const QString kSignInExpiredText = QStringLiteral("登录已失效，请重新登录");

// Tells whoever keeps the session that the reply says the sign-in has expired, with the token
// the request carried (a reply to a request of an earlier session must not end a later one).
// On a later turn: what it does (a sign-out, another root screen) must not end the screen
// whose reply is being handed over now.
void tellWhenSignInExpired(const QByteArray &bytes, const QByteArray &requestBody)
{
    // Most replies are not about it: no parse unless its code can be in there, and never of a
    // large reply (a reference list), which this short answer never is.
    if (bytes.size() > 64 * 1024 || !bytes.contains("3000"))
        return;
    ReplyEnvelope envelope;
    if (!parseEnvelope(bytes, &envelope) || envelope.codeText() != QString::number(kSignInExpiredCode)
        || envelope.msg.trimmed() != kSignInExpiredText)
        return;
    const QString sentToken =
        QJsonDocument::fromJson(requestBody).object().value(QStringLiteral("token")).toString();
    QTimer::singleShot(0, QCoreApplication::instance(), [sentToken] {
        platform::NotificationCenter::defaultCenter().post(
            foundation::notificationNames::kSignInExpired, {},
            QVariantMap{{QStringLiteral("token"), sentToken}});
    });
}

// Whether what has come for a request belongs to a sign-in session that has ended since it went
// out: then nobody is told of it.
bool ofEndedSession(const ApiReply::Data &d)
{
    if (!d.session || *d.session == session::current())
        return false;
    qCDebug(lcNet).noquote() << QStringLiteral("REQUEST URL:%1 answered after its session ended: "
                                               "dropped")
                                    .arg(maskedUrl(d.url));
    return true;
}

// Whether `bytes` are one JSON object, the only reply the envelope reader can use.
bool isJsonObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError && doc.isObject();
}

}  // namespace

// ---- ApiReply ---------------------------------------------------------------------------

ApiReply::ApiReply() : d(std::make_shared<Data>()) {}
ApiReply::ApiReply(std::shared_ptr<Data> data) : d(std::move(data)) {}

QVariantMap ApiReply::userInfo() const { return d->userInfo; }
QString ApiReply::name() const
{
    const auto it = d->userInfo.constFind(QStringLiteral("name"));
    return it == d->userInfo.constEnd() ? QString() : it->toString();
}
QString ApiReply::url() const { return d->url; }
QByteArray ApiReply::postBody() const { return d->postBody; }
QByteArray ApiReply::responseData() const { return d->responseData; }
QString ApiReply::responseString() const { return QString::fromUtf8(d->responseData); }
int ApiReply::responseStatusCode() const { return d->status; }
QByteArray ApiReply::responseHeader(const QByteArray &name) const
{
    for (const auto &h : d->responseHeaders) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}
bool ApiReply::isFromCache() const { return d->fromCache; }
QString ApiReply::errorString() const { return d->errorString; }
int ApiReply::errorCode() const { return d->errorCode; }

// ---- callback-form queue ---------------------------------------------------------------------

// The operation queue of one callback-form call. It lives until its last operation has reported,
// independently of the request object that made it; `context` carries its connections.
struct ApiRequest::CallbackQueue
{
    QObject *context = new QObject;
    QList<QPointer<QNetworkReply>> operations;
    ~CallbackQueue() { context->deleteLater(); }
    void cancelAll()
    {
        for (const QPointer<QNetworkReply> &op : operations) {
            if (op && op->isRunning())
                op->abort();
        }
    }
};

// ---- ApiRequest ---------------------------------------------------------------------------

ApiRequest::ApiRequest(QObject *parent) : QObject(parent)
{}

ApiRequest::ApiRequest(QObject *target, Action successAction, Action failedAction, QObject *parent)
    : ApiRequest(parent)
{
    setTarget(target, std::move(successAction), std::move(failedAction));
}

ApiRequest::~ApiRequest()
{
    // The callback form's operations are left to finish (their queue keeps itself alive): the
    // caller may drop this object right after sending. Named requests end here.
    cancelRequest();
}

void ApiRequest::setTarget(QObject *target, Action successAction, Action failedAction)
{
    m_target = target;
    m_successAction = std::move(successAction);
    m_failedAction = std::move(failedAction);
}

void ApiRequest::setTokenProvider(std::function<QString()> provider)
{
    QMutexLocker lock(&g_tokenMutex);
    tokenProvider() = std::move(provider);
}

namespace {
std::function<bool()> &tokenAwaited()
{
    static std::function<bool()> awaited;
    return awaited;
}

// The body's "token" when it is there and empty: the request was built without the token.
bool sentWithoutToken(const QByteArray &body)
{
    const QJsonValue token = QJsonDocument::fromJson(body).object().value(QStringLiteral("token"));
    return token.isString() && token.toString().isEmpty();
}
}  // namespace

void ApiRequest::setTokenAwaited(std::function<bool()> awaited)
{
    tokenAwaited() = std::move(awaited);
}

QString ApiRequest::currentToken()
{
    std::function<QString()> provider;
    {
        QMutexLocker lock(&g_tokenMutex);
        provider = tokenProvider();
    }
    const QString token = provider ? provider() : QString();
    return token.isNull() ? QString(QLatin1String("")) : token;
}

QString ApiRequest::buildVersion() { return platform::Application::bundleVersion(); }

QString ApiRequest::replaceAddressUrl(const QString &urlString)
{
    QString out = urlString;
    const BaseAddresses &addresses = BaseAddresses::shared();
    for (const char *m = BaseAddresses::kMarkers; *m; ++m) {
        const QChar marker = QLatin1Char(*m);
        if (out.contains(marker))
            out.replace(marker, addresses.addressForMarker(marker));
    }
    return out;
}

QVariantMap ApiRequest::resetJsonDict(const QVariantMap &jsonDict)
{
    QVariantMap out = jsonDict;
    auto addMissing = [&out](const char *key, const std::function<QVariant()> &value) {
        const QString k = QLatin1String(key);
        if (!out.contains(k))
            out.insert(k, value());
    };
    addMissing("fromid", [] { return QStringLiteral("ios"); });
    addMissing("version", [] { return buildVersion(); });
    addMissing("client_type", [] { return QStringLiteral("teacher"); });
    addMissing("yid", [] {
        const QVariant stored = platform::UserDefaults::standard().objectForKey(
            QStringLiteral("currentDeviceIdNumber"));
        return platform::valueText(stored);
    });
    addMissing("token", [] { return currentToken(); });
    return out;
}

QString ApiRequest::pathWithUrlString(const QString &urlString, const QByteArray &requestData)
{
    const QString key = urlString + QLatin1Char('/') + QString::fromUtf8(requestData);
    return platform::AppPaths::caches() + QLatin1Char('/') + hashing::MD5Hash(key);
}

bool ApiRequest::isValidJSONObject(const QVariantMap &value)
{
    return std::all_of(value.begin(), value.end(), isJsonCompatible);
}

bool ApiRequest::setEnvelope(ApiReply::Data &data, const QVariantMap &jsonDict)
{
    const QVariantMap envelope = resetJsonDict(jsonDict);
    if (!isValidJSONObject(envelope))
        return false;
    data.postBody = QJsonDocument(QJsonObject::fromVariantMap(envelope)).toJson();
    qCDebug(lcNet).noquote() << QStringLiteral("REQUEST URL:%1\nREQUEST JSON:%2")
                                    .arg(maskedUrl(data.url),
                                         platform::maskSecretsInText(
                                             QString::fromUtf8(data.postBody), true));
    return true;
}

void ApiRequest::addRequestWithUrlString(const QString &urlString, const QVariantMap &jsonDict,
                                         bool needCache, bool isRefresh, const QString &name)
{
    auto data = std::make_shared<ApiReply::Data>();
    if (!m_outlivesSession)
        data->session = session::current();
    data->addressGeneration = BaseAddresses::shared().generation();
    data->urlString = urlString;
    data->url = replaceAddressUrl(urlString);
    data->userInfo = {{QStringLiteral("url"), data->url},
                      {QStringLiteral("isCache"), needCache},
                      {QStringLiteral("isRefresh"), isRefresh}};
    if (!name.isNull())
        data->userInfo.insert(QStringLiteral("name"), name);
    qCDebug(lcNet).noquote() << QStringLiteral("REQUEST URL:%1").arg(maskedUrl(data->url));

    QString cachePath;
    if (setEnvelope(*data, jsonDict))
        cachePath = pathWithUrlString(data->url, data->postBody);
    const ApiReply request(data);

    if (!isRefresh && needCache && !cachePath.isEmpty()) {
        std::optional<QByteArray> cached = ReplyCache::shared().read(cachePath);
        if (cached && !isJsonObject(*cached)) {
            // Cut short or overwritten on disk: it would answer with nothing usable every time.
            ReplyCache::shared().keepAside(cachePath, QStringLiteral("cached reply is no JSON object"));
            cached.reset();
        }
        if (cached) {
            data->responseData = *cached;
            data->fromCache = true;
            perform(m_successAction, request);
            return;
        }
    }

    if (platform::Reachability::isForcedOffline()) {
        markOffline(*data);
        QTimer::singleShot(0, this, [this, request] {
            if (!m_detached && !ofEndedSession(request.data()))
                requestFail(request);
            else if (!m_detached)
                perform(m_droppedAction, request);
        });
        return;
    }

    network::sendWhenFree(this, [this, request, waits = m_waitsForToken] {
        if (m_detached)
            return;
        if (waits)
            sendWithToken(request);
        else
            startExchange(request);
    });
}

void ApiRequest::sendWithToken(const ApiReply &request)
{
    ApiReply::Data &data = request.data();
    // Sent without the token, a teacher's request would only be answered that nobody is signed
    // in ("登录已失效"): it goes once the token is known, with it.
    if (!data.session || !tokenAwaited() || !tokenAwaited()() || !sentWithoutToken(data.postBody)) {
        startExchange(request);
        return;
    }
    qCDebug(lcNet).noquote()
        << QStringLiteral("REQUEST URL:%1 waits for the token").arg(maskedUrl(data.url));
    network::waitForToken(this, [this, request] {
        if (m_detached)
            return;
        ApiReply::Data &d = request.data();
        if (ofEndedSession(d)) {
            perform(m_droppedAction, request);
            return;
        }
        QJsonObject body = QJsonDocument::fromJson(d.postBody).object();
        body.insert(QStringLiteral("token"), currentToken());
        d.postBody = QJsonDocument(body).toJson();
        startExchange(request);
    });
}

void ApiRequest::startExchange(const ApiReply &request)
{
    const ApiReply::Data &data = request.data();
    QNetworkReply *reply = network::manager().post(makeRequest(data.url), data.postBody);
    m_replies.insert(reply);
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, request] {
        request.data().timedOut = true;
        reply->abort();
    });
    timer->start(timeoutMs("net/requestTimeoutMs", 15000));
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, request] { onReplyFinished(reply, request); });
    // Its manager may end it first (the application ending with the exchange in flight).
    connect(reply, &QObject::destroyed, this, [this, reply] { m_replies.remove(reply); });
}

void ApiRequest::onReplyFinished(QNetworkReply *reply, const ApiReply &request)
{
    m_replies.remove(reply);
    reply->deleteLater();
    ApiReply::Data &d = request.data();
    fillFromReply(d, reply);
    if (m_detached)
        return;
    if (ofEndedSession(d)) {
        perform(m_droppedAction, request);
        return;
    }
    if (completedExchange(reply, d.timedOut)) {
        requestFinish(request);
    } else {
        d.errorCode = platformErrorCode(reply->error(), d.timedOut);
        d.errorString =
            d.timedOut ? QStringLiteral("The request timed out.") : reply->errorString();
        if (!mayMoveToNewAddresses(request))
            requestFail(request);
    }
}

bool ApiRequest::mayMoveToNewAddresses(const ApiReply &request)
{
    ApiReply::Data &d = request.data();
    BaseAddresses &addresses = BaseAddresses::shared();
    // A cancelled request was given up; one sent again already had its second chance.
    if (d.sentAgain || d.errorCode == -999 || d.urlString.isEmpty())
        return false;
    if (d.addressGeneration == addresses.generation() && !addresses.isRefreshing())
        return false;
    // The addresses it went to have been replaced, or may be by the directory's answer on its
    // way: that answer decides. The request waits no longer than its own time-out.
    auto waiting = std::make_shared<bool>(true);
    const auto settle = [this, request, waiting] {
        if (!std::exchange(*waiting, false) || m_detached)
            return;
        ApiReply::Data &data = request.data();
        if (ofEndedSession(data)) {
            perform(m_droppedAction, request);
            return;
        }
        if (data.addressGeneration == BaseAddresses::shared().generation()) {
            requestFail(request);
            return;
        }
        sendAgain(request);
    };
    QTimer::singleShot(timeoutMs("net/requestTimeoutMs", 15000), this, settle);
    addresses.whenSettled(this, settle);
    return true;
}

void ApiRequest::sendAgain(const ApiReply &request)
{
    ApiReply::Data &d = request.data();
    d.sentAgain = true;
    d.addressGeneration = BaseAddresses::shared().generation();
    d.url = replaceAddressUrl(d.urlString);
    d.userInfo.insert(QStringLiteral("url"), d.url);
    d.responseData.clear();
    d.responseHeaders.clear();
    d.status = 0;
    d.errorCode = 0;
    d.errorString.clear();
    d.timedOut = false;
    qCInfo(lcNet).noquote() << QStringLiteral("REQUEST URL:%1 (sent again: the server addresses "
                                              "changed)")
                                   .arg(maskedUrl(d.url));
    startExchange(request);
}

void ApiRequest::requestFinish(const ApiReply &request)
{
    const ApiReply::Data &d = request.data();
    const QString url = d.userInfo.value(QStringLiteral("url")).toString();
    qCDebug(lcNet).noquote() << QStringLiteral("REQUEST URL:%1\nRESPONSE JSON:%2")
                                    .arg(maskedUrl(url), loggedReply(d.responseData, d.postBody));
    // Only a reply the reader can use is kept: anything else would be kept aside when read.
    if (d.userInfo.value(QStringLiteral("isCache")).toBool() && isJsonObject(d.responseData))
        ReplyCache::shared().write(pathWithUrlString(url, d.postBody), d.responseData);
    tellWhenSignInExpired(d.responseData, d.postBody);
    perform(m_successAction, request);
}

void ApiRequest::requestFail(const ApiReply &request)
{
    qCDebug(lcNet).noquote() << QStringLiteral("RESPONSE JSON:%1")
                                    .arg(loggedReply(request.data().responseData, request.data().postBody));
    perform(m_failedAction, request);
}

void ApiRequest::perform(const Action &action, const ApiReply &request)
{
    if (m_target && action)
        action(request);
}

void ApiRequest::cancelRequest()
{
    m_detached = true;
    const QSet<QNetworkReply *> replies = std::exchange(m_replies, {});
    for (QNetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void ApiRequest::addRequestWithUrlString(const QString &urlString, const QVariantMap &jsonDict,
                                         SuccessCallback success, FailureCallback failure)
{
    auto data = std::make_shared<ApiReply::Data>();
    if (!m_outlivesSession)
        data->session = session::current();
    data->url = QString::fromUtf8(QUrl(replaceAddressUrl(urlString)).toEncoded());
    setEnvelope(*data, jsonDict);
    const ApiReply operation(data);
    auto queue = std::make_shared<CallbackQueue>();
    m_afQueue = queue;
    *m_currentQueue = queue;
    const QString envelopeText = platform::maskSecretsInText(QString::fromUtf8(data->postBody));

    // Without a connection to the Internet nothing of the object's current queue can succeed:
    // that queue (a later call's, when there was one) stops as a whole before the failure is
    // told. The slot outlives the object, as the caller may drop it right after the call.
    auto fail = [queue, current = m_currentQueue, operation, failure](int code,
                                                                      const QString &why) {
        ApiError error{code, why};
        if (code == -1009) {
            queue->cancelAll();
            if (const std::shared_ptr<CallbackQueue> latest = current->lock())
                latest->cancelAll();
            qCDebug(lcNet).noquote() << QStringLiteral("断网！%1").arg(why);
        }
        if (failure)
            failure(operation, error);
        qCDebug(lcNet).noquote() << QStringLiteral("发生错误！%1").arg(why);
    };

    // A call of a session that has ended meanwhile hears of that instead, so that it ends too.
    const auto endedSession = [data, operation, dropped = m_droppedAction] {
        if (!ofEndedSession(*data))
            return false;
        if (dropped)
            dropped(operation);
        return true;
    };

    if (platform::Reachability::isForcedOffline()) {
        markOffline(*data);
        QTimer::singleShot(0, queue->context, [fail, data, endedSession] {
            if (!endedSession())
                fail(data->errorCode, data->errorString);
        });
        return;
    }

    QNetworkRequest request = makeRequest(data->url);
    request.setTransferTimeout(timeoutMs("net/callbackTimeoutMs", 60000));
    QNetworkReply *reply = network::manager().post(request, data->postBody);
    queue->operations.append(reply);
    QObject::connect(reply, &QNetworkReply::finished, queue->context,
                     [queue, reply, data, operation, success, fail, envelopeText, endedSession] {
                         reply->deleteLater();
                         fillFromReply(*data, reply);
                         if (endedSession())
                             return;
                         if (completedExchange(reply, false)) {
                             tellWhenSignInExpired(data->responseData, data->postBody);
                             if (success)
                                 success(operation, data->responseData);
                             qCDebug(lcNet).noquote()
                                 << QStringLiteral("获取到的数据为：%1").arg(envelopeText);
                             return;
                         }
                         data->errorCode = platformErrorCode(reply->error(), false);
                         data->errorString = reply->errorString();
                         fail(data->errorCode, data->errorString);
                     });
}

}  // namespace foundation::net
