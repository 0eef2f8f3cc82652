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

Q_LOGGING_CATEGORY(lcImRelay, "devserver.im")

namespace devserver {

namespace {

constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;
constexpr qint64 kMaxStoredBytes = 512 * 1024 * 1024;

QJsonObject error(int code, const QString &description)
{
    return QJsonObject{{"code", code}, {"description", description}};
}

bool isValidId(const QString &id)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return re.match(id).hasMatch();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// A picture for the demo's pictures: a soft gradient with a frame, as JPEG.
QByteArray samplePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(0x3f, 0xc9, 0xcb));
    g.setColorAt(1, QColor(0xf3, 0x98, 0x00));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, 4));
    p.drawRect(image.rect().adjusted(8, 8, -9, -9));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 85);
    return bytes;
}

// A voice of `seconds` in the single-channel AMR storage format: 50 frames a second of the
// 12.2 kbit/s mode with a quiet payload.
QByteArray sampleVoice(int seconds)
{
    QByteArray amr("#!AMR\n");
    for (int i = 0; i < seconds * 50; ++i) {
        amr.append(char(0x3c));
        for (int j = 0; j < 31; ++j)
            amr.append(char((i * 7 + j * 13) % 5));
    }
    return amr;
}

QJsonObject sizeJson(int width, int height) { return {{"w", width}, {"h", height}}; }

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray json(const QJsonArray &a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// The id of a chat or command message frame; empty for any other frame.
QString messageIdOf(const QJsonObject &frame)
{
    if (frame.value("op").toString() != QLatin1String("message"))
        return {};
    return frame.value("message").toObject().value("id").toString();
}

}  // namespace

ImRelay::ImRelay() : m_permissive(qEnvironmentVariableIntValue("KW_DEVSERVER_ANY_IM_ACCOUNT") == 1) {}

ImRelay::~ImRelay()
{
    QMutexLocker lock(&m_mutex);
    for (QWebSocket *socket : m_sessions.keys()) {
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
    registerAccountDigest(username, secretDigest(password));
}

void ImRelay::registerAccountDigest(const QString &username, const QString &digest)
{
    QMutexLocker lock(&m_mutex);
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

void ImRelay::closeConnectionLocked(const QString &username, const QString &reason)
{
    if (QWebSocket *socket = m_online.value(username)) {
        QPointer<QWebSocket> guard(socket);
        QMetaObject::invokeMethod(
            socket,
            [guard, reason] {
                if (guard)
                    guard->close(QWebSocketProtocol::CloseCodeGoingAway, reason);
            },
            Qt::QueuedConnection);
    }
}

void ImRelay::setMaxOfflinePerAccount(int count)
{
    QMutexLocker lock(&m_mutex);
    m_maxOfflinePerAccount = std::max(1, count);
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
    if (socket->requestUrl().path() != QLatin1String("/im")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("not here"));
        socket->deleteLater();
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_sessions.insert(socket, {});
    }
    // Refused before it is read whole: one huge frame would hold the server thread, HTTP and
    // every other connection with it.
    socket->setMaxAllowedIncomingFrameSize(quint64(kMaxFrameBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxFrameBytes));
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [this, socket](const QString &text) { onText(socket, text); });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, socket] {
        onClosed(socket);
        socket->deleteLater();
    });
}

void ImRelay::onClosed(QWebSocket *socket)
{
    QMutexLocker lock(&m_mutex);
    m_held.remove(socket);
    const Session session = m_sessions.take(socket);
    if (session.account.isEmpty())
        return;
    m_tokens.remove(session.token);
    if (m_online.value(session.account) == socket) {
        m_online.remove(session.account);
        endCallsOf(session.account);
    }
}

void ImRelay::write(QWebSocket *socket, const QJsonObject &frame)
{
    if (!socket)
        return;
    QList<Outgoing> out{{QString::fromUtf8(json(frame)), {}}};
    bool hold = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_hostileSeed != 0)
            out = hostileFrames(frame, out.first().text, &hold);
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
                m_held[guard.data()].append(out);
            }
            QTimer::singleShot(300, guard.data(), [this, guard] { flushHeld(guard.data()); });
            return;
        }
        for (const Outgoing &o : out) {
            if (o.binary.isEmpty())
                guard->sendTextMessage(o.text);
            else
                guard->sendBinaryMessage(o.binary);
        }
        flushHeld(guard.data());
    };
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
    m_hostileSeed = seed;
    m_hostileCount = 0;
}

