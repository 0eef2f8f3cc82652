#pragma once

// DevServer in ten lines (namespace devserver):
//   DevServer s; s.start();                 // 127.0.0.1, ephemeral port, own thread; s.baseUrl()
//   s.route("POST", DevServer::path('~', "/api/x"), [](const Request &r) {
//       return Reply::envelope(QJsonObject{{"id", 1}}); });   // {"code":2001,"msg":..,"data":..}
//   s.routePrefix("", "/img/", h);          // "" = any method; the newest matching route wins
//   Reply::json(v, 500), Reply::html(text, 500), Reply::text(bytes), .after(ms), Reply::drop()
//   s.loadFixtures(dir); s.addFixture(...)  // JSON files; any installed route wins over them
//   s.requests(), s.requestsTo(path), s.clearRequests(), s.waitForRequest(path, ms)
//   s.holdReplies(path) / s.releaseReplies(path)   // a request kept in flight until released
//   s.value(key) / s.setValue(key, v)       // shared state for stateful flows (mutex-protected)
//   Handlers run on the server thread. DevServer::path(marker, p): the path a client builds
//   for "~"/"@"/"$"/"^"/"#"/"*" + p. Groups: devserver/handlers/<Topic>.cpp defining
//   `void devserver::install<Topic>Handlers(DevServer &)` are installed by every DevServer.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QWebSocket;

// What the stand-in tells whoever runs it ("devserver" on its standard error).
Q_DECLARE_LOGGING_CATEGORY(lcStandIn)

namespace devserver {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the server received it.
struct Request {
    qint64 sequence = 0;          // 1, 2, … in the order of arrival
    QString method;               // "GET", "POST", …
    QString path;                 // the URL path (percent-decoded), without query, with one
                                  // "/" between a base prefix and the rest (see path())
    QString rawPath;              // the URL path exactly as sent
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;
    QJsonValue json;              // the parsed body; undefined when it is not JSON

    QByteArray header(const QByteArray &name) const;  // case-insensitive, empty when absent
    QJsonObject jsonObject() const { return json.toObject(); }
    QJsonValue data() const { return json.toObject().value(QStringLiteral("data")); }
};

// What the server answers.
struct Reply {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    HeaderList headers;           // extra headers
    int delayMs = 0;              // answer this much later (the server thread stays free)
    bool dropConnection = false;  // close the connection without any answer
    bool handedOn = false;        // not this route's: the next older matching route answers

    static Reply json(const QJsonValue &value, int status = 200);
    static Reply text(const QByteArray &body, const QByteArray &contentType = "text/plain",
                      int status = 200);
    static Reply html(const QByteArray &body, int status = 200);
    // The marketplace's reply envelope: {"code": code, "msg": msg, "data": data}; an undefined
    // data is left out.
    static Reply envelope(const QJsonValue &data = QJsonValue(QJsonValue::Undefined),
                          int code = 2001, const QString &msg = QStringLiteral("成功"));
    static Reply failure(int code, const QString &msg);
    // A record the marketplace does not have, or does not show to the teacher who asks: a code
    // of its own, which the client shows as it does any refusal (3000 would sign it out).
    static constexpr int kNotFoundCode = 4004;
    static Reply missing(const QString &msg) { return failure(kNotFoundCode, msg); }
    static Reply drop();
    static Reply notFound();
    // A route that covers a whole prefix but has nothing for this path hands the request on to
    // the next older route that matches it (then the fixtures, then 404).
    static Reply passOn();

    Reply &after(int ms) { delayMs = ms; return *this; }
    Reply &withHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({name, value});
        return *this;
    }
};

using Handler = std::function<Reply(const Request &)>;

class DevServer : public QObject
{
    Q_OBJECT
public:
    // The directory path and the path prefix of each server on this one port.
    static constexpr const char *kDirectoryPath = "/api/ubus/second/services/userinfo/url";
    static constexpr const char *kMainPrefix = "/main";      // "~"  "server.url"
    static constexpr const char *kWapPrefix = "/wap";        // "@"  "wap.host"
    static constexpr const char *kImagePrefix = "/img";      // "$"  "img.host"
    static constexpr const char *kUploadPrefix = "/upload";  // "^"  "file.upload.img"
    static constexpr const char *kTeachPrefix = "/trs-api";  // "#"  fixed
    static constexpr const char *kCmsPrefix = "/cms-api";    // "*"  fixed

    // installHandlerGroups: also install every group of devserver/handlers/.
    explicit DevServer(bool installHandlerGroups = true, QObject *parent = nullptr);
    ~DevServer() override;

    bool start(quint16 port = 0);
    void stop();
    bool isRunning() const;
    quint16 port() const;
    QString baseUrl() const;  // "http://127.0.0.1:PORT"

    // Base addresses that the directory hands out and the two fixed ones.
    QString serverUrl() const { return baseUrl() + QLatin1String(kMainPrefix); }
    QString wapUrl() const { return baseUrl() + QLatin1String(kWapPrefix); }
    QString imageUrl() const { return baseUrl() + QLatin1String(kImagePrefix); }
    QString uploadUrl() const { return baseUrl() + QLatin1String(kUploadPrefix); }
    QString teachUrl() const { return baseUrl() + QLatin1String(kTeachPrefix); }
    QString cmsUrl() const { return baseUrl() + QLatin1String(kCmsPrefix); }
    QString directoryUrl() const { return baseUrl() + QLatin1String(kDirectoryPath); }
    // The directory's answer: the four addresses above under their keys.
    QJsonObject directoryObject() const;

