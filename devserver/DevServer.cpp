#include "devserver/DevServer.h"

#include "devserver/ClientFrameCheck.h"
#include "devserver/DemoDates.h"
#include "devserver/Hostile.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QRandomGenerator>
#include <QRecursiveMutex>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <exception>
#include <stdexcept>
#include <vector>

Q_LOGGING_CATEGORY(lcStandIn, "devserver")

namespace devserver {

namespace {

// A JSON value of any kind as compact UTF-8 bytes (QJsonDocument holds only objects/arrays).
QByteArray jsonBytes(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // An undefined value gives an empty body, which is how a reply without JSON content is
    // written.
    if (value.isUndefined())
        return {};
    // A scalar is wrapped in a one-element array and the brackets are cut off: 5 becomes "[5]",
    // then "5".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect: return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace: return QStringLiteral("TRACE");
    default: return QStringLiteral("UNKNOWN");
    }
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Statuses not listed get a generic phrase: 418 gives "Error", 299 gives "OK".
    default: return status < 400 ? "OK" : "Error";
    }
}

QByteArray wireBytes(const Reply &reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                     + reasonPhrase(reply.status) + "\r\n";
    bool hasType = false;
    for (const auto &h : reply.headers) {
        // Any Content-Length among the reply's headers is skipped, because one is computed from
        // the actual body below, so the two can never disagree.
        if (h.first.compare("content-length", Qt::CaseInsensitive) == 0)
            continue;
        hasType = hasType || h.first.compare("content-type", Qt::CaseInsensitive) == 0;
        out += h.first + ": " + h.second + "\r\n";
    }
    // The reply's contentType field is used only when no explicit header already named a type.
    if (!hasType && !reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    out += reply.body;
    return out;
}

// A base address and its path meet as written: "~" + "/api/x" and "~" + "api/x" (as some
// requests write their paths) reach "/main/api/x" and "/mainapi/x", and a base given with a
// closing "/" doubles the slash of the first form. All of them are one path here.
QString canonicalPath(const QString &path)
{
    static const char *const prefixes[] = {DevServer::kMainPrefix, DevServer::kWapPrefix,
                                           DevServer::kImagePrefix, DevServer::kUploadPrefix,
                                           DevServer::kTeachPrefix, DevServer::kCmsPrefix};
    for (const char *p : prefixes) {
        const QLatin1String prefix(p);
        // The path must be longer than the prefix, so a bare prefix comes back unchanged.
        // "/mainapi/x" keeps rest at the prefix's end and becomes "/main/api/x"; "/main//api/x"
        // skips both slashes to the same result.
        if (path.size() <= prefix.size() || !path.startsWith(prefix))
            continue;
        qsizetype rest = prefix.size();
        while (rest < path.size() && path.at(rest) == QLatin1Char('/'))
            ++rest;
        return prefix + QLatin1Char('/') + path.mid(rest);
    }
    return path;
}

bool methodMatches(const QString &wanted, const QString &actual)
{
    // An empty wanted method matches any request method; otherwise the comparison ignores case.
    return wanted.isEmpty() || wanted.compare(actual, Qt::CaseInsensitive) == 0;
}

}  // namespace

