/*
 * Keeps one client per root folder through a named local socket. forwardToRunning first tries to
 * connect to the socket named after the root. If a listener answers within the timeout, it writes
 * the message as one compact JSON line and returns true. Otherwise this process becomes the
 * listener; it retries once after removing a leftover socket. For each connection it reads
 * newline-ended lines and emits received for each line that parses as a JSON object.
 */
#include "platform/services/SingleInstance.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

namespace platform {

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName()
{
    const QByteArray root = AppPaths::root().toUtf8();
    // The name is a fixed prefix plus the first 16 hex digits of the SHA-1 of the root path, so
    // the same root always gives the same name.
    return QStringLiteral("kwteacher-")
           + QString::fromLatin1(QCryptographicHash::hash(root, QCryptographicHash::Sha1)
                                     .toHex()
                                     .left(16));
}

bool SingleInstance::forwardToRunning(const QVariantMap &message, int timeoutMs)
{
    {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(timeoutMs)) {
            socket.write(QJsonDocument(QJsonObject::fromVariantMap(message))
                             .toJson(QJsonDocument::Compact)
                         + '\n');
            // true is returned once connected, even if the write did not finish within the
            // timeout.
            socket.waitForBytesWritten(timeoutMs);
            socket.disconnectFromServer();
            return true;
        }
    }
    m_server = new QLocalServer(this);
    // UserAccessOption limits connections to processes of the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName())) {
        // A socket left behind by a client that crashed.
        QLocalServer::removeServer(serverName());
        if (!m_server->listen(serverName()))
            qCWarning(lcApp) << "single instance: cannot listen:" << m_server->errorString();
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // Each accepted socket deletes itself when the peer disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    // A line is read at most 64 KiB at a time; the pieces of a longer line will
                    // not parse as an object and are dropped.
                    const QByteArray line = socket->readLine(64 * 1024).trimmed();
                    const QJsonDocument doc = QJsonDocument::fromJson(line);
                    // Invalid JSON and non-object values are ignored without a warning.
                    if (doc.isObject())
                        emit received(doc.object().toVariantMap());
                }
            });
        }
    });
    return false;
}

// false before forwardToRunning has run, after it forwarded the message, or when listening failed.
bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

}  // namespace platform
