// Wires the instant-messaging relay into the stand-in: the WebSocket upgrades at "/im", the
// attachment routes "/im/files" and the admin routes "/im/admin/…".

#include "devserver/DevServer.h"
#include "devserver/im/ImRelay.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QWebSocket>
#include <memory>

namespace devserver {

namespace {

QMutex g_relaysMutex;
QHash<const DevServer *, std::shared_ptr<ImRelay>> g_relays;

ImRelay::HttpReply relayHttp(ImRelay &relay, const Request &request)
{
    ImRelay::HttpRequest r;
    r.method = request.method.toLatin1();
    QUrl url;
    url.setPath(request.path);
    url.setQuery(request.query);
    r.url = url;
    r.authorization = request.header("Authorization");
    r.host = request.header("Host");
    r.body = request.body;
    return relay.handleHttp(r);
}

// The server's relay, made the first time anyone reaches it.
std::shared_ptr<ImRelay> relayOf(const DevServer &server)
{
    QMutexLocker lock(&g_relaysMutex);
    auto it = g_relays.find(&server);
    if (it == g_relays.end()) {
        it = g_relays.insert(&server, std::make_shared<ImRelay>());
        // Gone with its server, so that a later server at the same address starts afresh.
        QObject::connect(&server, &QObject::destroyed, [key = &server] {
            QMutexLocker lock(&g_relaysMutex);
            g_relays.remove(key);
        });
    }
    return *it;
}

}  // namespace

void installImRelay(DevServer &server)
{
    // The relay another handler group has already reached (the accounts group registers the
    // teachers it adds) is the one installed: what it was told stays.
    std::weak_ptr<ImRelay> weak = relayOf(server);
    server.setWebSocketHandler([weak](QWebSocket *socket) {
        if (auto r = weak.lock())
            r->acceptSocket(socket);
        else
            socket->deleteLater();
    });
    const Handler http = [weak](const Request &request) {
        auto r = weak.lock();
        if (!r)
            return Reply::notFound();
        const ImRelay::HttpReply reply = relayHttp(*r, request);
        return Reply::text(reply.body, reply.contentType, reply.status);
    };
    server.route(QStringLiteral("POST"), QStringLiteral("/im/files"), http);
    server.routePrefix(QStringLiteral("GET"), QStringLiteral("/im/files/"), http);
    server.routePrefix(QString(), QStringLiteral("/im/admin/"), http);
}

void useDemoConversations(DevServer &server)
{
    imRelay(server).setDemoMessages([srv = &server] {
        const auto demo =
            srv->fixtureReply(QStringLiteral("GET"), QStringLiteral("/im/demo/conversations"));
        return demo ? QJsonDocument::fromJson(demo->body).array() : QJsonArray();
    });
    // The demo's robots (devserver/demo/robots.json); more come through "/im/admin/robots".
    if (const auto robots = server.fixtureReply(QStringLiteral("GET"), QStringLiteral("/im/demo/robots")))
        imRelay(server).setRobots(QJsonDocument::fromJson(robots->body).array());
}

ImRelay &imRelay(const DevServer &server) { return *relayOf(server); }

QString imWebSocketUrl(const DevServer &server)
{
    return QStringLiteral("ws://127.0.0.1:%1/im").arg(server.port());
}

}  // namespace devserver
