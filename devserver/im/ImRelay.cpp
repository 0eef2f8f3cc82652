#include "devserver/im/ImRelay.h"

#include "devserver/Hostile.h"
#include "devserver/SecretHash.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

// Refused sign-ins, refused messages and journal failures are logged under this category, so they
// can be filtered apart from the rest of the server's output.
Q_LOGGING_CATEGORY(lcImRelay, "devserver.im")

namespace devserver {

namespace {

// Largest single attachment: an upload above 20 MiB gets 413, and inline base64 data above it in
// an admin message is dropped instead of stored.
constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;
// Budget for all stored files together, checked on each upload to "/im/files"; going past 512 MiB
// answers 507.
constexpr qint64 kMaxStoredBytes = 512 * 1024 * 1024;

// The error object carried under "error" in frames and HTTP bodies: a numeric code and a readable
// description.
QJsonObject error(int code, const QString &description)
{
    return QJsonObject{{"code", code}, {"description", description}};
}

bool isValidId(const QString &id)
{
    // Message, call and receipt ids must be 1 to 64 ASCII letters, digits, '_' or '-'; an empty
    // id, or a non-string value that converts to empty, fails. Static, so the pattern is compiled
    // once.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return re.match(id).hasMatch();
}

QString newId()
{
    // Id128 yields the 32 hex digits with no braces or hyphens, so every generated id also passes
    // isValidId; used for tokens, message ids, call ids and file names.
    return QUuid::createUuid().toString(QUuid::Id128);
}

// A picture for the demo's pictures: a soft gradient with a frame, as JPEG.
QByteArray samplePicture(int width, int height)
{
    // The gradient fills the whole image, so the uninitialised RGB32 contents never show.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(0x3f, 0xc9, 0xcb));
    g.setColorAt(1, QColor(0xf3, 0x98, 0x00));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, 4));
    // A 4-pixel white frame inset 8 pixels at the top left and 9 at the bottom right.
    p.drawRect(image.rect().adjusted(8, 8, -9, -9));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Written as JPEG at quality 85 into an in-memory buffer; if no JPEG writer is available, save
    // fails and an empty array is returned.
    image.save(&buffer, "jpeg", 85);
    return bytes;
}

// A voice of `seconds` in the single-channel AMR storage format: 50 frames a second of the
// 12.2 kbit/s mode with a quiet payload.
QByteArray sampleVoice(int seconds)
{
    // After the 6-byte header each frame is one header byte plus 31 payload bytes, 32 in all: 2
    // seconds give 100 frames and 6 + 3200 = 3206 bytes.
    QByteArray amr("#!AMR\n");
    for (int i = 0; i < seconds * 50; ++i) {
        amr.append(char(0x3c));
        for (int j = 0; j < 31; ++j)
            amr.append(char((i * 7 + j * 13) % 5));
    }
    return amr;
}

// Picture dimensions in the form attachment bodies carry them, as "w" and "h".
QJsonObject sizeJson(int width, int height) { return {{"w", width}, {"h", height}}; }

QByteArray json(const QJsonObject &o)
{
    // Compact output keeps each frame and stored record on a single line, the unit that replay()
    // reads back.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray json(const QJsonArray &a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

}  // namespace

// Only the value 1 turns permissive mode on, letting unknown usernames sign in with any password;
// unset or other values leave it off, and setPermissive can change it later.
ImRelay::ImRelay() : m_permissive(qEnvironmentVariableIntValue("KW_DEVSERVER_ANY_IM_ACCOUNT") == 1)
{
    // m_clock is the monotonic time base for send allowances and runs for the relay's whole life.
    m_clock.start();
}

ImRelay::~ImRelay()
{
    // The committer and sockets live on the connections' thread, which may still be running while
    // the relay is destroyed elsewhere; then deleteLater is queued to that thread, and only a
    // finished or absent thread lets them be deleted here directly.
    QMutexLocker lock(&m_mutex);
    if (QObject *committer = m_committer.data()) {
        if (!committer->thread() || committer->thread()->isFinished())
            delete committer;
        else
            QMetaObject::invokeMethod(committer, &QObject::deleteLater, Qt::QueuedConnection);
    }
    for (QWebSocket *socket : m_sessions.keys()) {
        // Dropping every signal connection first keeps the disconnected handler, which calls
        // onClosed on this relay, from running on a relay being destroyed.
        socket->disconnect();
        // The server thread may be gone already; then nobody else can touch the socket.
        if (!socket->thread() || socket->thread()->isFinished())
            delete socket;
        else
            QMetaObject::invokeMethod(socket, &QObject::deleteLater, Qt::QueuedConnection);
    }
}

// ---------------------------------------------------------------------------------------------
// Accounts

void ImRelay::registerAccount(const QString &username, const QString &password)
{
    // Only the digest is stored, never the password; login compares digests.
    registerAccountDigest(username, secretDigest(password));
}

void ImRelay::registerAccountDigest(const QString &username, const QString &digest)
{
    QMutexLocker lock(&m_mutex);
    // Inserting over an existing name replaces its digest; a connection already signed in to that
    // account stays signed in.
    m_accounts.insert(username, digest);
}

void ImRelay::removeAccount(const QString &username)
{
    QMutexLocker lock(&m_mutex);
    m_accounts.remove(username);
    // Its connection goes too, as with a relay that restarted without the account.
    closeConnectionLocked(username, QStringLiteral("account removed"));
}

void ImRelay::revokePassword(const QString &username)
{
    QMutexLocker lock(&m_mutex);
    m_accounts.insert(username, QString());  // known, with no password that matches
    closeConnectionLocked(username, QStringLiteral("signed out"));
}

void ImRelay::closeConnectionLocked(const QString &account, const QString &reason)
{
    // Only the connection that currently holds the account is closed; an account that is not
    // online is left as it is, and its kept messages stay.
    QWebSocket *socket = m_online.value(account);
    if (!socket)
        return;
    // Signed out at once: nothing more reaches it, whenever its thread gets to the close.
    const Session session = m_sessions.value(socket);
    m_tokens.remove(session.token);
    // The socket keeps an empty session rather than none, so onClosed later finds no account to
    // undo and handleText answers its frames with "Not logged in".
    m_sessions.insert(socket, {});
    m_online.remove(account);
    endCallsOf(account);
    // Callers come from admin HTTP threads, so the close itself is queued to the socket's thread,
    // and the QPointer skips it if the socket was deleted before the queue is served.
    QPointer<QWebSocket> guard(socket);
    QMetaObject::invokeMethod(
        socket,
        [guard, reason] {
            if (guard)
                guard->close(QWebSocketProtocol::CloseCodeGoingAway, reason);
        },
        Qt::QueuedConnection);
}

void ImRelay::setMaxOfflinePerAccount(int count)
{
    QMutexLocker lock(&m_mutex);
    m_store.setMaxMessagesPerAccount(count);
}

void ImRelay::setMaxOfflineBytes(qint64 perAccount, qint64 perSender, qint64 all)
{
    QMutexLocker lock(&m_mutex);
    m_store.setMaxBytes(perAccount, perSender, all);
}

void ImRelay::setPermissive(bool permissive)
{
    QMutexLocker lock(&m_mutex);
    m_permissive = permissive;
}

// ---------------------------------------------------------------------------------------------
// Connections

void ImRelay::acceptSocket(QWebSocket *socket)
{
    if (!socket)
        return;
    // Upgrades on any other path are refused with a policy-violation close and scheduled for
    // deletion, since the relay keeps no hold on them.
    if (socket->requestUrl().path() != QLatin1String("/im")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("not here"));
        socket->deleteLater();
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        // An empty session marks the socket as connected but not signed in; login fills it.
        m_sessions.insert(socket, {});
        // Created once, under the lock, so two first connections arriving together still make only
        // one committer for turns and commits.
        if (!m_committer)
            m_committer = new QObject;  // on the connections' thread
    }
    // Refused before it is read whole: one huge frame would hold the server thread, HTTP and
    // every other connection with it.
    socket->setMaxAllowedIncomingFrameSize(quint64(kMaxFrameBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxFrameBytes));
    // Every frame goes out whole, however long: a text split over frames may split a character
    // between them, and Qt's WebSocket (6.4) at the client's end then closes the connection
    // (1007); the next sign-in sends the same kept message again, and the teacher never gets
    // past it.
    socket->setOutgoingFrameSize(QWebSocket::maxOutgoingFrameSize());
    // Both connections use the socket as context object, so they are dropped with it and never
    // fire for a deleted socket.
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [this, socket](const QString &text) { onText(socket, text); });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, socket] {
        // onClosed runs while the pointer is still valid as a key; deletion waits for the event
        // loop.
        onClosed(socket);
        socket->deleteLater();
    });
}