QList<ImRelay::Outgoing> ImRelay::hostileFrames(const QJsonObject &frame, const QString &text,
                                                bool *hold)
{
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
    if (frame.value("op").toString() != QLatin1String("message"))
        return (h % 4 == 0) ? QList<Outgoing>{bad, same} : QList<Outgoing>{same};
    switch (h % 6) {
    case 0: return {bad, (h >> 16) % 2 ? binary : bad, same};
    case 1: return {same, same};  // a duplicate
    case 2: *hold = true; return {same};
    default: return {same};
    }
}

QWebSocket *ImRelay::socketOf(const QString &account) const
{
    return m_online.value(account);
}

void ImRelay::onText(QWebSocket *socket, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString op = frame.value("op").toString();
    if (op == QLatin1String("login")) {
        login(socket, frame);
        return;
    }
    const Session session = m_sessions.value(socket);
    if (session.account.isEmpty()) {
        write(socket, {{"op", op}, {"error", error(1002, QStringLiteral("Not logged in"))}});
        return;
    }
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
        if (m_accounts.contains(username))
            ok = !password.isEmpty() && m_accounts.value(username) == secretDigest(password);
        else
            ok = m_permissive && !username.isEmpty() && username.size() <= kMaxAccountLength;
    }
    if (!ok || !m_sessions.value(socket).account.isEmpty()) {
        qCInfo(lcImRelay) << "refused sign-in of" << username;
        write(socket, {{"op", "login"},
                       {"error", error(1005, QStringLiteral("Authentication failure"))}});
        return;
    }
    // A second sign-in of the same account signs the older connection out.
    if (QWebSocket *old = m_online.value(username)) {
        write(old, {{"op", "kicked"}});
        const Session oldSession = m_sessions.value(old);
        m_tokens.remove(oldSession.token);
        m_sessions.insert(old, {});
        m_online.remove(username);
        endCallsOf(username);
        old->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("signed in elsewhere"));
    }
    const QString token = newId();
    m_sessions.insert(socket, {username, token});
    m_online.insert(username, socket);
    m_tokens.insert(token, username);
    write(socket, {{"op", "login"}, {"token", token}});
    if (!m_robots.isEmpty())
        write(socket, {{"op", "robots"}, {"list", robotListLocked()}});
    if (!m_groups.isEmpty())
        write(socket, {{"op", "groups"}, {"list", m_groups}});
    // What was kept first; the demo's conversations (a first sign-in) then come as they are
    // posted, to the account now online.
    sendKeptLocked(socket, username);
    queueDemoLocked(username);
}

void ImRelay::sendKeptLocked(QWebSocket *socket, const QString &account)
{
    const auto it = m_offline.find(account);
    if (it == m_offline.end())
        return;
    // Messages stay kept until they are acknowledged; anything else is done once it is sent.
    KeptQueue &queue = *it;
    QList<Kept> stay;
    QList<QJsonObject> others;
    QJsonArray messages;
    for (const Kept &kept : std::as_const(queue.frames)) {
        if (messageIdOf(kept.frame).isEmpty()) {
            others.append(kept.frame);
            m_offlineBytes -= kept.bytes;
            continue;
        }
        stay.append(kept);
        messages.append(kept.frame.value("message"));
        // In frames of a bounded size, so that the client stores them a batch at a time.
        if (messages.size() == kOfflineFrameMessages) {
            write(socket, {{"op", "offline"}, {"messages", messages}});
            messages = QJsonArray();
        }
    }
    if (!messages.isEmpty())
        write(socket, {{"op", "offline"}, {"messages", messages}});
    if (stay.isEmpty())
        m_offline.erase(it);
    else
        queue.frames = stay;
    for (const QJsonObject &f : std::as_const(others))
        write(socket, f);
}

void ImRelay::acknowledge(QWebSocket *socket, const QJsonObject &frame)
{
    const auto it = m_offline.find(m_sessions.value(socket).account);
    if (it == m_offline.end())
        return;
    KeptQueue &queue = *it;
    QSet<QString> acked;
    for (const QJsonValue &v : frame.value("ids").toArray()) {
        if (queue.messageIds.contains(v.toString()))
            acked.insert(v.toString());
    }
    // Mostly the oldest kept, in order: taken from the front without a pass over the rest.
    while (!acked.isEmpty() && !queue.frames.isEmpty() &&
           acked.remove(messageIdOf(queue.frames.first().frame)))
        dropFirstKeptLocked(queue);
    if (!acked.isEmpty()) {
        queue.frames.removeIf([&](const Kept &kept) {
            const QString id = messageIdOf(kept.frame);
            if (!acked.contains(id))
                return false;
            queue.messageIds.remove(id);
            m_offlineBytes -= kept.bytes;
            return true;
        });
    }
    if (queue.frames.isEmpty())
        m_offline.erase(it);
}