QByteArray Request::header(const QByteArray &name) const
{
    // The first header whose name matches, ignoring case, wins. A missing header gives empty
    // bytes, just as an empty value would.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

Reply Reply::json(const QJsonValue &value, int status)
{
    Reply r;
    r.status = status;
    r.body = jsonBytes(value);
    return r;
}

Reply Reply::text(const QByteArray &body, const QByteArray &contentType, int status)
{
    Reply r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    return r;
}

Reply Reply::html(const QByteArray &body, int status)
{
    return text(body, "text/html; charset=utf-8", status);
}

Reply Reply::envelope(const QJsonValue &data, int code, const QString &msg)
{
    QJsonObject o{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
    // Undefined data leaves the "data" key out entirely; failure() relies on this to send only
    // code and msg.
    if (!data.isUndefined())
        o.insert(QStringLiteral("data"), data);
    return json(o);
}

Reply Reply::failure(int code, const QString &msg)
{
    return envelope(QJsonValue(QJsonValue::Undefined), code, msg);
}

Reply Reply::drop()
{
    Reply r;
    r.dropConnection = true;
    return r;
}

Reply Reply::notFound() { return text("no such path\n", "text/plain", 404); }

Reply Reply::passOn()
{
    // A 404 marked as handed on. routeAnswer then tries the next older matching route and, after
    // the last one, the fixture or a plain 404.
    Reply r = notFound();
    r.handedOn = true;
    return r;
}

// The HTTP side, living on the server thread.
class HttpEndpoint final : public QAbstractHttpServer
{
public:
    explicit HttpEndpoint(DevServer::Impl *impl) : m_impl(impl) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    // Writes the 404 straight to the socket, bypassing routing, recording and held paths.
    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        socket->write(wireBytes(Reply::notFound()));
    }

private:
    DevServer::Impl *m_impl;
};

struct DevServer::Impl {
    struct Route
    {
        QString method;  // empty: any
        QString path;
        bool prefix = false;
        Handler handler;
        bool owned = false;  // registered by a handler group: the one answer for its path
    };

    struct Fixture
    {
        QString method;
        QString path;
        Reply reply;
    };

    mutable QRecursiveMutex mutex;  // a handler's withState() may call back in
    std::vector<Route> routes;
    std::vector<Fixture> fixtures;
    QList<Request> requests;
    qint64 recordedBytes = 0;
    qint64 nextSequence = 1;
    QString adminToken;
    QVariantMap state;
    quint64 stateGeneration = 0;  // one more at each setValue() or withState()
    std::function<void(QWebSocket *)> webSocketHandler;
    DevServer::Gate gate;
    // Paths whose replies wait for releaseReplies(), and the sends that wait, in their order.
    QSet<QString> heldPaths;
    QHash<QString, QList<std::function<void()>>> heldSends;
    quint16 port = 0;
    int installing = 0;  // inside installGroup(): new routes are owned

    // Adds a route; a group's route whose method and path another group already owns is a
    // fault of the stand-in (one of the two would never answer), so it stops the start. Locked.
    void addRoute(Route route)
    {
        // A route is owned only while some installGroup call is running; routes added at any other
        // time can shadow or repeat freely.
        route.owned = installing > 0;
        if (route.owned) {
            for (const Route &r : routes) {
                // Two owned routes clash when they have the same path and the same prefix kind and
                // their methods overlap. An empty method overlaps with every method, so "*"
                // conflicts with "GET".
                if (r.owned && r.prefix == route.prefix && r.path == route.path &&
                    (r.method.isEmpty() || route.method.isEmpty() ||
                     r.method.compare(route.method, Qt::CaseInsensitive) == 0)) {
                    const QString what = QStringLiteral("%1 %2%3").arg(
                        route.method.isEmpty() ? QStringLiteral("*") : route.method, route.path,
                        route.prefix ? QStringLiteral("…") : QString());
                    qCCritical(lcStandIn).noquote() << "route registered twice:" << what;
                    // The exception leaves installGroup, whose Phase still lowers the counter;
                    // thrown from the constructor's group, it stops the DevServer being built.
                    throw std::logic_error("devserver: route registered twice: " +
                                           what.toStdString());
                }
            }
        }
        routes.push_back(std::move(route));
    }

    QThread *thread = nullptr;
    QObject *context = nullptr;        // lives on the server thread
    HttpEndpoint *endpoint = nullptr;  // created and destroyed on the server thread

    // What a recorded request holds in memory, near enough: its texts (two bytes a character),
    // its headers, its body and the JSON read from it (counted as large again as the body).
    static qint64 footprint(const Request &r)
    {
        // For example, GET "/a" with raw path "/a" and no query counts 2*(3+2+2+0) = 14 bytes
        // before its headers and body.
        qint64 bytes = 2 * (r.method.size() + r.path.size() + r.rawPath.size() +
                            r.query.query(QUrl::FullyEncoded).size());
        for (const auto &[name, value] : r.headers)
            bytes += name.size() + value.size();
        bytes += r.body.size();
        if (!r.json.isUndefined())
            bytes += r.body.size();
        return bytes;
    }

    // Keeps `request` in the recording, dropping the oldest beyond the bounds: whole requests
    // are counted, so that long paths or many headers cannot grow it without end either.
    // Locked.
    void record(Request request)
    {
        // The body is cut to the bound and its parsed JSON discarded, so the recording never keeps
        // JSON describing more than the kept bytes.
        if (request.body.size() > kMaxRecordedBodyBytes) {
            request.body.truncate(kMaxRecordedBodyBytes);
            request.json = QJsonValue(QJsonValue::Undefined);
        }
        recordedBytes += footprint(request);
        requests.append(std::move(request));
        // The oldest requests go until both the count bound and the byte bound hold, or nothing is
        // left.
        while (!requests.isEmpty() &&
               (requests.size() > kMaxRecordedRequests || recordedBytes > kMaxRecordedBytes)) {
            recordedBytes -= footprint(requests.first());
            requests.removeFirst();
        }
    }

    // The route's answer, turned hostile when the hostile mode is on (never on the admin
    // routes, which tests and the demo drive the stand-in with).
    Reply answer(const Request &request)
    {
        Reply normal = routeAnswer(request);
        if (DevServer::isAdminPath(request.path))
            return normal;
        quint64 seed = 0;
        int stallMs = 0;
        qint64 n = 0;
        {
            QMutexLocker lock(&mutex);
            seed = state.value(QStringLiteral("hostile/seed")).toULongLong();
            // A seed of 0, or no seed at all, means the hostile mode is off and the route's answer
            // goes out as it is.
            if (seed == 0)
                return normal;
            stallMs = state.value(QStringLiteral("hostile/stallMs")).toInt();
            // Counts requests per path inside the state itself, without raising stateGeneration,
            // so the nth request to a path always draws from the same seed, path and n.
            const QString countKey = QStringLiteral("hostile/n") + request.path;
            n = state.value(countKey).toLongLong();
            state.insert(countKey, n + 1);
        }
        const std::optional<hostile::Kind> kind = hostile::kindFor(seed, request.path, n);
        if (!kind)
            return normal;
        qCInfo(lcStandIn).noquote() << "hostile:" << request.path << hostile::name(*kind);
        return hostile::apply(*kind, normal, hostile::mix(seed, request.path, n) >> 16, stallMs);
    }

    Reply routeAnswer(const Request &request)
    {
        if (DevServer::isAdminPath(request.path)) {
            QString token;
            {
                QMutexLocker lock(&mutex);
                token = adminToken;
            }
            // An empty token refuses every admin request. Otherwise the header must equal "Bearer
            // " plus the token byte for byte.
            if (token.isEmpty() || request.header("Authorization") != "Bearer " + token.toLatin1())
                return Reply::text("an admin route needs \"Authorization: Bearer <token>\"\n",
                                   "text/plain", 401);
        }
        // Every matching route, newest first: a route may hand the request on to the next.
        QList<Route> matching;
        std::optional<Reply> fixed;
        // The gate is copied under the lock and only for non-admin paths, so a setGate during a
        // request does not affect that request.
        DevServer::Gate check;
        {
            QMutexLocker lock(&mutex);
            if (!DevServer::isAdminPath(request.path))
                check = gate;
            // Walking backwards puts the newest routes first. Matches are copied, so handlers run
            // unlocked and may add or remove routes themselves.
            for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
                if (!methodMatches(it->method, request.method))
                    continue;
                if (it->prefix ? request.path.startsWith(it->path) : request.path == it->path)
                    matching.append(*it);
            }
            // Fixtures match exact paths only, never prefixes, and the newest fixture for a path
            // wins.
            for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
                if (methodMatches(it->method, request.method) && it->path == request.path) {
                    fixed = it->reply;
                    break;
                }
            }
        }
        // The gate stands in front of the stand-in's own answers (its groups' routes and its
        // fixtures); a route a test installs itself is that test's whole answer.
        const auto refused = [&]() -> std::optional<Reply> {
            if (!check)
                return std::nullopt;
            std::optional<Reply> r = check(request);
            // Cleared after its first use, so a request passing several owned routes and then a
            // fixture is put to the gate once.
            check = nullptr;
            return r;
        };
        // Routes a test added itself are not owned and skip the gate entirely.
        for (const Route &route : matching) {
            if (route.owned) {
                if (std::optional<Reply> r = refused())
                    return *r;
            }
            try {
                // A handler's exception becomes a 500 carrying its message instead of unwinding
                // into the server thread.
                Reply reply = route.handler(request);
                if (!reply.handedOn)
                    return reply;
            } catch (const std::exception &e) {
                return Reply::text(QByteArray("handler failed: ") + e.what(), "text/plain", 500);
            } catch (...) {
                return Reply::text("handler failed\n", "text/plain", 500);
            }
        }
        // A fixture answers only when no route matched or every matching route handed the request
        // on.
        if (fixed) {
            if (std::optional<Reply> r = refused())
                return *r;
            return *fixed;
        }
        return Reply::notFound();
    }

    void onWebSocket()
    {
        while (endpoint && endpoint->hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> socket = endpoint->nextPendingWebSocketConnection();
            // The connection under it stays the server's: it is found by the client's address.
            bool checked = false;
            for (QTcpSocket *connection : endpoint->findChildren<QTcpSocket *>()) {
                // Port and address together pick the one TCP connection under this WebSocket among
                // the endpoint's children.
                if (connection->peerPort() == socket->peerPort() &&
                    connection->peerAddress() == socket->peerAddress()) {
                    closeOnUnmaskedFrames(socket.get(), connection);
                    checked = true;
                    break;
                }
            }
            if (!checked)
                qCWarning(lcStandIn) << "no connection found under a WebSocket: its frames go "
                                        "unchecked for masks";
            std::function<void(QWebSocket *)> handler;
            {
                QMutexLocker lock(&mutex);
                handler = webSocketHandler;
            }
            // Ownership passes to the handler through release. With no handler, the socket is
            // closed and then deleted by the unique_ptr.
            if (handler)
                handler(socket.release());
            else
                socket->close();
        }
    }
};