    // The path that a client request "<marker><p>" reaches here ('~' → "/main" + p, …). Paths
    // written with or without a leading "/" (and bases with or without a closing one) meet:
    // "~api/x", "~/api/x" and "~//api/x" are all "/main/api/x", here and in every route,
    // fixture and recorded request.
    static QString path(char marker, const QString &p);

    // Routes. `method` empty matches every method. The newest matching route wins (unless it
    // answers Reply::passOn()); routes win over fixtures. Safe to call while running, from any
    // thread. A test installs its own route over a group's to force an answer.
    void route(const QString &method, const QString &path, Handler handler);
    void routePrefix(const QString &method, const QString &prefix, Handler handler);
    void removeRoutes(const QString &path);  // every exact or prefix route with this path
    // Runs a handler group's installation: each route it registers is the one owner of its
    // method and path among the groups' routes, and a second group route for the same method
    // and path (exact, or the same prefix) throws std::logic_error naming it. Every group of
    // devserver/handlers/ is installed this way.
    void installGroup(const std::function<void(DevServer &)> &install);

    // Fixtures: *.json files under `dir` (recursively), each one object or an array of them:
    // {"method": "POST", "path": "/main/api/x", "status": 200, "headers": {"X-A": "b"},
    //  "body": <any JSON>  |  "bodyText": "raw text", "contentType": "text/html",
    //  "delayMs": 0, "drop": false}
    // Dates in their texts may be written relative to the day of loading (DemoDates.h).
    // Returns the number of fixtures loaded, or -1 when a file is unreadable or not valid.
    int loadFixtures(const QString &dir, QString *error = nullptr);
    void addFixture(const QString &method, const QString &path, const Reply &reply);
    void clearFixtures();
    // The reply of the newest fixture for that method and path (handlers that serve state can
    // start from the demo data loaded as a fixture).
    std::optional<Reply> fixtureReply(const QString &method, const QString &path) const;

    // A check that every request but the admin ones passes before a group's route or a fixture
    // answers it: when it answers, its reply goes out in their place (the accounts group's
    // sign-in check). A route installed outside installGroup() (a test's own) answers without
    // it. One a server; a server made without the handler groups has none.
    using Gate = std::function<std::optional<Reply>(const Request &)>;
    void setGate(Gate gate);

    // Admin routes ("/admin/…", "/im/admin/…", and the relay's seed "/im/demo/…") answer only a
    // request that carries "Authorization: Bearer <adminToken()>"; anything else gets 401. The
    // token is random for each server unless set (the run script prints it for the demo's curl
    // commands).
    static bool isAdminPath(const QString &path);
    QString adminToken() const;
    void setAdminToken(const QString &token);
    // The header value an admin request carries.
    QByteArray adminAuthorization() const { return "Bearer " + adminToken().toLatin1(); }

    // Recording: the latest requests, within kMaxRecordedRequests and kMaxRecordedBytes of
    // whole requests (path, query, headers, body and the JSON read from it; the oldest go
    // first; a body beyond kMaxRecordedBodyBytes is kept cut short, its "json" undefined), so a
    // long demo, or requests with long paths, never grow it without end.
    static constexpr int kMaxRecordedRequests = 2000;
    static constexpr qint64 kMaxRecordedBytes = 64 * 1024 * 1024;
    static constexpr qint64 kMaxRecordedBodyBytes = 16 * 1024 * 1024;
    QList<Request> requests() const;
    // What the recording holds now, counted as the bound counts it.
    qint64 recordedBytes() const;
    QList<Request> requestsTo(const QString &path) const;
    int requestCount() const;
    void clearRequests();
    // Spins the calling thread's event loop until a request to `path` (empty: any) has come
    // in since the last clearRequests(), or `timeoutMs` passes. Returns it, or nullopt. The
    // default bound is generous: it is only reached when a test fails, and a loaded machine
    // can keep a request several seconds on its way.
    std::optional<Request> waitForRequest(const QString &path = {}, int timeoutMs = 30000) const;

    // Held replies: a request to `path` is handled and recorded as any, but its reply waits
    // until releaseReplies(path) sends it with the others held for that path, in their order;
    // from then on the path is answered at once again. A test keeps a request in flight this
    // way until something else has happened, rather than guessing how long that takes.
    void holdReplies(const QString &path);
    void releaseReplies(const QString &path);

    // Shared state of stateful handler groups.
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    // Runs `fn` with the whole state locked (read-modify-write).
    void withState(const std::function<void(QVariantMap &)> &fn);
    // Grows whenever the state may have changed (a setValue() or a withState()), so that a
    // reader can tell cheaply that nothing did.
    quint64 stateGeneration() const;

    // WebSocket upgrades on the same port go to `handler`, on the server thread; it takes
    // ownership of the socket. Without a handler they are closed.
    void setWebSocketHandler(std::function<void(QWebSocket *)> handler);
    // Runs `fn` on the server thread (queued; returns at once).
    void post(std::function<void()> fn);
    QThread *serverThread() const;

    struct Impl;  // internal

private:
    std::unique_ptr<Impl> d;
};

// Installs every group of devserver/handlers/ (generated at configure time).
void installHandlerGroups(DevServer &server);

}  // namespace devserver
