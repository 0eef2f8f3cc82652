#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QNetworkReply;

namespace foundation::net {

// One named request as its handler sees it when it has ended: the user information written
// when it was sent ("url", "isCache", "isRefresh", "name"), the body that went out and the reply
// bytes. A cheap, shared copy.
class ApiReply
{
public:
    ApiReply();

    QVariantMap userInfo() const;
    QString name() const;         // the user information's "name"; null when none was given
    QString url() const;          // after marker replacement
    QByteArray postBody() const;  // the serialised envelope; empty when none went out
    QByteArray responseData() const;
    QString responseString() const;  // the reply read as UTF-8
    int responseStatusCode() const;  // 0 when no HTTP reply came (failure, cache)
    QByteArray responseHeader(const QByteArray &name) const;
    bool isFromCache() const;

    // Failures: the transport's error text; empty on success.
    QString errorString() const;
    // The phone platform's error code of a failure: -1009 no connection to the Internet, -1001
    // timed out, -999 cancelled, -1004 cannot connect to the host, -1003 host not found, -1005
    // connection lost, -1 any other; 0 when the exchange completed.
    int errorCode() const;

    struct Data;
    explicit ApiReply(std::shared_ptr<Data> data);
    Data &data() const { return *d; }

private:
    std::shared_ptr<Data> d;
};

// The error handed to the callback form's failure callback.
struct ApiError
{
    int code = 0;  // see ApiReply::errorCode()
    QString description;
};

// The request object: posts named JSON requests to the marker-addressed servers and reports
// each outcome to its target's success or failure action on the main thread. A screen keeps one
// per kind of request; when it is destroyed its pending named requests are cancelled and no
// action runs afterwards.
//
// Every completed HTTP exchange reaches the success action whatever its status (an HTML error
// page of a 500 included); only transport failures, the 15-second time-out and cancellations
// reach the failure action. A named request whose transport failed on base addresses that the
// server directory replaced meanwhile (or may replace: its answer is awaited) is sent once more
// on the new addresses before anything is reported (BaseAddresses).
//
// Every request belongs to the sign-in session in force when it is added, and nothing of it is
// reported once that session has ended (see net::session), unless it outlives sessions.
//
// The token of the signed-in teacher comes from the provider that the login manager installs
// with setTokenProvider(); without one it is "".
class ApiRequest final : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(const ApiReply &)>;
    using SuccessCallback = std::function<void(const ApiReply &operation, const QByteArray &)>;
    using FailureCallback = std::function<void(const ApiReply &operation, const ApiError &)>;

    // `init`: no target; outcomes of named requests vanish.
    explicit ApiRequest(QObject *parent = nullptr);
    // `initWithTarget:successAction:failedAction:`. The target is watched, not owned: once it
    // is destroyed no action reaches it. An empty action means the target does not respond.
    ApiRequest(QObject *target, Action successAction, Action failedAction,
               QObject *parent = nullptr);
    template <typename T>
    ApiRequest(T *target, void (T::*successAction)(const ApiReply &),
               void (T::*failedAction)(const ApiReply &), QObject *parent = nullptr)
        : ApiRequest(target, bind(target, successAction), bind(target, failedAction), parent)
    {}
    ~ApiRequest() override;

    // `addRequestWithUrlString:jsonDict:needCache:isRefresh:name:`. A null `name` leaves "name"
    // out of the user information.
    void addRequestWithUrlString(const QString &urlString, const QVariantMap &jsonDict,
                                 bool needCache, bool isRefresh, const QString &name = QString());

    // `addRequestWithUrlString:jsonDict:success:failure:`: the same envelope, no cache, reported
    // through the two callbacks (on the main thread). The exchange runs to its end even when
    // this object is destroyed first, as the caller may drop the object right after the call:
    // guard whatever the callbacks touch (QPointer). Without a connection to the Internet
    // (-1009) the failing operation and every operation of this object's current queue (the
    // latest call's) are cancelled before the failure callback runs.
    void addRequestWithUrlString(const QString &urlString, const QVariantMap &jsonDict,
                                 SuccessCallback success, FailureCallback failure);