void ImRelay::onClosed(QWebSocket *socket)
{
    // Everything keyed by this socket goes: frames held back in hostile mode, frames waiting for a
    // turn, and its session.
    QMutexLocker lock(&m_mutex);
    m_held.remove(socket);
    m_waiting.remove(socket);
    const Session session = m_sessions.take(socket);
    // A socket that never signed in, or was signed out by logout, a second sign-in or
    // closeConnectionLocked, has an empty session and nothing more to undo.
    if (session.account.isEmpty())
        return;
    m_tokens.remove(session.token);
    // The account may already belong to a newer connection that signed in elsewhere; then it stays
    // online and its calls go on.
    if (m_online.value(session.account) == socket) {
        m_online.remove(session.account);
        endCallsOf(session.account);
        // An allowance that is whole again needs no entry.
        const auto allowance = m_allowances.constFind(session.account);
        // Example: an entry left at 0.5 messages 2000 ms ago now holds 0.5 + 2 × kSendsPerSecond;
        // once that reaches kSendBurst the entry is erased, and withinRateLocked would recreate it
        // full anyway.
        if (allowance != m_allowances.cend() &&
            allowance->messages + double(m_clock.elapsed() - allowance->at) * kSendsPerSecond / 1000.0 >=
                kSendBurst)
            m_allowances.erase(allowance);
    }
}

void ImRelay::write(QWebSocket *socket, const QJsonObject &frame)
{
    // The "op" is passed so hostile mode can treat message frames apart; a null socket, as for an
    // account not online, is ignored.
    if (socket)
        writeText(socket, frame.value("op").toString(), QString::fromUtf8(json(frame)));
}

void ImRelay::writeTo(const QString &account, const QJsonObject &frame)
{
    // socketOf gives null for an offline account, which write ignores, so writing to someone
    // offline does nothing.
    write(socketOf(account), frame);
}

void ImRelay::writeText(QWebSocket *socket, const QString &op, const QString &text)
{
    if (!socket)
        return;
    // By default the frame goes out once, unchanged; the list is copied into the lambda, so later
    // changes to hostile mode do not affect a frame already on its way.
    QList<Outgoing> out{{text, {}}};
    bool hold = false;
    {
        // m_mutex is taken here while most callers already hold it, so it is entered again rather
        // than first.
        QMutexLocker lock(&m_mutex);
        // Seed 0 leaves hostile mode off; any other seed routes each frame through hostileFrames.
        if (m_hostileSeed != 0)
            out = hostileFrames(op, text, &hold);
    }
    // Admin calls come from other threads; the socket is written on its own.
    QPointer<QWebSocket> guard(socket);
    auto sendAll = [this, guard, out, hold] {
        if (!guard)
            return;
        if (hold) {
            // Out of order: this frame goes after the next one, or a little later.
            {
                QMutexLocker lock(&m_mutex);
                // Held frames pile up per socket; whichever comes first, the next sendAll or the
                // 300 ms timer, sends all of them.
                m_held[guard.data()].append(out);
            }
            // The timer's context is the socket, so it is dropped if the socket is deleted within
            // the 300 ms.
            QTimer::singleShot(300, guard.data(), [this, guard] { flushHeld(guard.data()); });
            return;
        }
        for (const Outgoing &o : out) {
            if (o.binary.isEmpty())
                guard->sendTextMessage(o.text);
            else
                guard->sendBinaryMessage(o.binary);
        }
        // Held frames go right after this one, which is how a held frame ends up behind the frame
        // that followed it.
        flushHeld(guard.data());
    };
    // On the socket's own thread the frames go out at once, keeping their order with other frames
    // written by the same handler; from any other thread they are queued to the socket's thread.
    if (QThread::currentThread() == socket->thread())
        sendAll();
    else
        QMetaObject::invokeMethod(socket, sendAll, Qt::QueuedConnection);
}

void ImRelay::flushHeld(QWebSocket *socket)
{
    QList<Outgoing> held;
    {
        QMutexLocker lock(&m_mutex);
        // Taken under the lock but sent outside it; a second flush for the same socket finds
        // nothing left.
        held = m_held.take(socket);
    }
    for (const Outgoing &o : held) {
        if (o.binary.isEmpty())
            socket->sendTextMessage(o.text);
        else
            socket->sendBinaryMessage(o.binary);
    }
}

void ImRelay::setHostile(quint64 seed)
{
    QMutexLocker lock(&m_mutex);
    // Resetting the counter starts the perturbation sequence afresh for the new seed.
    m_hostileSeed = seed;
    m_hostileCount = 0;
}

QList<ImRelay::Outgoing> ImRelay::hostileFrames(const QString &op, const QString &text,
                                                bool *hold)
{
    // One hash per outgoing frame, from the seed and a running count; its low bits choose the
    // case, the bits from 8 up choose the malformed text and bit 16 chooses a binary frame.
    const quint64 h = hostile::mix(m_hostileSeed, QStringLiteral("/im"), m_hostileCount++);
    static const QStringList malformed = {
        QStringLiteral("not a frame {"),
        QStringLiteral(R"({"op":"message","message":5})"),
        // A message with an empty "to" and wrong types in every other field.
        QStringLiteral(R"({"op":"message","message":{"id":5,"from":[],"to":"","chatType":"x",)"
                       R"("bodies":"x","ext":5,"timestamp":"soon"}})"),
        QStringLiteral(R"({"op":"message","message":{"id":"m-empty-to","from":"s20011","to":"",)"
                       R"("chatType":0,"bodies":[{"type":"txt","text":"x"}]}})"),
        QStringLiteral(R"({"op":"message","message":{"id":"m-bad-bodies","from":"s20011",)"
                       R"("to":"t","chatType":0,"bodies":[5,null,{"type":7}],"ext":[]}})"),
        QStringLiteral(R"({"op":5})"),
        QStringLiteral("[]"),
        QStringLiteral(R"({"op":"sent","id":[],"error":"x"})"),
        QStringLiteral(R"({"op":"readAck","from":null,"id":{}})"),
    };
    const Outgoing bad{malformed.at(int((h >> 8) % quint64(malformed.size()))), {}};
    const Outgoing binary{{}, QByteArray("\x00\xff\xfe garbage", 11)};
    const Outgoing same{text, {}};
    // Frames other than messages are only ever preceded by one malformed frame, when h % 4 is 0;
    // they are never duplicated or held.
    if (op != QLatin1String("message"))
        return (h % 4 == 0) ? QList<Outgoing>{bad, same} : QList<Outgoing>{same};
    // Example: h = 12 gives 12 % 6 = 0, (12 >> 16) % 2 = 0 and (12 >> 8) % 9 = 0, so the client
    // gets "not a frame {" twice and then the real message.
    switch (h % 6) {
    case 0: return {bad, (h >> 16) % 2 ? binary : bad, same};
    case 1: return {same, same};  // a duplicate
    case 2: *hold = true; return {same};
    default: return {same};
    }
}

QWebSocket *ImRelay::socketOf(const QString &account) const
{
    // Only the connection currently signed in to the account; a kicked or signed-out one is not
    // found.
    return m_online.value(account);
}

void ImRelay::onText(QWebSocket *socket, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    // Frames are handled directly until kTurnMs of the current turn have passed; after that they
    // queue per socket and nextTurn serves them in rounds.
    startTurnLocked();
    auto waiting = m_waiting.find(socket);
    // A socket that already has frames waiting keeps queuing even within the turn, so its frames
    // are still handled in arrival order.
    if (waiting == m_waiting.end() && m_turn.elapsed() < kTurnMs) {
        handleText(socket, text);
        return;
    }
    if (waiting == m_waiting.end())
        waiting = m_waiting.insert(socket, {});
    waiting->frames.append(text);
    // Counted as 2 bytes per QChar, the UTF-16 size the queued strings take.
    waiting->bytes += 2 * text.size();
    // The waiting frames go with the entry; the close then runs through disconnected and onClosed
    // as usual.
    if (waiting->bytes > kMaxWaitingBytes) {
        m_waiting.erase(waiting);
        noteRefusalLocked(QStringLiteral("closed a connection of %1: more than %2 MB waiting")
                              .arg(m_sessions.value(socket).account)
                              .arg(kMaxWaitingBytes / (1024 * 1024)));
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too much waiting"));
    }
}