bool HttpEndpoint::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // A WebSocket upgrade: Qt hands the connection to the WebSocket handler once we call the
    // request handled, and the handshake answer is its own; nothing may be written here.
    for (const auto &[name, value] : request.headers()) {
        // Upgrade requests are neither recorded nor answered here.
        if (name.compare("Upgrade", Qt::CaseInsensitive) == 0 &&
            value.compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
    }
    Request r;
    r.method = methodName(request.method());
    // rawPath is kept fully decoded; path is its canonical form, which routes, fixtures and held
    // paths are compared against.
    r.rawPath = request.url().path(QUrl::FullyDecoded);
    r.path = canonicalPath(r.rawPath);
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    // A body that is not valid JSON leaves json undefined; footprint() and handlers can tell it
    // apart from an empty object that way.
    if (error.error == QJsonParseError::NoError)
        r.json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    else
        r.json = QJsonValue(QJsonValue::Undefined);
    {
        QMutexLocker lock(&m_impl->mutex);
        // Sequence numbers start at 1 and count every non-upgrade request, including ones later
        // dropped from the recording.
        r.sequence = m_impl->nextSequence++;
    }
    const Reply reply = m_impl->answer(r);
    // Recorded once its handler has run: whoever sees the request in the recording sees what
    // the handler made of it too (the stand-in's state), not a moment before.
    {
        QMutexLocker lock(&m_impl->mutex);
        m_impl->record(r);
    }
    // The connection may close before a delayed or held send runs; the guard turns that send into
    // nothing.
    QPointer<QTcpSocket> guard(socket);
    std::function<void()> deliver;
    if (reply.dropConnection) {
        deliver = [guard] {
            if (guard)
                guard->abort();
        };
    } else {
        deliver = [guard, bytes = wireBytes(reply)] {
            // Bytes are written only to a connection that is still connected; a closed one
            // silently gets nothing.
            if (guard && guard->state() == QAbstractSocket::ConnectedState)
                guard->write(bytes);
        };
    }
    // A drop comes after the handler ran, so a test sees the request recorded.
    auto send = [guard, deliver, delayMs = reply.delayMs, queued = reply.dropConnection] {
        if (!guard)
            return;
        // A delay applies to drops as well as to normal replies. Without a delay, a drop is queued
        // while a normal reply is written at once.
        if (delayMs > 0)
            QTimer::singleShot(delayMs, guard.data(), deliver);
        else if (queued)
            QMetaObject::invokeMethod(guard.data(), deliver, Qt::QueuedConnection);
        else
            deliver();
    };
    {
        QMutexLocker lock(&m_impl->mutex);
        // A held path keeps the whole send, so releaseReplies later delivers replies in arrival
        // order with their own delays and drops.
        if (m_impl->heldPaths.contains(r.path)) {
            m_impl->heldSends[r.path].append(send);
            return true;
        }
    }
    send();
    return true;
}