    // Every marker character replaced by its base address, in the order "~", "@", "$", "^",
    // "#", "*", each on the result of the previous one.
    static QString replaceAddressUrl(const QString &urlString);
    // A copy of `jsonDict` with "fromid", "version", "client_type", "yid" and "token" added
    // where the caller left them out; keys the caller gave stay as given.
    static QVariantMap resetJsonDict(const QVariantMap &jsonDict);
    // Reply-cache file of a URL and body: the caches folder / MD5Hash(url + "/" + body text).
    static QString pathWithUrlString(const QString &urlString, const QByteArray &requestData);
    // True when `value` can be written as a JSON object (texts, finite numbers, booleans, null,
    // lists and maps of them).
    static bool isValidJSONObject(const QVariantMap &value);

    // `cancelRequest`: cancels every named request and detaches the queue: no report arrives
    // afterwards, not even for requests added later.
    void cancelRequest();

    QObject *target() const { return m_target; }
    void setTarget(QObject *target, Action successAction, Action failedAction);
    // Runs instead of either action (or either callback of the callback form, for the calls
    // made after it is set) for a request whose reply (or failure) came after the sign-in
    // session it was sent in had ended (net::session): the reply itself is dropped.
    void setDroppedAction(Action droppedAction) { m_droppedAction = std::move(droppedAction); }
    // Requests added from now on are no teacher's (reference lists, switches of the whole
    // marketplace): their replies are delivered whatever happens to the session meanwhile.
    void setOutlivesSession(bool outlives) { m_outlivesSession = outlives; }
    // Requests added from now on go at once while the token is held back (setTokenAwaited):
    // the sign-in and the sign-out, which do without it.
    void setWaitsForToken(bool waits) { m_waitsForToken = waits; }
    int pendingCount() const { return int(m_replies.size()); }

    static void setTokenProvider(std::function<QString()> provider);
    static QString currentToken();
    // Whether the signed-in teacher's token is held back for now (a locked keyring): a request
    // of the session that would go without it waits for it instead (network::waitForToken),
    // and goes with it, or is dropped once the session has ended. Installed by the login
    // manager; without one nothing waits.
    static void setTokenAwaited(std::function<bool()> awaited);
    // "version" of the envelope: the application's build version ("CFBundleVersion").
    static QString buildVersion();

private:
    template <typename T>
    static Action bind(T *target, void (T::*fn)(const ApiReply &))
    {
        if (!fn)
            return {};
        return [target, fn](const ApiReply &r) { (target->*fn)(r); };
    }

    // The completed envelope as the pretty-printed body of `data` (logged); false when it is not
    // a valid JSON object, and then there is no body.
    static bool setEnvelope(ApiReply::Data &data, const QVariantMap &jsonDict);
    void requestFinish(const ApiReply &request);
    void requestFail(const ApiReply &request);
    void perform(const Action &action, const ApiReply &request);
    void startExchange(const ApiReply &request);
    // Starts the exchange, or lets it wait for the token when it is held back.
    void sendWithToken(const ApiReply &request);
    void onReplyFinished(QNetworkReply *reply, const ApiReply &request);
    // A transport failure on server addresses that the directory has replaced since, or may
    // replace with the answer it awaits: the request waits for that answer and goes again
    // once on the new addresses, or fails as it would have. False: fail now.
    bool mayMoveToNewAddresses(const ApiReply &request);
    void sendAgain(const ApiReply &request);

    QPointer<QObject> m_target;
    Action m_successAction;
    Action m_failedAction;
    Action m_droppedAction;
    bool m_outlivesSession = false;
    bool m_waitsForToken = true;
    QSet<QNetworkReply *> m_replies;
    bool m_detached = false;
    struct CallbackQueue;
    std::shared_ptr<CallbackQueue> m_afQueue;
    // The current queue as the completions of every call see it, also after this object went.
    std::shared_ptr<std::weak_ptr<CallbackQueue>> m_currentQueue =
        std::make_shared<std::weak_ptr<CallbackQueue>>();
};

}  // namespace foundation::net