void ImRelay::startTurnLocked()
{
    // One turn is posted at a time, and frames arriving meanwhile count against it; before the
    // first connection there is no committer to post to.
    if (m_turnPosted || !m_committer)
        return;
    // The next turn comes once the event loop has been round: HTTP and the other connections
    // are served in between.
    m_turnPosted = true;
    m_turn.start();
    postToCommitter(&ImRelay::nextTurn);
}

void ImRelay::postToCommitter(void (ImRelay::*step)())
{
    // Run by the connections' thread once its event loop comes round, unless the relay is gone.
    QMetaObject::invokeMethod(
        m_committer.data(),
        [this, step, alive = std::weak_ptr<int>(m_alive)] {
            // m_alive is owned by the relay, so the weak pointer expires when the relay is
            // destroyed and the queued step is skipped instead of running on it.
            if (alive.lock())
                (this->*step)();
        },
        Qt::QueuedConnection);
}

void ImRelay::nextTurn()
{
    QMutexLocker lock(&m_mutex);
    // Cleared first, so startTurnLocked below, or the next onText, can post the following turn.
    m_turnPosted = false;
    // Nothing waiting: no further turn is posted, and the next incoming frame starts a fresh one.
    if (m_waiting.isEmpty())
        return;
    // The following turn is posted before working, so frames still waiting when this turn runs out
    // are picked up after the event loop has served HTTP and other connections.
    startTurnLocked();
    // A frame of each waiting connection in turn, until the turn is used.
    while (!m_waiting.isEmpty() && m_turn.elapsed() < kTurnMs) {
        // The keys are copied because handleText may erase entries, through a logout or a close,
        // while the round runs.
        const QList<QWebSocket *> sockets = m_waiting.keys();
        for (QWebSocket *socket : sockets) {
            const auto it = m_waiting.find(socket);
            if (it == m_waiting.end())
                continue;  // closed meanwhile
            // One frame per socket per round: with A holding 3 frames and B holding 1, the first
            // round handles A1 and B1, the second A2, the third A3, time allowing.
            const QString text = it->frames.takeFirst();
            it->bytes -= 2 * text.size();
            // An emptied queue is erased at once, so the socket's next frame can go straight to
            // handleText within a turn.
            if (it->frames.isEmpty())
                m_waiting.erase(it);
            handleText(socket, text);
        }
    }
}

void ImRelay::handleText(QWebSocket *socket, const QString &text)
{
    // Text that is not a JSON object gives an empty object and an empty op, which meets the
    // signed-in check and then matches no op.
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString op = frame.value("op").toString();
    if (op == QLatin1String("login")) {
        // login is the only op accepted before signing in; it checks for an existing session
        // itself.
        login(socket, frame);
        return;
    }
    const Session session = m_sessions.value(socket);
    if (session.account.isEmpty()) {
        // The error echoes the op received, so the client can match it to its request.
        write(socket, {{"op", op}, {"error", error(1002, QStringLiteral("Not logged in"))}});
        return;
    }
    // Any op not listed below is ignored without an answer.
    if (op == QLatin1String("send")) {
        send(socket, frame);
    } else if (op == QLatin1String("ack")) {
        acknowledge(socket, frame);
    } else if (op == QLatin1String("readAck")) {
        readAck(socket, frame);
    } else if (op == QLatin1String("joinRoom")) {
        room(socket, frame, true);
    } else if (op == QLatin1String("leaveRoom")) {
        room(socket, frame, false);
    } else if (op == QLatin1String("call")) {
        call(socket, frame);
    } else if (op == QLatin1String("logout")) {
        // onClosed signs the account out (token, online entry, calls, allowance) but also erases
        // the session, so an empty one is put back to keep the socket known until it actually
        // disconnects.
        onClosed(socket);
        m_sessions.insert(socket, {});
        // Confirmed only once the account is offline, so nothing sent after the client's
        // sign-out has finished can reach this connection.
        write(socket, {{"op", "logout"}});
        socket->close();
    }
}

void ImRelay::login(QWebSocket *socket, const QJsonObject &frame)
{
    const QString username = frame.value("username").toString();
    const QString password = frame.value("password").toString();
    bool ok = false;
    {
        QMutexLocker lock(&m_mutex);
        // A known account needs a non-empty password whose digest matches; an unknown one gets in
        // only in permissive mode, with a name of 1 to kMaxAccountLength characters.
        if (m_accounts.contains(username))
            ok = !password.isEmpty() && m_accounts.value(username) == secretDigest(password);
        else
            ok = m_permissive && !username.isEmpty() && username.size() <= kMaxAccountLength;
    }
    // A connection already signed in cannot sign in again, even to the same account; it gets the
    // same failure as a wrong password.
    if (!ok || !m_sessions.value(socket).account.isEmpty()) {
        qCInfo(lcImRelay) << "refused sign-in of" << username;
        write(socket, {{"op", "login"},
                       {"error", error(1005, QStringLiteral("Authentication failure"))}});
        return;
    }
    // A second sign-in of the same account signs the older connection out.
    if (QWebSocket *old = m_online.value(username)) {
        // The old connection is told "kicked" before its session is emptied; its later
        // disconnected signal then finds an empty session and undoes nothing of the new one.
        write(old, {{"op", "kicked"}});
        const Session oldSession = m_sessions.value(old);
        m_tokens.remove(oldSession.token);
        m_sessions.insert(old, {});
        m_online.remove(username);
        endCallsOf(username);
        old->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("signed in elsewhere"));
    }
    // A fresh token for each sign-in; it authorises the attachment routes as "Bearer <token>"
    // until the session ends.
    const QString token = newId();
    m_sessions.insert(socket, {username, token});
    m_online.insert(username, socket);
    m_tokens.insert(token, username);
    // After a sign-in the client gets, in order: the token, the robot list, the groups, kept
    // messages and receipts, then the demo's posts.
    write(socket, {{"op", "login"}, {"token", token}});
    if (!m_robots.isEmpty())
        write(socket, {{"op", "robots"}, {"list", robotListLocked()}});
    if (!m_groups.isEmpty())
        write(socket, {{"op", "groups"}, {"list", m_groups}});
    // What was kept first; the demo's conversations (a first sign-in) then come as they are
    // posted, to the account now online.
    sendKeptLocked(socket, username);
    // queueDemoLocked posts only once per account, so later sign-ins get only what is kept.
    queueDemoLocked(username);
}

void ImRelay::sendKeptLocked(QWebSocket *socket, const QString &account)
{
    // Messages stay kept until they are acknowledged, in frames of a bounded size, so that the
    // client stores them a batch at a time; receipts are done once they are sent.
    const QList<QByteArray> messages = m_store.messagesFor(account);
    // Kept messages are already compact JSON and are spliced into the frame text as they are; with
    // a batch size of 100, say, 250 kept messages go out as frames of 100, 100 and 50.
    for (qsizetype at = 0; at < messages.size(); at += kOfflineFrameMessages) {
        QByteArray text = R"({"op":"offline","messages":[)";
        const qsizetype end = std::min<qsizetype>(messages.size(), at + kOfflineFrameMessages);
        for (qsizetype i = at; i < end; ++i) {
            if (i > at)
                text += ',';
            text += messages[i];
        }
        text += "]}";
        // The op "offline" is not "message", so hostile mode never duplicates or holds these
        // frames.
        writeText(socket, QStringLiteral("offline"), QString::fromUtf8(text));
    }
    for (const QByteArray &receipt : m_store.takeReceipts(account))
        writeText(socket, QStringLiteral("readAck"), QString::fromUtf8(receipt));
}