DevServer::DevServer(bool installGroups, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    // 16 random bytes, hex-encoded into a 32-character token that admin requests must present.
    QByteArray random(16, Qt::Uninitialized);
    for (char &c : random)
        c = char(QRandomGenerator::system()->bounded(256));
    d->adminToken = QString::fromLatin1(random.toHex());
    // The directory route is installed as an owned route, so a group that registers GET on the
    // directory path again throws.
    installGroup([this, installGroups](DevServer &server) {
        server.route(QStringLiteral("GET"), QLatin1String(kDirectoryPath),
                     [this](const Request &) { return Reply::json(directoryObject()); });
        if (installGroups)
            installHandlerGroups(server);
    });
}

void DevServer::installGroup(const std::function<void(DevServer &)> &install)
{
    // Counts nesting, so groups installed inside groups stay owned; the destructor lowers the
    // count even when install throws.
    struct Phase {
        Impl *d;
        explicit Phase(Impl *impl) : d(impl)
        {
            QMutexLocker lock(&d->mutex);
            ++d->installing;
        }
        ~Phase()
        {
            QMutexLocker lock(&d->mutex);
            --d->installing;
        }
    } phase(d.get());
    install(*this);
}

DevServer::~DevServer() { stop(); }

bool DevServer::start(quint16 port)
{
    if (isRunning())
        return true;
    d->thread = new QThread;
    d->thread->setObjectName(QStringLiteral("devserver"));
    // The context object is moved to the server thread, so everything invoked on it, including the
    // endpoint's creation, runs there.
    d->context = new QObject;
    d->context->moveToThread(d->thread);
    d->thread->start();

    quint16 bound = 0;
    Impl *impl = d.get();
    // Blocking: the caller waits until listening succeeded or failed, which is why bound can be
    // captured by reference. Port 0 lets the system choose a port, and serverPort reports the one
    // chosen.
    QMetaObject::invokeMethod(
        d->context,
        [impl, port, &bound] {
            auto *tcp = new QTcpServer;
            // On failure bound stays 0, and the caller then tears the thread down again through
            // stop().
            if (!tcp->listen(QHostAddress::LocalHost, port)) {
                delete tcp;
                return;
            }
            impl->endpoint = new HttpEndpoint(impl);
            impl->endpoint->bind(tcp);  // takes ownership
            QObject::connect(impl->endpoint, &QAbstractHttpServer::newWebSocketConnection,
                             impl->endpoint, [impl] { impl->onWebSocket(); });
            bound = tcp->serverPort();
        },
        Qt::BlockingQueuedConnection);

    if (bound == 0) {
        stop();
        return false;
    }
    QMutexLocker lock(&d->mutex);
    // The port is set only after success, and isRunning reads the port, so a server that is
    // starting or failed to start reports not running.
    d->port = bound;
    return true;
}

