#include "devserver/ClientFrameCheck.h"

#include "devserver/DevServer.h"

#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QWebSocket>

#include <sys/ioctl.h>
#include <sys/socket.h>

namespace devserver {

namespace {

// Follows the frames of one client's byte stream from header to header. Payloads are not kept:
// only where the next header starts matters.
class FrameHeaders
{
public:
    // Reads `count` more bytes of the stream; answers how many come before the header of the
    // first frame that is not masked (`count` when there is none).
    qint64 read(const char *bytes, qint64 count)
    {
        qint64 i = 0;
        while (i < count) {
            if (m_skip > 0) {
                const quint64 step = std::min<quint64>(m_skip, quint64(count - i));
                m_skip -= step;
                i += qint64(step);
                continue;
            }
            if (m_have == 0)
                m_headerStart = i;
            m_header[m_have++] = quint8(bytes[i++]);
            if (m_have < 2)
                continue;
            if (!(m_header[1] & 0x80))
                return std::max<qint64>(0, m_headerStart);
            const int length7 = m_header[1] & 0x7f;
            const int extended = length7 == 126 ? 2 : length7 == 127 ? 8 : 0;
            if (m_have < 2 + extended)
                continue;
            quint64 length = quint64(length7);
            if (extended > 0) {
                length = 0;
                for (int k = 0; k < extended; ++k)
                    length = (length << 8) | m_header[2 + k];
            }
            // The masking key, then the payload.
            m_skip = 4 + length;
            m_have = 0;
        }
        // A header still being read began in this part, or before it.
        m_headerStart -= count;
        return count;
    }

private:
    quint8 m_header[10] = {};
    int m_have = 0;
    qint64 m_headerStart = 0;  // where the header being read began, in the current part
    quint64 m_skip = 0;        // bytes of the current frame still to come after its header
};

// The connection reads the network when its read notifier goes off, and only then: the check
// looks at what waits there first (without taking it) and lets the connection take in no more
// than it has looked at, through the connection's own bound on what it buffers.
class ClientFrameCheck final : public QObject
{
public:
    ClientFrameCheck(QWebSocket *socket, QTcpSocket *connection, QSocketNotifier *notifier)
        : QObject(connection), m_socket(socket), m_connection(connection),
          m_descriptor(connection->socketDescriptor())
    {
        notifier->installEventFilter(this);
        // What the handshake's reading left in the connection's buffer comes first.
        const qint64 buffered = connection->bytesAvailable();
        const QByteArray bytes = connection->peek(buffered);
        if (m_headers.read(bytes.constData(), bytes.size()) < bytes.size()) {
            connection->read(buffered);
            fault();
            return;
        }
        bound(0);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::SockAct || !m_connection)
            return QObject::eventFilter(watched, event);
        if (m_faulted) {
            drain();
            return true;
        }
        int waiting = 0;
        if (::ioctl(int(m_descriptor), FIONREAD, &waiting) != 0 || waiting <= 0) {
            // Nothing to look at: the end of the stream, or bytes on their way. Only the end
            // is let through (the connection notices it by reading nothing).
            char probe = 0;
            const auto got = ::recv(int(m_descriptor), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            if (got > 0)
                waiting = 1;
            else if (got < 0)
                return true;
            else
                return QObject::eventFilter(watched, event);
        }
        QByteArray bytes(waiting, Qt::Uninitialized);
        const auto seen = ::recv(int(m_descriptor), bytes.data(), size_t(waiting),
                                 MSG_PEEK | MSG_DONTWAIT);
        if (seen <= 0)
            return true;
        const qint64 good = m_headers.read(bytes.constData(), qint64(seen));
        if (good < seen) {
            // The bytes before the unmasked frame go in; the rest is dropped.
            bound(good);
            m_faulted = true;
            if (good == 0) {
                fault();
                drain();
                return true;
            }
            QMetaObject::invokeMethod(this, [this] { fault(); }, Qt::QueuedConnection);
            return QObject::eventFilter(watched, event);
        }
        bound(good);
        return QObject::eventFilter(watched, event);
    }

private:
    // The connection may take in `more` bytes beyond what it holds now (a bound of 0 would be
    // none, so it holds at least one more than it has).
    void bound(qint64 more)
    {
        m_connection->setReadBufferSize(std::max<qint64>(1, m_connection->bytesAvailable() + more));
    }

    void drain()
    {
        char sink[4096];
        while (::recv(int(m_descriptor), sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
    }

    void fault()
    {
        m_faulted = true;
        qCInfo(lcStandIn) << "a client frame came unmasked: closing with 1002";
        if (!m_socket)
            return;
        QObject::disconnect(m_socket, &QWebSocket::textMessageReceived, nullptr, nullptr);
        QObject::disconnect(m_socket, &QWebSocket::binaryMessageReceived, nullptr, nullptr);
        m_socket->close(QWebSocketProtocol::CloseCodeProtocolError,
                        QStringLiteral("client frames must be masked"));
    }

    QPointer<QWebSocket> m_socket;
    QPointer<QTcpSocket> m_connection;
    qintptr m_descriptor;
    FrameHeaders m_headers;
    bool m_faulted = false;
};

}  // namespace

void closeOnUnmaskedFrames(QWebSocket *socket, QTcpSocket *connection)
{
    if (!socket || !connection)
        return;
    for (QSocketNotifier *notifier : connection->findChildren<QSocketNotifier *>()) {
        if (notifier->type() == QSocketNotifier::Read &&
            notifier->socket() == connection->socketDescriptor()) {
            new ClientFrameCheck(socket, connection, notifier);
            return;
        }
    }
    qCWarning(lcStandIn) << "no read notifier under a WebSocket's connection: its frames go "
                            "unchecked for masks";
}

}  // namespace devserver