void ImRelay::acknowledge(QWebSocket *socket, const QJsonObject &frame)
{
    // The store gets the "ids" array as sent and reports how many kept messages it forgot.
    const QJsonArray ids = frame.value("ids").toArray();
    const int forgotten = m_store.acknowledge(m_sessions.value(socket).account, ids);
    // The client keeps the key of each message until it hears that the relay will not offer it
    // again (so that a message removed meanwhile is not stored anew): told once what the relay
    // forgot is durable, for every [sender, id] it named, kept here or not.
    QJsonArray pairs;
    for (const QJsonValue &v : ids) {
        if (v.isArray())
            pairs.append(v);
    }
    // Nothing is answered when no pair was named; changed is forgotten > 0, so the answer waits
    // for a commit only when something was actually removed.
    if (!pairs.isEmpty())
        answerLocked(socket, {{"op", "acked"}, {"ids", pairs}}, forgotten > 0);
}

bool ImRelay::withinRateLocked(const QString &account)
{
    // Each account has a bucket of up to kSendBurst messages, refilled at kSendsPerSecond; an
    // account seen for the first time starts full.
    const qint64 now = m_clock.elapsed();
    auto it = m_allowances.find(account);
    if (it == m_allowances.end())
        it = m_allowances.insert(account, {double(kSendBurst), now});
    it->messages = std::min(double(kSendBurst),
                            it->messages + double(now - it->at) * kSendsPerSecond / 1000.0);
    it->at = now;
    if (it->messages < 1)
        return false;
    it->messages -= 1;
    return true;
}

void ImRelay::noteRefusalLocked(const QString &what)
{
    // A flood is told about once a second, not once a message.
    ++m_refusalsUnnoted;
    // Within a second of the last note, a refusal is only counted.
    if (m_lastRefusalNote.isValid() && m_lastRefusalNote.elapsed() < 1000)
        return;
    // The count includes the refusal being logged: the first is logged alone, two more within the
    // second are counted, and a fourth after it logs its own text with "(3 refused since the last
    // note)".
    if (m_refusalsUnnoted > 1)
        qCWarning(lcImRelay).noquote()
            << what << QStringLiteral("(%1 refused since the last note)").arg(m_refusalsUnnoted);
    else
        qCWarning(lcImRelay).noquote() << what;
    m_refusalsUnnoted = 0;
    m_lastRefusalNote.start();
}

// ---------------------------------------------------------------------------------------------
// Durability

void ImRelay::setJournal(Journal journal)
{
    QMutexLocker lock(&m_mutex);
    m_journal = std::move(journal);
    // A new journal starts with no backlog: lines the old one refused are dropped, not sent to the
    // new one.
    m_unjournaled.clear();
    // Without an append function the store gets no sink, and its changes stay in memory only.
    if (m_journal.append)
        m_store.setSink([this](const QByteArray &record) { journalLocked(record); });
    else
        m_store.setSink({});
}

void ImRelay::journalLocked(const QByteArray &record)
{
    if (!m_journal.append)
        return;
    ++m_journalSeq;
    // The record's leading '{' is replaced by the sequence number: with m_journalSeq at 7,
    // {"demo":"t1"} becomes {"n":8,"demo":"t1"}; replay() uses n to skip what a snapshot already
    // covers.
    m_unjournaled.append("{\"n\":" + QByteArray::number(m_journalSeq) + ',' + record.mid(1));
    // Appending is tried at once; a refused line stays in m_unjournaled and is retried by the next
    // record or commit.
    appendUnjournaledLocked();
}

bool ImRelay::appendUnjournaledLocked()
{
    // In order: a line the journal refused goes before every later one.
    while (!m_unjournaled.isEmpty()) {
        // Stops at the first refusal and keeps that line and every later one queued, so the
        // journal never receives lines out of sequence.
        if (!m_journal.append(m_unjournaled.constFirst()))
            return false;
        m_unjournaled.removeFirst();
    }
    return true;
}

bool ImRelay::commitLocked()
{
    // Without a commit function there is nothing to make durable; answerLocked then writes every
    // answer straight away.
    if (!m_journal.commit)
        return true;
    // What the relay holds stays in memory when the journal refuses it (a full disk): a
    // resend of such a message finds it accepted, and is answered "sent" only once every line
    // is written and made durable here.
    const bool ok = appendUnjournaledLocked() && m_journal.commit();
    if (!ok)
        qCWarning(lcImRelay) << "the journal of accepted messages could not be written";
    return ok;
}

void ImRelay::answerSentLocked(QWebSocket *socket, const QString &id, const QJsonObject &error)
{
    QJsonObject frame{{"op", "sent"}, {"id", id}};
    // Refusals are answered at once, since changed is false; only a successful send waits for the
    // commit.
    if (!error.isEmpty())
        frame.insert("error", error);
    answerLocked(socket, frame, error.isEmpty());
}

void ImRelay::answerLocked(QWebSocket *socket, const QJsonObject &frame, bool changed)
{
    // Written directly when nothing changed, when the journal has no commit, or before any
    // connection has created the committer.
    if (!changed || !m_journal.commit || !m_committer) {
        write(socket, frame);
        return;
    }
    // Answered once it is durable; the answers of one batch of frames share one commit.
    m_uncommitted.append({socket, frame});
    if (m_commitScheduled)
        return;
    // The first answer of a batch posts commitAnswers; later ones join it until it runs, so frames
    // handled in one go share one commit.
    m_commitScheduled = true;
    postToCommitter(&ImRelay::commitAnswers);
}

void ImRelay::commitAnswers()
{
    QMutexLocker lock(&m_mutex);
    m_commitScheduled = false;
    // If the commit fails, each deferred answer gets error 1017 added, whether it was a "sent" or
    // an "acked".
    const bool ok = commitLocked();
    // std::exchange takes the whole batch and leaves the list empty for the next one.
    for (Answer &answer : std::exchange(m_uncommitted, {})) {
        if (!ok)
            answer.frame.insert("error", error(1017, QStringLiteral("The message could not be stored")));
        write(answer.socket.data(), answer.frame);
    }
}

bool ImRelay::replay(const QByteArray &line)
{
    QMutexLocker lock(&m_mutex);
    const QJsonObject record = QJsonDocument::fromJson(line).object();
    // Lines without a positive "n", unparsable or not numbered by journalLocked, are refused with
    // false.
    const qint64 n = record.value("n").toInteger();
    if (n <= 0)
        return false;
    if (n <= m_journalSeq)
        return true;
    // Raised before applying, so a line fed in twice takes effect once.
    m_journalSeq = n;
    // Demo and callable records are the relay's own (queueDemoLocked, markCallableLocked); every
    // other record came through the store's sink and goes back to it, and its answer is returned.
    if (record.contains("demo"))
        m_demoDelivered.insert(record.value("demo").toString());
    else if (record.contains("callable"))
        m_adminCallAccounts.insert(record.value("callable").toString());
    else
        return m_store.apply(record);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Messages

void ImRelay::recordRelayedLocked(const QByteArray &message)
{
    // Bounded history for the GET of "/im/admin/messages": oldest entries go first once there are
    // more than kMaxRelayedKept or their bytes pass kMaxRelayedBytes.
    m_relayed.append(message);
    m_relayedBytes += message.size();
    while (m_relayed.size() > kMaxRelayedKept || m_relayedBytes > kMaxRelayedBytes)
        m_relayedBytes -= m_relayed.takeFirst().size();
}

DeliveryStore::Refusal ImRelay::deliverLocked(const QJsonObject &message)
{
    const QString to = message.value("to").toString();
    const QString from = message.value("from").toString();
    const QString id = message.value("id").toString();
    const QByteArray bytes = json(message);
    // chatType 2 is a room message: never kept, only marked accepted so a resend is recognised,
    // and written to the room's members other than the sender.
    if (message.value("chatType").toInt() == 2) {
        m_store.accept(from, id);
        recordRelayedLocked(bytes);
        const QJsonObject frame{{"op", "message"}, {"message", message}};
        // Members offline at the time miss it, since writeTo finds no socket for them.
        for (const QString &member : m_rooms.value(to)) {
            if (member != from)
                writeTo(member, frame);
        }
        return DeliveryStore::Refusal::None;
    }
    // Kept until the receiver acknowledges it, whether it is online or not: a connection that
    // dies before the client has stored it loses nothing.
    const DeliveryStore::Refusal refusal = m_store.keepMessage(to, from, id, bytes);
    // A refused message is neither recorded nor written; the refusal goes back for the caller's
    // answer.
    if (refusal != DeliveryStore::Refusal::None) {
        noteRefusalLocked(QStringLiteral("refused a message from %1 to %2: %3")
                              .arg(from, to, DeliveryStore::describe(refusal)));
        return refusal;
    }
    recordRelayedLocked(bytes);
    // The kept bytes are reused for the frame, so the receiver gets exactly what will be offered
    // again until acknowledged.
    if (QWebSocket *s = socketOf(to))
        writeText(s, QStringLiteral("message"),
                  QString::fromUtf8(R"({"op":"message","message":)" + bytes + '}'));
    return refusal;
}

void ImRelay::receiptLocked(const QString &to, const QString &from, const QString &id)
{
    // The timestamp is the relay's time when the receipt passes through.
    const QJsonObject frame{{"op", "readAck"}, {"id", id}, {"from", from},
                            {"ts", double(QDateTime::currentMSecsSinceEpoch())}};
    // An online receiver gets it at once and nothing is kept; an offline one gets it from
    // sendKeptLocked at its next sign-in.
    if (QWebSocket *s = socketOf(to)) {
        write(s, frame);
        return;
    }
    // A receipt the store cannot keep is dropped and logged as the store being full.
    if (!m_store.keepReceipt(to, from, id, json(frame)))
        noteRefusalLocked(QStringLiteral("left out a read receipt from %1 to %2: %3")
                              .arg(from, to, DeliveryStore::describe(DeliveryStore::Refusal::Full)));
}

qint64 ImRelay::offlineBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_store.bytes();
}