bool ImRelay::acceptOnceLocked(const QString &from, const QString &id)
{
    const QString key = from + QLatin1Char('\n') + id;
    if (m_accepted.contains(key))
        return false;
    m_accepted.insert(key);
    m_acceptedOrder.append(key);
    while (m_acceptedOrder.size() > kMaxAcceptedIds)
        m_accepted.remove(m_acceptedOrder.takeFirst());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Messages

void ImRelay::recordRelayedLocked(const QJsonObject &message)
{
    const qint64 size = json(message).size();
    m_relayed.append({message, size});
    m_relayedBytes += size;
    while (m_relayed.size() > kMaxRelayedKept || m_relayedBytes > kMaxRelayedBytes)
        m_relayedBytes -= m_relayed.takeFirst().bytes;
}

QString ImRelay::deliver(QJsonObject message)
{
    recordRelayedLocked(message);
    const QString to = message.value("to").toString();
    const int chatType = message.value("chatType").toInt();
    const QJsonObject frame{{"op", "message"}, {"message", message}};
    if (chatType == 2) {
        const QString from = message.value("from").toString();
        for (const QString &member : m_rooms.value(to)) {
            if (member != from)
                deliverFrame(member, frame, false);
        }
    } else {
        deliverFrame(to, frame, true);
    }
    return message.value("id").toString();
}

void ImRelay::deliverFrame(const QString &account, const QJsonObject &frame, bool keepIfOffline)
{
    // A message is kept until the receiver acknowledges it, whether it is online or not: a
    // connection that dies before the client has stored it loses nothing. One already kept (the
    // same id) is on its way.
    if (keepIfOffline && !messageIdOf(frame).isEmpty()) {
        if (!keepOfflineLocked(account, frame))
            return;
        if (QWebSocket *s = socketOf(account))
            write(s, frame);
        return;
    }
    if (QWebSocket *s = socketOf(account))
        write(s, frame);
    else if (keepIfOffline)
        keepOfflineLocked(account, frame);
}

void ImRelay::dropFirstKeptLocked(KeptQueue &queue)
{
    const Kept kept = queue.frames.takeFirst();
    m_offlineBytes -= kept.bytes;
    queue.messageIds.remove(messageIdOf(kept.frame));
}

bool ImRelay::keepOfflineLocked(const QString &account, const QJsonObject &frame)
{
    const QString id = messageIdOf(frame);
    {
        KeptQueue &queue = m_offline[account];
        if (!id.isEmpty() && queue.messageIds.contains(id))
            return false;
        // A little for the account's own entry, so that a flood of tiny messages to ever new
        // names counts too.
        const qint64 bytes = json(frame).size() + 2 * account.size() + 64;
        queue.frames.append({++m_offlineSeq, bytes, frame});
        if (!id.isEmpty())
            queue.messageIds.insert(id);
        m_offlineBytes += bytes;
        while (queue.frames.size() > m_maxOfflinePerAccount)
            dropFirstKeptLocked(queue);
    }
    // Over the whole budget: the oldest message kept for anyone goes, until it fits.
    while (m_offlineBytes > kMaxOfflineBytes) {
        auto oldest = m_offline.end();
        for (auto it = m_offline.begin(); it != m_offline.end(); ++it) {
            if (!it->frames.isEmpty() &&
                (oldest == m_offline.end() ||
                 it->frames.first().seq < oldest->frames.first().seq))
                oldest = it;
        }
        if (oldest == m_offline.end())
            break;
        dropFirstKeptLocked(*oldest);
        if (oldest->frames.isEmpty())
            m_offline.erase(oldest);
    }
    return true;
}

qint64 ImRelay::offlineBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_offlineBytes;
}