void DevServer::stop()
{
    if (!d->thread)
        return;
    Impl *impl = d.get();
    // The endpoint and context are deleted on their own thread before it quits; the thread is then
    // deleted on the caller's thread.
    if (d->thread->isRunning()) {
        QMetaObject::invokeMethod(
            d->context,
            [impl] {
                delete impl->endpoint;
                impl->endpoint = nullptr;
                delete impl->context;
                impl->context = nullptr;
            },
            Qt::BlockingQueuedConnection);
        d->thread->quit();
        d->thread->wait();
    }
    delete d->thread;
    d->thread = nullptr;
    QMutexLocker lock(&d->mutex);
    d->heldSends.clear();  // their connections are gone
    d->port = 0;
}

bool DevServer::isRunning() const
{
    QMutexLocker lock(&d->mutex);
    return d->port != 0;
}

quint16 DevServer::port() const
{
    QMutexLocker lock(&d->mutex);
    return d->port;
}

QString DevServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QJsonObject DevServer::directoryObject() const
{
    return QJsonObject{{QStringLiteral("server.url"), serverUrl()},
                       {QStringLiteral("img.host"), imageUrl()},
                       {QStringLiteral("file.upload.img"), uploadUrl()},
                       {QStringLiteral("wap.host"), wapUrl()}};
}

