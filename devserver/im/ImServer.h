#pragma once

// A loopback HTTP server that carries the instant-messaging relay alone: the WebSocket at
// "/im", the attachment routes and the admin routes. It runs on a thread of its own and
// listens on an ephemeral port of 127.0.0.1.

#include "devserver/im/ImRelay.h"

#include <QUrl>
#include <memory>

class QThread;

namespace devserver {

class ImHttpServer;

class ImServer final
{
public:
    ImServer();
    ~ImServer();
    ImServer(const ImServer &) = delete;
    ImServer &operator=(const ImServer &) = delete;

    // Starts listening; answers false when no port could be had.
    bool start();
    void stop();

    quint16 port() const { return m_port; }
    // "ws://127.0.0.1:<port>/im": what the client's "im/server" setting takes.
    QUrl webSocketUrl() const;
    QUrl httpUrl(const QString &path) const;

    ImRelay &relay() { return *m_relay; }

private:
    QThread *m_thread = nullptr;
    ImRelay *m_relay = nullptr;
    ImHttpServer *m_server = nullptr;
    quint16 m_port = 0;
};

}  // namespace devserver