int ImRelay::keptAccountCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_store.accountCount();
}

void ImRelay::send(QWebSocket *socket, const QJsonObject &frame)
{
    QJsonObject message = frame.value("message").toObject();
    const QString id = message.value("id").toString();
    const int chatType = message.value("chatType").toInt();
    const QString account = m_sessions.value(socket).account;
    // Checked first, so invalid and resent messages also spend allowance; the error answer goes
    // out at once.
    if (!withinRateLocked(account)) {
        noteRefusalLocked(QStringLiteral("refused a message from %1: more than %2 a second")
                              .arg(account)
                              .arg(kSendsPerSecond));
        answerSentLocked(socket, id, error(1016, QStringLiteral("Too many messages, try again later")));
        return;
    }
    // chatType must be 0, 1 or 2, and a missing one reads as 0; "to" must be a non-empty string.
    if (!isValidId(id) || message.value("to").toString().isEmpty() || chatType < 0 ||
        chatType > 2) {
        answerSentLocked(socket, id, error(1013, QStringLiteral("Invalid message")));
        return;
    }
    for (const QJsonValue &b : message.value("bodies").toArray()) {
        const QString text = b.toObject().value("text").toString();
        // A plain case-sensitive substring test over each body's "text"; an empty word would match
        // every text, so empty entries are skipped.
        for (const QString &word : std::as_const(m_forbiddenWords)) {
            if (!word.isEmpty() && text.contains(word)) {
                answerSentLocked(socket, id, error(1014, QStringLiteral("Forbidden words")));
                return;
            }
        }
    }
    // The sender is who signed in on this connection, whatever the message claims.
    message["from"] = account;
    const QString to = message.value("to").toString();
    // Accepted is tracked per sender, id and receiver, so the same id to another receiver counts
    // as a new message.
    if (m_store.isAccepted(account, id, to)) {
        // Sent again after an answer that never reached the sender: it was delivered once, and
        // that is all it is.
        answerSentLocked(socket, id);
        return;
    }
    // A missing, zero or negative "ts" becomes the relay's time in ms since the epoch.
    if (message.value("ts").toDouble() <= 0)
        message["ts"] = double(QDateTime::currentMSecsSinceEpoch());
    // Robots answer only one-to-one messages; the lookup by "to" ignores case.
    const QJsonObject robot = chatType == 0 ? robotLocked(to) : QJsonObject();
    if (!robot.isEmpty()) {
        // A robot never signs in: nothing is kept for it, but the message was relayed.
        m_store.accept(account, id);
        recordRelayedLocked(json(message));
    } else if (const DeliveryStore::Refusal refusal = deliverLocked(message);
               refusal != DeliveryStore::Refusal::None) {
        answerSentLocked(socket, id, error(1015, DeliveryStore::describe(refusal)));
        return;
    }
    answerSentLocked(socket, id);
    if (!robot.isEmpty()) {
        QString text;
        // All body texts are joined without a separator, so bodies "he" and "llo" match as
        // "hello".
        for (const QJsonValue &b : message.value("bodies").toArray())
            text += b.toObject().value("text").toString();
        // The reply is a new message from the robot to the sender, posted like an admin message.
        robotAnswerLocked(robot, account, text);
    }
}

void ImRelay::readAck(QWebSocket *socket, const QJsonObject &frame)
{
    const QString to = frame.value("to").toString();
    const QString id = frame.value("id").toString();
    // An invalid receipt is dropped with no answer.
    if (to.isEmpty() || to.size() > kMaxAccountLength || !isValidId(id))
        return;
    // The receipt is always from the connection's own account, whatever the frame claims.
    receiptLocked(to, m_sessions.value(socket).account, id);
}

QString ImRelay::postMessage(const QJsonObject &input)
{
    QMutexLocker lock(&m_mutex);
    const Posted posted = postLocked(input);
    // The id is returned only when delivery succeeded and was committed; an empty string covers a
    // bad "to", a store refusal and a failed commit alike.
    if (posted.refusal != DeliveryStore::Refusal::None || !commitLocked())
        return {};
    return posted.id;
}

ImRelay::Posted ImRelay::postLocked(const QJsonObject &input)
{
    QJsonObject message = input;
    const QString to = message.value("to").toString();
    // The receiver must be 1 to kMaxAccountLength characters; otherwise an empty Posted (empty id)
    // comes back, which callers take as invalid.
    if (to.isEmpty() || to.size() > kMaxAccountLength)
        return {};
    // "57" is used as the sender when none is given.
    if (message.value("from").toString().isEmpty())
        message["from"] = QStringLiteral("57");
    // A missing or invalid id gets a fresh one; a valid id already accepted for this sender and
    // receiver returns that id without delivering again.
    if (!isValidId(message.value("id").toString()))
        message["id"] = newId();
    else if (m_store.isAccepted(message.value("from").toString(), message.value("id").toString(), to))
        return {message.value("id").toString()};  // posted before: one message per id
    if (!message.contains("chatType"))
        message["chatType"] = 0;
    // Example: {"to":"t1","text":"hi"} becomes a chatType 0 message from "57" with bodies
    // [{"type":1,"text":"hi"}], a new id and the current ts; with "action" instead, the single
    // body is type 7 and carries it.
    if (!message.contains("bodies")) {
        QJsonObject body;
        if (message.contains("action"))
            body = {{"type", 7}, {"action", message.value("action").toString()}};
        else
            body = {{"type", 1}, {"text", message.value("text").toString()}};
        message["bodies"] = QJsonArray{body};
    }
    // "text" and "action" go even when "bodies" was given, so only the bodies reach the receiver.
    message.remove("text");
    message.remove("action");
    if (message.value("ts").toDouble() <= 0)
        message["ts"] = double(QDateTime::currentMSecsSinceEpoch());
    return {message.value("id").toString(), deliverLocked(message)};
}

QJsonArray ImRelay::relayedMessages(const QString &from) const
{
    QMutexLocker lock(&m_mutex);
    QJsonArray out;
    // Each recorded message is parsed again; an empty "from" returns the whole history, oldest
    // first.
    for (const QByteArray &bytes : m_relayed) {
        const QJsonObject message = QJsonDocument::fromJson(bytes).object();
        if (from.isEmpty() || message.value("from").toString() == from)
            out.append(message);
    }
    return out;
}

bool ImRelay::isOnline(const QString &username) const
{
    QMutexLocker lock(&m_mutex);
    return m_online.contains(username);
}