QString DevServer::path(char marker, const QString &p)
{
    // An unknown marker adds no prefix, so the path is only canonicalized.
    const char *prefix = "";
    switch (marker) {
    case '~': prefix = kMainPrefix; break;
    case '@': prefix = kWapPrefix; break;
    case '$': prefix = kImagePrefix; break;
    case '^': prefix = kUploadPrefix; break;
    case '#': prefix = kTeachPrefix; break;
    case '*': prefix = kCmsPrefix; break;
    default: break;
    }
    return canonicalPath(QLatin1String(prefix) + p);
}

void DevServer::route(const QString &method, const QString &path, Handler handler)
{
    QMutexLocker lock(&d->mutex);
    // Routes are stored canonical, so they compare directly with each request's canonical path.
    d->addRoute(Impl::Route{method, canonicalPath(path), false, std::move(handler)});
}

void DevServer::routePrefix(const QString &method, const QString &prefix, Handler handler)
{
    QMutexLocker lock(&d->mutex);
    d->addRoute(Impl::Route{method, canonicalPath(prefix), true, std::move(handler)});
}

void DevServer::removeRoutes(const QString &path)
{
    QMutexLocker lock(&d->mutex);
    const QString wanted = canonicalPath(path);
    // Removes every route at exactly this path, whether prefix or not, of any method, and owned
    // ones too.
    std::erase_if(d->routes, [&](const Impl::Route &r) { return r.path == wanted; });
}

int DevServer::loadFixtures(const QString &dir, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return -1;
    };
    // All or nothing: entries are gathered first and added only if every file reads, so a failure
    // adds no fixtures.
    if (!QFileInfo(dir).isDir())
        return fail(QStringLiteral("not a folder: %1").arg(dir));
    std::vector<Impl::Fixture> loaded;
    const QDate today = QDate::currentDate();
    QStringList files;
    QDirIterator it(dir, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Files load in sorted path order. Since the newest fixture wins, a later file overrides an
    // earlier one's fixture for the same method and path.
    files.sort();
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(file));
        QJsonParseError pe{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
        if (pe.error != QJsonParseError::NoError)
            return fail(QStringLiteral("%1: %2").arg(file, pe.errorString()));
        // A file holds either an array of fixtures or one object. A non-object entry reads as an
        // empty object, has no path and fails the load.
        const QJsonArray entries = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
        for (const QJsonValue &v : entries) {
            const QJsonObject o = v.toObject();
            const QString path = canonicalPath(o.value(QStringLiteral("path")).toString());
            if (path.isEmpty())
                return fail(QStringLiteral("%1: a fixture without \"path\"").arg(file));
            Reply reply;
            // The status defaults to 200; delayMs defaults to 0 and drop to false below.
            reply.status = o.value(QStringLiteral("status")).toInt(200);
            // Demo dates are written relative to today (DemoDates.h).
            if (o.contains(QStringLiteral("bodyText"))) {
                reply.body = resolveDemoDates(o.value(QStringLiteral("bodyText")).toString(), today)
                                 .toUtf8();
                reply.contentType = "text/plain; charset=utf-8";
            } else {
                reply.body = jsonBytes(resolveDemoDates(o.value(QStringLiteral("body")), today));
            }
            if (o.contains(QStringLiteral("contentType")))
                reply.contentType = o.value(QStringLiteral("contentType")).toString().toUtf8();
            const QJsonObject headers = o.value(QStringLiteral("headers")).toObject();
            for (auto h = headers.begin(); h != headers.end(); ++h)
                reply.headers.append({h.key().toUtf8(), h.value().toString().toUtf8()});
            reply.delayMs = o.value(QStringLiteral("delayMs")).toInt(0);
            reply.dropConnection = o.value(QStringLiteral("drop")).toBool(false);
            loaded.push_back(Impl::Fixture{o.value(QStringLiteral("method")).toString(), path,
                                           std::move(reply)});
        }
    }
    QMutexLocker lock(&d->mutex);
    for (auto &f : loaded)
        d->fixtures.push_back(std::move(f));
    // The count of fixtures added by this call, not the total held.
    return int(loaded.size());
}

void DevServer::addFixture(const QString &method, const QString &path, const Reply &reply)
{
    QMutexLocker lock(&d->mutex);
    d->fixtures.push_back(Impl::Fixture{method, canonicalPath(path), reply});
}