void ImRelay::send(QWebSocket *socket, const QJsonObject &frame)
{
    QJsonObject message = frame.value("message").toObject();
    const QString id = message.value("id").toString();
    const int chatType = message.value("chatType").toInt();
    if (!isValidId(id) || message.value("to").toString().isEmpty() || chatType < 0 ||
        chatType > 2) {
        write(socket, {{"op", "sent"}, {"id", id},
                       {"error", error(1013, QStringLiteral("Invalid message"))}});
        return;
    }
    for (const QJsonValue &b : message.value("bodies").toArray()) {
        const QString text = b.toObject().value("text").toString();
        for (const QString &word : std::as_const(m_forbiddenWords)) {
            if (!word.isEmpty() && text.contains(word)) {
                write(socket, {{"op", "sent"}, {"id", id},
                               {"error", error(1014, QStringLiteral("Forbidden words"))}});
                return;
            }
        }
    }
    // The sender is who signed in on this connection, whatever the message claims.
    message["from"] = m_sessions.value(socket).account;
    if (!acceptOnceLocked(message.value("from").toString(), id)) {
        // Sent again after an answer that never reached the sender: it was delivered once, and
        // that is all it is.
        write(socket, {{"op", "sent"}, {"id", id}});
        return;
    }
    if (message.value("ts").toDouble() <= 0)
        message["ts"] = double(QDateTime::currentMSecsSinceEpoch());
    const QJsonObject robot = chatType == 0 ? robotLocked(message.value("to").toString()) : QJsonObject();
    if (robot.isEmpty()) {
        deliver(message);
    } else {
        // A robot never signs in: nothing is kept for it, but the message was relayed.
        recordRelayedLocked(message);
    }
    write(socket, {{"op", "sent"}, {"id", id}});
    if (!robot.isEmpty()) {
        QString text;
        for (const QJsonValue &b : message.value("bodies").toArray())
            text += b.toObject().value("text").toString();
        robotAnswerLocked(robot, message.value("from").toString(), text);
    }
}

void ImRelay::readAck(QWebSocket *socket, const QJsonObject &frame)
{
    const QString to = frame.value("to").toString();
    const QString id = frame.value("id").toString();
    if (to.isEmpty() || !isValidId(id))
        return;
    deliverFrame(to, {{"op", "readAck"}, {"id", id}, {"from", m_sessions.value(socket).account},
                      {"ts", double(QDateTime::currentMSecsSinceEpoch())}},
                 true);
}

QString ImRelay::postMessage(const QJsonObject &input)
{
    QMutexLocker lock(&m_mutex);
    return postLocked(input);
}

QString ImRelay::postLocked(const QJsonObject &input)
{
    {
        QJsonObject message = input;
        if (message.value("to").toString().isEmpty())
            return {};
        if (message.value("from").toString().isEmpty())
            message["from"] = QStringLiteral("57");
        if (!isValidId(message.value("id").toString()))
            message["id"] = newId();
        else if (!acceptOnceLocked(message.value("from").toString(),
                                   message.value("id").toString()))
            return message.value("id").toString();  // posted before: one message per id
        if (!message.contains("chatType"))
            message["chatType"] = 0;
        if (!message.contains("bodies")) {
            QJsonObject body;
            if (message.contains("action"))
                body = {{"type", 7}, {"action", message.value("action").toString()}};
            else
                body = {{"type", 1}, {"text", message.value("text").toString()}};
            message["bodies"] = QJsonArray{body};
        }
        message.remove("text");
        message.remove("action");
        if (message.value("ts").toDouble() <= 0)
            message["ts"] = double(QDateTime::currentMSecsSinceEpoch());
        return deliver(message);
    }
}

QJsonArray ImRelay::relayedMessages(const QString &from) const
{
    QMutexLocker lock(&m_mutex);
    QJsonArray out;
    for (const Relayed &r : m_relayed) {
        if (from.isEmpty() || r.message.value("from").toString() == from)
            out.append(r.message);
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
    return int(m_offline.value(username).frames.size());
}

QJsonObject ImRelay::deliveryState() const
{
    QMutexLocker lock(&m_mutex);
    QJsonObject kept;
    for (auto it = m_offline.cbegin(); it != m_offline.cend(); ++it) {
        QJsonArray frames;
        for (const Kept &k : it->frames)
            frames.append(k.frame);
        kept.insert(it.key(), frames);
    }
    QJsonArray accepted;
    for (const QString &key : m_acceptedOrder)
        accepted.append(QJsonArray{key.section(QLatin1Char('\n'), 0, 0),
                                   key.section(QLatin1Char('\n'), 1)});
    return {{"kept", kept}, {"accepted", accepted}};
}

void ImRelay::restoreDeliveryState(const QJsonObject &state)
{
    QMutexLocker lock(&m_mutex);
    m_offline.clear();
    m_offlineBytes = 0;
    m_accepted.clear();
    m_acceptedOrder.clear();
    const QJsonObject kept = state.value("kept").toObject();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it.key().isEmpty() || it.key().size() > kMaxAccountLength)
            continue;
        for (const QJsonValue &frame : it.value().toArray()) {
            if (frame.isObject())
                keepOfflineLocked(it.key(), frame.toObject());
        }
    }
    for (const QJsonValue &v : state.value("accepted").toArray()) {
        const QJsonArray pair = v.toArray();
        if (pair.size() == 2 && pair[0].isString() && isValidId(pair[1].toString()))
            acceptOnceLocked(pair[0].toString(), pair[1].toString());
    }
}