int ImRelay::offlineCount(const QString &username) const
{
    QMutexLocker lock(&m_mutex);
    // Kept messages and kept receipts are counted together.
    return m_store.messageCount(username) + m_store.receiptCount(username);
}

void ImRelay::setForbiddenWords(const QStringList &words)
{
    QMutexLocker lock(&m_mutex);
    // Applies from the next send on; messages already relayed are not checked again.
    m_forbiddenWords = words;
}

void ImRelay::setRobots(const QJsonArray &robots)
{
    QMutexLocker lock(&m_mutex);
    // Replaces the whole list; connected clients are not told, unlike with addRobot.
    m_robots = robots;
}

bool ImRelay::addRobot(const QJsonObject &robot)
{
    const QString username = robot.value("username").toString();
    // A name of only spaces counts as empty.
    if (username.trimmed().isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    QJsonArray next;
    // A robot of the same username, ignoring case, is replaced: the old entry is dropped and the
    // new one appended at the end.
    for (const QJsonValue &v : std::as_const(m_robots)) {
        if (v.toObject().value("username").toString().compare(username, Qt::CaseInsensitive) != 0)
            next.append(v);
    }
    next.append(robot);
    m_robots = next;
    const QJsonObject frame{{"op", "robots"}, {"list", robotListLocked()}};
    // Every online connection gets the whole new list.
    for (QWebSocket *socket : std::as_const(m_online))
        write(socket, frame);
    return true;
}

QJsonArray ImRelay::robotListLocked() const
{
    QJsonArray list;
    for (const QJsonValue &v : m_robots) {
        const QJsonObject r = v.toObject();
        // Clients see only username and nickname; answers, menu and greeting flags stay in the
        // relay.
        list.append(QJsonObject{{"username", r.value("username")}, {"nickname", r.value("nickname")}});
    }
    return list;
}

QJsonObject ImRelay::robotLocked(const QString &account) const
{
    if (account.isEmpty())
        return {};
    for (const QJsonValue &v : m_robots) {
        const QJsonObject r = v.toObject();
        if (r.value("username").toString().compare(account, Qt::CaseInsensitive) == 0)
            return r;
    }
    return {};
}

void ImRelay::robotAnswerLocked(const QJsonObject &robot, const QString &to, const QString &text)
{
    // The reply is the "answers" entry keyed by the whole trimmed text: answers {"hi":"hello"} and
    // text " hi " post "hello". No match, or an empty answer, brings the menu instead.
    const QJsonValue answer = robot.value("answers").toObject().value(text.trimmed());
    if (answer.isString() && !answer.toString().isEmpty()) {
        postLocked({{"from", robot.value("username")}, {"to", to}, {"text", answer.toString()}});
        return;
    }
    postRobotMenuLocked(robot, to);
}

void ImRelay::postRobotMenuLocked(const QJsonObject &robot, const QString &to)
{
    const QJsonObject menu = robot.value("menu").toObject();
    // No menu or no receiver: nothing is posted.
    if (menu.isEmpty() || to.isEmpty())
        return;
    // The menu's title and list go out inside ext as a choice flagged em_robot_message, with the
    // title also as the message text.
    const QJsonObject choice{{"title", menu.value("title").toString()},
                             {"list", menu.value("list").toArray()}};
    postLocked({{"from", robot.value("username")},
                {"to", to},
                {"text", choice.value("title").toString()},
                {"ext", QJsonObject{{"em_robot_message", true},
                                    {"msgtype", QJsonObject{{"choice", choice}}}}}});
}

ImRelay::HttpReply ImRelay::adminRobots(const QByteArray &method, const QJsonObject &request)
{
    auto reply = [](int status, const QByteArray &body) {
        return HttpReply{status, body, "application/json"};
    };
    // handleHttp passes only GET and POST here, and anything but GET adds a robot.
    if (method == "GET")
        return reply(200, json(m_robots));
    if (!addRobot(request))
        return reply(400, json(error(1001, QStringLiteral("A robot needs a \"username\""))));
    const QString greet = request.value("greet").toString();
    // "greet" names an account that gets the robot's menu at once, if the robot has one.
    if (!greet.isEmpty())
        postRobotMenuLocked(request, greet);
    return reply(200, json(QJsonObject{{"ok", true}, {"robots", robotListLocked()}}));
}

void ImRelay::setGroups(const QJsonArray &groups)
{
    QMutexLocker lock(&m_mutex);
    // Sent with the sign-in frames from now on; connections already signed in are not told.
    m_groups = groups;
}

// ---------------------------------------------------------------------------------------------
// Chat rooms

void ImRelay::room(QWebSocket *socket, const QJsonObject &frame, bool join)
{
    const QString roomId = frame.value("room").toString();
    const QString account = m_sessions.value(socket).account;
    // The reply echoes the client's "req", so it can be matched to its request.
    QJsonObject reply{{"op", "room"}, {"req", frame.value("req")}, {"room", roomId}};
    if (roomId.isEmpty()) {
        reply["error"] = error(1040, QStringLiteral("Invalid chat room"));
        write(socket, reply);
        return;
    }
    // operator[] creates the room on first use, on a leave as well as a join.
    QSet<QString> &members = m_rooms[roomId];
    if (join && members.contains(account)) {
        reply["error"] = error(1041, QStringLiteral("Already a member of the chat room"));
        write(socket, reply);
        return;
    }
    // Leaving a room one is not in still succeeds and notifies the members.
    if (join)
        members.insert(account);
    else
        members.remove(account);
    write(socket, reply);
    // Other members hear of the change if online; on a leave the account is already out of the
    // set, so it is not told about itself.
    for (const QString &member : std::as_const(members)) {
        if (member != account)
            writeTo(member, {{"op", "roomMember"}, {"room", roomId}, {"username", account},
                             {"joined", join}});
    }
}

void ImRelay::removeFromChatroom(const QString &roomId, const QString &username)
{
    QMutexLocker lock(&m_mutex);
    // Only a member actually removed is told; the remaining members hear nothing.
    if (m_rooms[roomId].remove(username))
        writeTo(username, {{"op", "roomRemoved"}, {"room", roomId}});
}

// ---------------------------------------------------------------------------------------------
// Calls

void ImRelay::call(QWebSocket *socket, const QJsonObject &frame)
{
    const QString account = m_sessions.value(socket).account;
    const QString action = frame.value("action").toString();
    const QString id = frame.value("callId").toString();
    // Frames with an invalid call id are dropped without an answer.
    if (!isValidId(id))
        return;
    // An account is busy while it is caller or callee of any call, ringing or connected.
    auto busy = [this](const QString &who) {
        for (const Call &c : std::as_const(m_calls)) {
            if (c.caller == who || c.callee == who)
                return true;
        }
        return false;
    };
    if (action == QLatin1String("start")) {
        const QString callee = frame.value("to").toString();
        // The callee must be online or one that admin calls stand in for; otherwise the caller
        // gets "end" with reason 1 and error 1050.
        if (!socketOf(callee) && !m_adminCallAccounts.contains(callee)) {
            write(socket, {{"op", "call"}, {"action", "end"}, {"callId", id}, {"reason", 1},
                           {"error", error(1050, QStringLiteral("The other party is offline"))}});
            return;
        }
        // A busy party or an id already in use ends the attempt with reason 5, and no call is
        // stored.
        if (busy(callee) || busy(account) || m_calls.contains(id)) {
            write(socket, {{"op", "call"}, {"action", "end"}, {"callId", id}, {"reason", 5}});
            return;
        }
        m_calls.insert(id, {id, account, callee, false});
        // For a callee played by admin calls and not online, the ring goes nowhere; adminCall
        // answers or ends it.
        write(socketOf(callee), {{"op", "call"}, {"action", "ring"}, {"callId", id},
                                 {"from", account}, {"type", frame.value("type").toInt()}});
        write(socket, {{"op", "call"}, {"action", "ringing"}, {"callId", id}});
        return;
    }
    auto it = m_calls.find(id);
    // Every other action needs an existing call in which the sender takes part; anything else is
    // dropped silently.
    if (it == m_calls.end() || (it->caller != account && it->callee != account))
        return;
    const QString other = it->caller == account ? it->callee : it->caller;
    // Only the callee answers, and only once; both sides hear "connected". An answer from the
    // caller is ignored.
    if (action == QLatin1String("answer") && it->callee == account && !it->connected) {
        it->connected = true;
        const QJsonObject connected{{"op", "call"}, {"action", "connected"}, {"callId", id}};
        write(socket, connected);
        write(socketOf(other), connected);
    } else if (action == QLatin1String("end")) {
        // Either side may end, ringing or connected; only the other side is told, with the reason
        // the ender gave.
        m_calls.erase(it);
        write(socketOf(other), {{"op", "call"}, {"action", "end"}, {"callId", id},
                                {"reason", frame.value("reason").toInt()}});
    }
}

void ImRelay::endCallsOf(const QString &account)
{
    // Erasing through the returned iterator keeps the walk valid while calls are removed.
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (it->caller == account || it->callee == account) {
            const QString other = it->caller == account ? it->callee : it->caller;
            // The other party hears "end" with reason 6; the account itself is signed out or being
            // signed out.
            write(socketOf(other), {{"op", "call"}, {"action", "end"}, {"callId", it->id},
                                    {"reason", 6}});
            it = m_calls.erase(it);
        } else {
            ++it;
        }
    }
}