std::optional<Reply> DevServer::fixtureReply(const QString &method, const QString &p) const
{
    const QString path = canonicalPath(p);
    QMutexLocker lock(&d->mutex);
    // The same newest-first, exact-path rule routeAnswer uses, but without routes, gate or hostile
    // mode.
    for (auto it = d->fixtures.rbegin(); it != d->fixtures.rend(); ++it) {
        if (methodMatches(it->method, method) && it->path == path)
            return it->reply;
    }
    return std::nullopt;
}

void DevServer::clearFixtures()
{
    QMutexLocker lock(&d->mutex);
    d->fixtures.clear();
}

QList<Request> DevServer::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

QList<Request> DevServer::requestsTo(const QString &p) const
{
    const QString path = canonicalPath(p);
    QMutexLocker lock(&d->mutex);
    QList<Request> out;
    for (const Request &r : d->requests) {
        // Only exact canonical matches are returned, in recorded order.
        if (r.path == path)
            out.append(r);
    }
    return out;
}

int DevServer::requestCount() const
{
    QMutexLocker lock(&d->mutex);
    return int(d->requests.size());
}

qint64 DevServer::recordedBytes() const
{
    QMutexLocker lock(&d->mutex);
    return d->recordedBytes;
}

void DevServer::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    d->requests.clear();
    d->recordedBytes = 0;
}

bool DevServer::isAdminPath(const QString &path)
{
    // "/im/demo/…" is the relay's seed (the demo teacher's conversations, the robots), which the
    // relay reads itself: over HTTP it is for whoever runs the stand-in.
    return path.startsWith(QLatin1String("/admin/")) ||
           path.startsWith(QLatin1String("/im/admin/")) ||
           path.startsWith(QLatin1String("/im/demo/"));
}

QString DevServer::adminToken() const
{
    QMutexLocker lock(&d->mutex);
    return d->adminToken;
}

void DevServer::setAdminToken(const QString &token)
{
    QMutexLocker lock(&d->mutex);
    d->adminToken = token;
}

std::optional<Request> DevServer::waitForRequest(const QString &p, int timeoutMs) const
{
    const QString path = canonicalPath(p);
    // Returns the oldest recorded request for the path, even one recorded before this call; an
    // empty path takes any request.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        {
            QMutexLocker lock(&d->mutex);
            for (const Request &r : d->requests) {
                if (path.isEmpty() || r.path == path)
                    return r;
            }
        }
        if (deadline.hasExpired())
            return std::nullopt;
        // Runs the calling thread's events between checks, so a client on that same thread can
        // keep sending while this waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

QVariant DevServer::value(const QString &key) const
{
    QMutexLocker lock(&d->mutex);
    return d->state.value(key);
}

void DevServer::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&d->mutex);
    d->state.insert(key, value);
    ++d->stateGeneration;
}

void DevServer::withState(const std::function<void(QVariantMap &)> &fn)
{
    QMutexLocker lock(&d->mutex);
    // Raised before fn runs, so a call counts as a change even when fn changes nothing.
    ++d->stateGeneration;
    fn(d->state);
}

quint64 DevServer::stateGeneration() const
{
    QMutexLocker lock(&d->mutex);
    return d->stateGeneration;
}

void DevServer::setWebSocketHandler(std::function<void(QWebSocket *)> handler)
{
    QMutexLocker lock(&d->mutex);
    d->webSocketHandler = std::move(handler);
}

void DevServer::setGate(Gate gate)
{
    QMutexLocker lock(&d->mutex);
    d->gate = std::move(gate);
}

void DevServer::holdReplies(const QString &path)
{
    QMutexLocker lock(&d->mutex);
    d->heldPaths.insert(canonicalPath(path));
}

void DevServer::releaseReplies(const QString &path)
{
    const QString canonical = canonicalPath(path);
    QList<std::function<void()>> sends;
    {
        QMutexLocker lock(&d->mutex);
        d->heldPaths.remove(canonical);
        // take() empties the path's queue. The sends then run on the server thread, where the
        // connections live, in the order they arrived.
        sends = d->heldSends.take(canonical);
    }
    post([sends] {
        for (const auto &send : sends)
            send();
    });
}

void DevServer::post(std::function<void()> fn)
{
    // Before start() or after stop() there is no context, and the function is silently dropped.
    if (d->context)
        QMetaObject::invokeMethod(d->context, std::move(fn), Qt::QueuedConnection);
}

QThread *DevServer::serverThread() const { return d->thread; }

}  // namespace devserver