void ImRelay::setForbiddenWords(const QStringList &words)
{
    QMutexLocker lock(&m_mutex);
    m_forbiddenWords = words;
}

void ImRelay::setRobots(const QJsonArray &robots)
{
    QMutexLocker lock(&m_mutex);
    m_robots = robots;
}

bool ImRelay::addRobot(const QJsonObject &robot)
{
    const QString username = robot.value("username").toString();
    if (username.trimmed().isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    QJsonArray next;
    for (const QJsonValue &v : std::as_const(m_robots)) {
        if (v.toObject().value("username").toString().compare(username, Qt::CaseInsensitive) != 0)
            next.append(v);
    }
    next.append(robot);
    m_robots = next;
    const QJsonObject frame{{"op", "robots"}, {"list", robotListLocked()}};
    for (QWebSocket *socket : std::as_const(m_online))
        write(socket, frame);
    return true;
}

QJsonArray ImRelay::robotListLocked() const
{
    QJsonArray list;
    for (const QJsonValue &v : m_robots) {
        const QJsonObject r = v.toObject();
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
    if (menu.isEmpty() || to.isEmpty())
        return;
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
    if (method == "GET")
        return reply(200, json(m_robots));
    if (!addRobot(request))
        return reply(400, json(error(1001, QStringLiteral("A robot needs a \"username\""))));
    const QString greet = request.value("greet").toString();
    if (!greet.isEmpty())
        postRobotMenuLocked(request, greet);
    return reply(200, json(QJsonObject{{"ok", true}, {"robots", robotListLocked()}}));
}

void ImRelay::setGroups(const QJsonArray &groups)
{
    QMutexLocker lock(&m_mutex);
    m_groups = groups;
}

// ---------------------------------------------------------------------------------------------
// Chat rooms

void ImRelay::room(QWebSocket *socket, const QJsonObject &frame, bool join)
{
    const QString roomId = frame.value("room").toString();
    const QString account = m_sessions.value(socket).account;
    QJsonObject reply{{"op", "room"}, {"req", frame.value("req")}, {"room", roomId}};
    if (roomId.isEmpty()) {
        reply["error"] = error(1040, QStringLiteral("Invalid chat room"));
        write(socket, reply);
        return;
    }
    QSet<QString> &members = m_rooms[roomId];
    if (join && members.contains(account)) {
        reply["error"] = error(1041, QStringLiteral("Already a member of the chat room"));
        write(socket, reply);
        return;
    }
    if (join)
        members.insert(account);
    else
        members.remove(account);
    write(socket, reply);
    for (const QString &member : std::as_const(members)) {
        if (member != account)
            deliverFrame(member, {{"op", "roomMember"}, {"room", roomId}, {"username", account},
                                  {"joined", join}},
                         false);
    }
}

void ImRelay::removeFromChatroom(const QString &roomId, const QString &username)
{
    QMutexLocker lock(&m_mutex);
    if (m_rooms[roomId].remove(username))
        deliverFrame(username, {{"op", "roomRemoved"}, {"room", roomId}}, false);
}

// ---------------------------------------------------------------------------------------------
// Calls

void ImRelay::call(QWebSocket *socket, const QJsonObject &frame)
{
    const QString account = m_sessions.value(socket).account;
    const QString action = frame.value("action").toString();
    const QString id = frame.value("callId").toString();
    if (!isValidId(id))
        return;
    auto busy = [this](const QString &who) {
        for (const Call &c : std::as_const(m_calls)) {
            if (c.caller == who || c.callee == who)
                return true;
        }
        return false;
    };
    if (action == QLatin1String("start")) {
        const QString callee = frame.value("to").toString();
        if (!socketOf(callee) && !m_adminCallAccounts.contains(callee)) {
            write(socket, {{"op", "call"}, {"action", "end"}, {"callId", id}, {"reason", 1},
                           {"error", error(1050, QStringLiteral("The other party is offline"))}});
            return;
        }
        if (busy(callee) || busy(account) || m_calls.contains(id)) {
            write(socket, {{"op", "call"}, {"action", "end"}, {"callId", id}, {"reason", 5}});
            return;
        }
        m_calls.insert(id, {id, account, callee, false});
        write(socketOf(callee), {{"op", "call"}, {"action", "ring"}, {"callId", id},
                                 {"from", account}, {"type", frame.value("type").toInt()}});
        write(socket, {{"op", "call"}, {"action", "ringing"}, {"callId", id}});
        return;
    }
    auto it = m_calls.find(id);
    if (it == m_calls.end() || (it->caller != account && it->callee != account))
        return;
    const QString other = it->caller == account ? it->callee : it->caller;
    if (action == QLatin1String("answer") && it->callee == account && !it->connected) {
        it->connected = true;
        const QJsonObject connected{{"op", "call"}, {"action", "connected"}, {"callId", id}};
        write(socket, connected);
        write(socketOf(other), connected);
    } else if (action == QLatin1String("end")) {
        m_calls.erase(it);
        write(socketOf(other), {{"op", "call"}, {"action", "end"}, {"callId", id},
                                {"reason", frame.value("reason").toInt()}});
    }
}

void ImRelay::endCallsOf(const QString &account)
{
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (it->caller == account || it->callee == account) {
            const QString other = it->caller == account ? it->callee : it->caller;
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
    if (!username.isEmpty())
        m_adminCallAccounts.insert(username);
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
        if (from.isEmpty() || to.isEmpty() || from == to)
            return reply(400, error(1001, QStringLiteral("A call needs \"from\" and \"to\"")));
        if (!socketOf(to))
            return reply(409, error(1050, QStringLiteral("The callee is offline")));
        for (const Call &c : std::as_const(m_calls)) {
            if (c.caller == from || c.callee == from || c.caller == to || c.callee == to)
                return reply(409, error(1052, QStringLiteral("Busy")));
        }
        m_adminCallAccounts.insert(from);
        const QString id = newId();
        m_calls.insert(id, {id, from, to, false});
        write(socketOf(to), {{"op", "call"}, {"action", "ring"}, {"callId", id}, {"from", from},
                             {"type", request.value("type").toInt() == 1 ? 1 : 0}});
        return reply(200, {{"callId", id}});
    }
    // The call named by its id, or the one the account takes part in.
    const QString account = request.value("account").toString();
    QString id = request.value("callId").toString();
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
    if (side.isEmpty())
        side = socketOf(it->callee) ? it->caller : it->callee;
    if (side != it->caller && side != it->callee)
        return reply(400, error(1001, QStringLiteral("The account takes no part in the call")));
    const QString other = side == it->caller ? it->callee : it->caller;
    if (action == QLatin1String("answer")) {
        if (side != it->callee || it->connected)
            return reply(409, error(1051, QStringLiteral("Not a call ringing there")));
        it->connected = true;
        write(socketOf(other), {{"op", "call"}, {"action", "connected"}, {"callId", id}});
        return reply(200, {{"callId", id}, {"connected", true}});
    }
    if (action == QLatin1String("reject") || action == QLatin1String("end")) {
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
    m_demoSource = std::move(source);
}

QJsonObject ImRelay::kept() const
{
    QMutexLocker lock(&m_mutex);
    QJsonObject state = deliveryState();
    state.insert("demoDelivered", QJsonArray::fromStringList(m_demoDelivered.values()));
    state.insert("callable", QJsonArray::fromStringList(m_adminCallAccounts.values()));
    return state;
}

void ImRelay::restoreKept(const QJsonObject &kept)
{
    QMutexLocker lock(&m_mutex);
    restoreDeliveryState(kept);
    for (const QJsonValue &v : kept.value("demoDelivered").toArray())
        m_demoDelivered.insert(v.toString());
    for (const QJsonValue &v : kept.value("callable").toArray())
        m_adminCallAccounts.insert(v.toString());
}

void ImRelay::queueDemoLocked(const QString &account)
{
    if (!m_demoSource || m_demoDelivered.contains(account))
        return;
    m_demoDelivered.insert(account);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QJsonValue &v : m_demoSource()) {
        QJsonObject message = v.toObject();
        if (message.value("to").toString() != account)
            continue;
        const QString from = message.value("from").toString();
        if (!from.isEmpty())
            m_adminCallAccounts.insert(from);
        message["ts"] = double(now - qint64(message.value("minutesAgo").toDouble() * 60000));
        message.remove("minutesAgo");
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
        const QByteArray data = QByteArray::fromBase64(b.value("data").toString().toLatin1());
        if (!data.isEmpty() && data.size() <= kMaxFileBytes) {
            b["remote"] = storeFileLocked(data, host);
            b["length"] = double(data.size());
        }
        b.remove("data");
        bodies[i] = b;
    }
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
        const QByteArray amr = sampleVoice(std::min(seconds, 60));
        bodies.append(QJsonObject{{"type", 5}, {"name", "audio"},
                                  {"remote", storeFileLocked(amr, host)},
                                  {"length", double(amr.size())}, {"duration", seconds}});
    }
    message.remove("image");
    message.remove("voice");
    if (!bodies.isEmpty())
        message["bodies"] = bodies;
    return message;
}

bool ImRelay::isRelayPath(const QString &path)
{
    return path == QLatin1String("/im/files") || path.startsWith(QLatin1String("/im/files/")) ||
           path.startsWith(QLatin1String("/im/admin/"));
}

ImRelay::HttpReply ImRelay::handleHttp(const HttpRequest &request)
{
    QMutexLocker lock(&m_mutex);
    {
        const QString path = request.url.path();
        const QUrlQuery query(request.url);
        auto reply = [](int status, const QByteArray &body) {
            return HttpReply{status, body, "application/json"};
        };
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
            qint64 stored = 0;
            for (const QByteArray &f : std::as_const(m_files))
                stored += f.size();
            if (stored + request.body.size() > kMaxStoredBytes)
                return reply(507, json(error(1011, QStringLiteral("Storage full"))));
            const QString name = newId();
            m_files.insert(name, request.body);
            const QString url = QStringLiteral("http://") + QString::fromLatin1(request.host) +
                                QStringLiteral("/im/files/") + name;
            return reply(200, json(QJsonObject{{"url", url}}));
        }
        if (path.startsWith(QLatin1String("/im/files/")) && request.method == "GET") {
            if (!authorised())
                return reply(401, json(error(1002, QStringLiteral("Not logged in"))));
            const QString name = path.mid(int(qstrlen("/im/files/")));
            if (!m_files.contains(name))
                return reply(404, json(error(1010, QStringLiteral("No such file"))));
            return HttpReply{200, m_files.value(name), "application/octet-stream"};
        }
        if (path == QLatin1String("/im/admin/messages") && request.method == "POST") {
            const QJsonObject message =
                withAttachments(QJsonDocument::fromJson(request.body).object(), request.host);
            const QString id = postLocked(message);
            if (id.isEmpty())
                return reply(400, json(error(1013, QStringLiteral("A message needs \"to\""))));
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
            deliverFrame(to, {{"op", "readAck"}, {"id", id}, {"from", from},
                              {"ts", double(QDateTime::currentMSecsSinceEpoch())}},
                         true);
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
            return reply(200, json(QJsonObject{{"ok", true}}));
        }
        if (path == QLatin1String("/im/admin/calls") && request.method == "POST")
            return adminCall(QJsonDocument::fromJson(request.body).object());
        if (path == QLatin1String("/im/admin/robots") &&
            (request.method == "GET" || request.method == "POST"))
            return adminRobots(request.method, QJsonDocument::fromJson(request.body).object());
        if (path == QLatin1String("/im/admin/calls") && request.method == "GET") {
            QJsonArray calls;
            for (const Call &c : std::as_const(m_calls))
                calls.append(QJsonObject{{"callId", c.id}, {"caller", c.caller},
                                         {"callee", c.callee}, {"connected", c.connected}});
            return reply(200, json(calls));
        }
        if (path == QLatin1String("/im/admin/online") && request.method == "GET") {
            return reply(200, json(QJsonObject{
                                  {"online", m_online.contains(query.queryItemValue("account"))}}));
        }
        return reply(404, json(error(404, QStringLiteral("Not found"))));
    }
}

}  // namespace devserver