void ImRelay::addAdminCallAccount(const QString &username)
{
    QMutexLocker lock(&m_mutex);
    // Journaled through markCallableLocked, so it comes back through replay() or restoreKept().
    markCallableLocked(username);
}

ImRelay::HttpReply ImRelay::adminCall(const QJsonObject &request)
{
    auto reply = [](int status, const QJsonObject &body) {
        return HttpReply{status, json(body), "application/json"};
    };
    const QString action = request.value("action").toString();
    if (action == QLatin1String("ring")) {
        const QString from = request.value("from").toString();
        const QString to = request.value("to").toString();
        // Both parties must be named and differ.
        if (from.isEmpty() || to.isEmpty() || from == to)
            return reply(400, error(1001, QStringLiteral("A call needs \"from\" and \"to\"")));
        // Admin rings only reach online callees; the admin plays the caller's side.
        if (!socketOf(to))
            return reply(409, error(1050, QStringLiteral("The callee is offline")));
        for (const Call &c : std::as_const(m_calls)) {
            if (c.caller == from || c.callee == from || c.caller == to || c.callee == to)
                return reply(409, error(1052, QStringLiteral("Busy")));
        }
        // The caller becomes callable, so a call started to it later is allowed while it is
        // offline.
        markCallableLocked(from);
        const QString id = newId();
        m_calls.insert(id, {id, from, to, false});
        write(socketOf(to), {{"op", "call"}, {"action", "ring"}, {"callId", id}, {"from", from},
                             {"type", request.value("type").toInt() == 1 ? 1 : 0}});
        return reply(200, {{"callId", id}});
    }
    // The call named by its id, or the one the account takes part in.
    const QString account = request.value("account").toString();
    QString id = request.value("callId").toString();
    // Without an id, the call the account takes part in is looked up.
    if (id.isEmpty()) {
        for (const Call &c : std::as_const(m_calls)) {
            if (!account.isEmpty() && (c.caller == account || c.callee == account))
                id = c.id;
        }
    }
    auto it = m_calls.find(id);
    if (it == m_calls.end())
        return reply(404, error(1051, QStringLiteral("No such call")));
    // The side the admin plays: the account given, else the one that is not connected.
    QString side = account;
    // With no account given, the admin plays the caller if the callee is online and the callee
    // otherwise; an admin ring to an online account thus leaves the admin as caller.
    if (side.isEmpty())
        side = socketOf(it->callee) ? it->caller : it->callee;
    if (side != it->caller && side != it->callee)
        return reply(400, error(1001, QStringLiteral("The account takes no part in the call")));
    const QString other = side == it->caller ? it->callee : it->caller;
    if (action == QLatin1String("answer")) {
        // Only the callee side of a call still ringing can answer; only the other party hears
        // "connected".
        if (side != it->callee || it->connected)
            return reply(409, error(1051, QStringLiteral("Not a call ringing there")));
        it->connected = true;
        write(socketOf(other), {{"op", "call"}, {"action", "connected"}, {"callId", id}});
        return reply(200, {{"callId", id}, {"connected", true}});
    }
    if (action == QLatin1String("reject") || action == QLatin1String("end")) {
        // Reject sends reason 4 and end sends reason 3 to the other side; both erase the call,
        // ringing or not.
        const int reason = action == QLatin1String("reject") ? 4 : 3;
        m_calls.erase(it);
        write(socketOf(other), {{"op", "call"}, {"action", "end"}, {"callId", id}, {"reason", reason}});
        return reply(200, {{"callId", id}, {"ended", true}});
    }
    return reply(400, error(1001, QStringLiteral("\"action\" is ring, answer, reject or end")));
}

void ImRelay::setDemoMessages(std::function<QJsonArray()> source)
{
    QMutexLocker lock(&m_mutex);
    // The source is called with m_mutex held, once for each account's first sign-in.
    m_demoSource = std::move(source);
}

QJsonObject ImRelay::kept(const std::function<void()> &atTheSameMoment) const
{
    QMutexLocker lock(&m_mutex);
    // The store's state plus the demo and callable sets and the number of the last journaled
    // record.
    QJsonObject state = m_store.toJson();
    QStringList demo = m_demoDelivered.values();
    QStringList callable = m_adminCallAccounts.values();
    // Sorted so the same state serialises the same way whatever the QSet order.
    demo.sort();
    callable.sort();
    state.insert("demoDelivered", QJsonArray::fromStringList(demo));
    state.insert("callable", QJsonArray::fromStringList(callable));
    state.insert("n", double(m_journalSeq));
    // Runs with the lock still held, so no record can be journaled between the snapshot and the
    // callback.
    if (atTheSameMoment)
        atTheSameMoment();
    return state;
}

void ImRelay::restoreKept(const QJsonObject &kept)
{
    QMutexLocker lock(&m_mutex);
    m_store.restore(kept);
    // Merged into the current sets rather than replacing them.
    for (const QJsonValue &v : kept.value("demoDelivered").toArray())
        m_demoDelivered.insert(v.toString());
    for (const QJsonValue &v : kept.value("callable").toArray())
        m_adminCallAccounts.insert(v.toString());
    // A missing or negative n gives 0, so every numbered journal line is then replayed.
    m_journalSeq = std::max<qint64>(0, kept.value("n").toInteger());
}

void ImRelay::markCallableLocked(const QString &account)
{
    // Empty names and accounts already callable are skipped, so each account is journaled once.
    if (account.isEmpty() || m_adminCallAccounts.contains(account))
        return;
    m_adminCallAccounts.insert(account);
    journalLocked(json(QJsonObject{{"callable", account}}));
}

void ImRelay::queueDemoLocked(const QString &account)
{
    // Once per account and only with a demo source set; the mark is journaled before posting, so a
    // replayed journal does not post the demo again.
    if (!m_demoSource || m_demoDelivered.contains(account))
        return;
    m_demoDelivered.insert(account);
    journalLocked(json(QJsonObject{{"demo", account}}));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The whole demo list is fetched for each first sign-in and filtered by "to".
    for (const QJsonValue &v : m_demoSource()) {
        QJsonObject message = v.toObject();
        if (message.value("to").toString() != account)
            continue;
        // Each demo sender becomes callable, so the account can call it although it never signs
        // in.
        markCallableLocked(message.value("from").toString());
        // "minutesAgo" becomes an absolute ts: 90 minutes is now minus 5,400,000 ms, and without
        // it ts is now.
        message["ts"] = double(now - qint64(message.value("minutesAgo").toDouble() * 60000));
        message.remove("minutesAgo");
        // Posted like admin messages: kept until acknowledged, and written at once, since login
        // has just put the account online.
        postLocked(message);
    }
    // The demo's robots that greet: their menu, so their chat is there to open.
    for (const QJsonValue &v : std::as_const(m_robots)) {
        const QJsonObject robot = v.toObject();
        if (robot.value("greets").toBool())
            postRobotMenuLocked(robot, account);
    }
}

// ---------------------------------------------------------------------------------------------
// HTTP: attachments and admin

