/*
 * Runs the relay's HTTP server on a thread of its own. start creates the thread and moves a new
 * ImRelay onto it. Then, blocking until done, it builds the server and its loopback listener on
 * that thread, so requests and the relay's work run there. stop tears them down the same blocking
 * way before ending the thread, and the URL helpers build addresses from the port that start
 * obtained.
 */
#include "devserver/im/ImServer.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QMetaObject>
#include <QTcpServer>
#include <QThread>

namespace devserver {

// Routes by path: a WebSocket upgrade at "/im" is left to Qt, relay paths go to ImRelay::handle,
// and anything else ends in missingHandler's 404.
class ImHttpServer final : public QAbstractHttpServer
{
public:
    explicit ImHttpServer(ImRelay *relay) : m_relay(relay) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // Qt hands a WebSocket upgrade over only when the request counts as handled.
        if (request.url().path() == QLatin1String("/im") &&
            request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
        // Returning false here is what sends the request on to missingHandler.
        if (!ImRelay::isRelayPath(request.url().path()))
            return false;
        // This runs on the server's thread, which is also the relay's thread, so handle needs no
        // cross-thread call.
        QHttpServerResponse response = m_relay->handle(request);
        auto responder = makeResponder(request, socket);
        responder.write(response.data(), response.mimeType(), response.statusCode());
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    ImRelay *m_relay;
};

ImServer::ImServer() = default;

ImServer::~ImServer()
{
    stop();
}

bool ImServer::start()
{
    // A second start leaves the running thread alone and only reports whether the first one got a
    // port; after a failed listen this stays false until stop.
    if (m_thread)
        return m_port != 0;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("im-relay"));
    m_thread->start();
    m_relay = new ImRelay;
    m_relay->moveToThread(m_thread);
    // The lambda runs on the relay's thread, so the server and the QTcpServer belong to that
    // thread; the blocking connection makes start wait, so m_port is read below only after the
    // lambda has set it.
    QMetaObject::invokeMethod(
        m_relay,
        [this] {
            m_server = new ImHttpServer(m_relay);
            m_relay->attach(m_server);
            auto *tcp = new QTcpServer(m_server);
            // Port 0 asks the system for any free port; if listening fails, m_port stays 0 and
            // start returns false.
            if (tcp->listen(QHostAddress::LocalHost, 0)) {
                m_server->bind(tcp);
                m_port = tcp->serverPort();
            }
        },
        Qt::BlockingQueuedConnection);
    return m_port != 0;
}

void ImServer::stop()
{
    if (!m_thread)
        return;
    // The server is deleted on the thread that owns it, and stop waits for that before ending the
    // thread.
    QMetaObject::invokeMethod(
        m_relay,
        [this] {
            delete m_server;
            m_server = nullptr;
            m_relay->deleteLater();  // goes with the thread's end
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_relay = nullptr;
    // A zero port marks the server as stopped, and a null m_thread lets start run again.
    m_port = 0;
}

QUrl ImServer::webSocketUrl() const
{
    // Before start, or after stop, this still builds a URL, with port 0.
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/im").arg(m_port));
}

QUrl ImServer::httpUrl(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

}  // namespace devserver