QString ImRelay::storeFileLocked(const QByteArray &bytes, const QByteArray &host)
{
    // Each file is stored in memory under a fresh id.
    const QString name = newId();
    m_files.insert(name, bytes);
    // The loopback address the clients were given, on the port the request came to.
    const QString port = QString::fromLatin1(host).section(QLatin1Char(':'), 1);
    return QStringLiteral("http://127.0.0.1%1/im/files/%2")
        .arg(port.isEmpty() ? QString() : QLatin1Char(':') + port, name);
}

QJsonObject ImRelay::withAttachments(QJsonObject message, const QByteArray &host)
{
    QJsonArray bodies = message.value("bodies").toArray();
    for (int i = 0; i < bodies.size(); ++i) {
        QJsonObject b = bodies[i].toObject();
        // Data that decodes to nothing, or to more than kMaxFileBytes, leaves the body without
        // "remote".
        const QByteArray data = QByteArray::fromBase64(b.value("data").toString().toLatin1());
        if (!data.isEmpty() && data.size() <= kMaxFileBytes) {
            b["remote"] = storeFileLocked(data, host);
            b["length"] = double(data.size());
        }
        // The inline data never reaches the receiver, stored or not.
        b.remove("data");
        bodies[i] = b;
    }
    // "image": true appends a generated 480×360 JPEG with a 200×150 thumbnail, each stored as its
    // own file.
    if (message.value("image").toBool()) {
        const QByteArray full = samplePicture(480, 360);
        const QByteArray thumb = samplePicture(200, 150);
        bodies.append(QJsonObject{{"type", 2}, {"name", "image.jpg"},
                                  {"remote", storeFileLocked(full, host)},
                                  {"length", double(full.size())}, {"size", sizeJson(480, 360)},
                                  {"thumbRemote", storeFileLocked(thumb, host)},
                                  {"thumbSize", sizeJson(200, 150)}});
    }
    const int seconds = message.value("voice").toInt();
    if (seconds > 0) {
        // The generated clip lasts at most 60 seconds, while "duration" carries the number given.
        const QByteArray amr = sampleVoice(std::min(seconds, 60));
        bodies.append(QJsonObject{{"type", 5}, {"name", "audio"},
                                  {"remote", storeFileLocked(amr, host)},
                                  {"length", double(amr.size())}, {"duration", seconds}});
    }
    message.remove("image");
    message.remove("voice");
    // With no bodies at all, "bodies" is left as it was, so postLocked can build one from "text"
    // or "action".
    if (!bodies.isEmpty())
        message["bodies"] = bodies;
    return message;
}

bool ImRelay::isRelayPath(const QString &path)
{
    // The three path groups that installImRelay routes to the relay.
    return path == QLatin1String("/im/files") || path.startsWith(QLatin1String("/im/files/")) ||
           path.startsWith(QLatin1String("/im/admin/"));
}

ImRelay::HttpReply ImRelay::handleHttp(const HttpRequest &request)
{
    // One lock for the whole request; the …Locked helpers and the methods that lock again both run
    // under it.
    QMutexLocker lock(&m_mutex);
    {
        const QString path = request.url.path();
        const QUrlQuery query(request.url);
        auto reply = [](int status, const QByteArray &body) {
            return HttpReply{status, body, "application/json"};
        };
        // The attachment routes need the token of a live session as "Bearer <token>".
        auto authorised = [&] {
            const QByteArray prefix = "Bearer ";
            return request.authorization.startsWith(prefix) &&
                   m_tokens.contains(QString::fromUtf8(request.authorization.mid(prefix.size())));
        };
        if (path == QLatin1String("/im/files") && request.method == "POST") {
            if (!authorised())
                return reply(401, json(error(1002, QStringLiteral("Not logged in"))));
            if (request.body.size() > kMaxFileBytes)
                return reply(413, json(error(1011, QStringLiteral("File too large"))));
            // The stored total is summed over every file on each upload.
            qint64 stored = 0;
            for (const QByteArray &f : std::as_const(m_files))
                stored += f.size();
            if (stored + request.body.size() > kMaxStoredBytes)
                return reply(507, json(error(1011, QStringLiteral("Storage full"))));
            const QString name = newId();
            m_files.insert(name, request.body);
            // Unlike storeFileLocked, the URL takes the Host header as sent.
            const QString url = QStringLiteral("http://") + QString::fromLatin1(request.host) +
                                QStringLiteral("/im/files/") + name;
            return reply(200, json(QJsonObject{{"url", url}}));
        }
        if (path.startsWith(QLatin1String("/im/files/")) && request.method == "GET") {
            if (!authorised())
                return reply(401, json(error(1002, QStringLiteral("Not logged in"))));
            // The name is everything after "/im/files/", looked up as given.
            const QString name = path.mid(int(qstrlen("/im/files/")));
            if (!m_files.contains(name))
                return reply(404, json(error(1010, QStringLiteral("No such file"))));
            // Served as raw bytes whatever the file holds.
            return HttpReply{200, m_files.value(name), "application/octet-stream"};
        }
        if (path == QLatin1String("/im/admin/messages") && request.method == "POST") {
            const QJsonObject message =
                withAttachments(QJsonDocument::fromJson(request.body).object(), request.host);
            const Posted posted = postLocked(message);
            // An empty id comes only from a missing or overlong "to".
            if (posted.id.isEmpty())
                return reply(400, json(error(1013, QStringLiteral("A message needs \"to\""))));
            if (posted.refusal != DeliveryStore::Refusal::None)
                return reply(507, json(error(1015, DeliveryStore::describe(posted.refusal))));
            if (!commitLocked())
                return reply(507, json(error(1017, QStringLiteral("The message could not be stored"))));
            const QString id = posted.id;
            return reply(200, json(QJsonObject{{"id", id},
                                               {"delivered", m_online.contains(
                                                                 message.value("to").toString())}}));
        }
        if (path == QLatin1String("/im/admin/readAck") && request.method == "POST") {
            const QJsonObject o = QJsonDocument::fromJson(request.body).object();
            const QString from = o.value("from").toString();
            const QString to = o.value("to").toString();
            const QString id = o.value("id").toString();
            if (from.isEmpty() || to.isEmpty() || !isValidId(id))
                return reply(400, json(error(1013, QStringLiteral("A receipt needs \"from\", \"to\" and \"id\""))));
            // An admin receipt may name any sender; it is written or kept like one from a
            // connection.
            receiptLocked(to, from, id);
            return reply(200, json(QJsonObject{{"ok", true}}));
        }
        if (path == QLatin1String("/im/admin/messages") && request.method == "GET")
            return reply(200, json(relayedMessages(query.queryItemValue("from"))));
        if (path == QLatin1String("/im/admin/accounts") && request.method == "POST") {
            const QJsonObject o = QJsonDocument::fromJson(request.body).object();
            const QString user = o.value("username").toString();
            if (user.isEmpty())
                return reply(400, json(error(1001, QStringLiteral("A username is needed"))));
            // "remove": the relay forgets the account, as one restarted without it would.
            if (o.value("remove").toBool())
                removeAccount(user);
            else
                registerAccount(user, o.value("password").toString());
            // Registering an existing name replaces its password; the reply is the same either
            // way.
            return reply(200, json(QJsonObject{{"ok", true}}));
        }
        if (path == QLatin1String("/im/admin/calls") && request.method == "POST")
            return adminCall(QJsonDocument::fromJson(request.body).object());
        if (path == QLatin1String("/im/admin/robots") &&
            (request.method == "GET" || request.method == "POST"))
            return adminRobots(request.method, QJsonDocument::fromJson(request.body).object());
        if (path == QLatin1String("/im/admin/calls") && request.method == "GET") {
            QJsonArray calls;
            // Every call is listed, ringing or connected.
            for (const Call &c : std::as_const(m_calls))
                calls.append(QJsonObject{{"callId", c.id}, {"caller", c.caller},
                                         {"callee", c.callee}, {"connected", c.connected}});
            return reply(200, json(calls));
        }
        if (path == QLatin1String("/im/admin/online") && request.method == "GET") {
            return reply(200, json(QJsonObject{
                                  {"online", m_online.contains(query.queryItemValue("account"))}}));
        }
        // Any other path or method under the relay's routes gets 404, with 404 as the error code
        // too.
        return reply(404, json(error(404, QStringLiteral("Not found"))));
    }
}

}  // namespace devserver
