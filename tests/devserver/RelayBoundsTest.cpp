// The stand-in's messaging relay against clients that are not what they claim or send more than
// any client does: it lets in only the accounts it knows, with their passwords (before any
// sign-in over HTTP too), refuses a frame over its bound with 1009 without holding the
// stand-in, closes a connection whose frames come unmasked with 1002, and keeps what it holds
// for accounts that are offline, or exist nowhere, bounded: what it cannot keep it refuses, and
// says so.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "RelayConnection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QWebSocket>
#include <memory>

using devserver::DevServer;
using devserver::ImRelay;

namespace {

// A stand-in as its executable runs it: no test's permission to let made-up accounts in.
class StrictRelay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qunsetenv("KW_DEVSERVER_ANY_IM_ACCOUNT");
        server = std::make_unique<DevServer>();
        qputenv("KW_DEVSERVER_ANY_IM_ACCOUNT", "1");
        ASSERT_TRUE(server->start());
    }
    ImRelay &relay() { return devserver::imRelay(*server); }
    std::unique_ptr<DevServer> server;
};

}  // namespace

// Before any sign-in over HTTP, only the teacher's messaging account with the password the
// sign-in reply hands out gets in, and only then are the messages kept for it handed over.
TEST_F(StrictRelay, OnlyKnownAccountsWithTheirPasswordsSignIn)
{
    // The demo teacher as the stand-in adds it: the record carries the messaging password.
    const QJsonObject teacher = devserver::addTeacherAccount(*server, devserver::kDemoAccount, devserver::kDemoPassword);
    const QString account = teacher.value("chatUsername").toString();
    const QString password = teacher.value("chatPassword").toString();
    ASSERT_FALSE(account.isEmpty());
    ASSERT_FALSE(relay().postMessage({{"from", "s20011"}, {"to", account}, {"text", "老师好"}}).isEmpty());
    ASSERT_EQ(relay().offlineCount(account), 1);

    const struct {
        const char *what;
        QString username;
        QString password;
    } refused[] = {
        {"a wrong password", account, "wrong"},
        {"an empty password", account, ""},
        {"an account nobody has", "nobody", "anything"},
        {"an empty name", "", ""},
        {"a name of a megabyte", QString(1024 * 1024, QLatin1Char('n')), "x"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        RelayConnection c(*server);
        EXPECT_TRUE(c.login(r.username, r.password).isEmpty());
        EXPECT_FALSE(c.got("offline")) << "the teacher's messages went to a stranger";
        EXPECT_FALSE(relay().isOnline(r.username));
    }
    EXPECT_EQ(relay().offlineCount(account), 1);

    RelayConnection teacherConnection(*server);
    EXPECT_FALSE(teacherConnection.login(account, password).isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherConnection.got("offline"); }));
    // Kept until the teacher's client says it has it.
    EXPECT_EQ(relay().offlineCount(account), 1);
    const QString id = teacherConnection.first("offline").value("messages").toArray().first()
                           .toObject().value("id").toString();
    teacherConnection.socket.sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"op", "ack"}, {"ids", QJsonArray{id}}}).toJson(QJsonDocument::Compact)));
    EXPECT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount(account) == 0; }));
}

// A frame over the bound closes its connection with 1009 and a reason, before it is read whole;
// the stand-in answers HTTP meanwhile, and other connections go on.
TEST_F(StrictRelay, AFrameOverTheBoundIsRefusedWith1009)
{
    relay().registerAccount("s1", "pw");
    RelayConnection sender(*server);
    ASSERT_FALSE(sender.login("s1", "pw").isEmpty());
    RelayConnection other(*server);
    const QJsonObject teacher = devserver::addTeacherAccount(*server, devserver::kDemoAccount, devserver::kDemoPassword);
    ASSERT_FALSE(other.login(teacher.value("chatUsername").toString(), teacher.value("chatPassword").toString())
                     .isEmpty());

    QJsonObject message{{"id", "big1"}, {"to", "s2"}, {"chatType", 0},
                        {"bodies", QJsonArray{QJsonObject{{"type", 1},
                                                          {"text", QString(8 * ImRelay::kMaxFrameBytes, 'x')}}}}};
    // One frame of 8 MB, as a client that does not split its messages sends it.
    sender.socket.setOutgoingFrameSize(quint64(16 * ImRelay::kMaxFrameBytes));
    sender.socket.sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"op", "send"}, {"message", message}}).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(kwtest::waitUntil([&] { return sender.closed; }));
    EXPECT_EQ(sender.closeCode, QWebSocketProtocol::CloseCodeTooMuchData);
    EXPECT_FALSE(sender.socket.closeReason().isEmpty()) << "the client can tell why";
    EXPECT_FALSE(sender.got("sent"));
    EXPECT_TRUE(devserver::imRelay(*server).relayedMessages("s1").isEmpty());

    // HTTP and the other connection are served.
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(server->baseUrl() + "/main/api/nothing")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
    reply->deleteLater();
    EXPECT_FALSE(other.closed);
    // A frame within the bound still goes through.
    RelayConnection again(*server);
    ASSERT_FALSE(again.login("s1", "pw").isEmpty());
    message["id"] = "small1";
    message["bodies"] = QJsonArray{QJsonObject{{"type", 1}, {"text", "hi"}}};
    again.socket.sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"op", "send"}, {"message", message}}).toJson(QJsonDocument::Compact)));
    EXPECT_TRUE(kwtest::waitUntil([&] { return again.got("sent"); }));
}

namespace {

// An admin post over HTTP: its status, and the id it answers.
int adminPost(const DevServer &server, const QJsonObject &message, QString *id = nullptr)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(server.baseUrl() + "/im/admin/messages"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", server.adminAuthorization());
    QNetworkReply *reply = nam.post(request, QJsonDocument(message).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (id)
        *id = QJsonDocument::fromJson(reply->readAll()).object().value("id").toString();
    reply->deleteLater();
    return status;
}

}  // namespace

// What the relay cannot keep it refuses, and says so; what it kept before stays, whoever else
// sends or receives, and a refused id is no accepted one: posted again once there is room, it is
// kept and delivered.
TEST_F(StrictRelay, WhatCannotBeKeptIsRefusedAndWhatWasKeptStays)
{
    // Smaller bounds than the stand-in's own are cheaper to fill here.
    static_assert(ImRelay::kMaxOfflinePerAccount >= 20'000);
    constexpr qint64 kPerAccount = 256 * 1024, kPerSender = 512 * 1024, kAll = 1024 * 1024;
    relay().setMaxOfflinePerAccount(100);
    relay().setMaxOfflineBytes(kPerAccount, kPerSender, kAll);
    const QString large(16 * 1024, QLatin1Char('h'));
    const struct {
        const char *what;
        QString from;          // every post's sender, or "*" for a new one each time
        QString to;            // every post's receiver, or "*" for a new one each time
        QString text;
        int most;              // posts within which one is refused
    } cases[] = {
        {"small messages over a receiver's count", "s2", "r2", "hi", 101},
        {"large messages over a receiver's bytes", "s3", "r3", large, int(kPerAccount / large.size()) + 1},
        {"large messages over a sender's bytes, to ever new names", "s4", "*", large,
         int(kPerSender / large.size()) + 1},
        {"large messages from ever new senders, over the bytes of all", "*", "*", large,
         int(kAll / large.size()) + 1},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        // A teacher away, with one message waiting.
        const QString teacher = QString("t%1").arg(round);
        const QString waiting = relay().postMessage({{"from", "s1"}, {"to", teacher}, {"text", "老师好"}});
        ASSERT_FALSE(waiting.isEmpty());

        QString from, to, refusedId;
        QHash<QString, QJsonArray> kept;  // receiver → ids kept for it
        int status = 200;
        for (int i = 0; i < c.most && status == 200; ++i) {
            from = c.from == "*" ? QString("sender-%1-%2").arg(round).arg(i) : c.from;
            to = c.to == "*" ? QString("name-%1-%2").arg(round).arg(i) : c.to;
            refusedId = QString("post-%1-%2").arg(round).arg(i);
            const QJsonObject message{{"from", from}, {"to", to}, {"id", refusedId}, {"text", c.text}};
            // The last posts over HTTP, as the admin route answers them; the rest in-process.
            if (relay().postMessage(message).isEmpty())
                status = adminPost(*server, message);
            else
                kept[to].append(refusedId);
        }
        ASSERT_EQ(status, 507) << "the post the relay could not keep was answered as kept";
        EXPECT_LE(relay().offlineBytes(), kAll);
        EXPECT_EQ(relay().offlineCount(teacher), 1) << "another's traffic took the teacher's message";

        // Room again: everything kept but the teachers' is acknowledged, as the receivers'
        // clients do once they have stored it. The refused id goes now, once.
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            relay().registerAccount(it.key(), "pw");
            RelayConnection receiver(*server);
            ASSERT_FALSE(receiver.login(it.key(), "pw").isEmpty());
            receiver.send({{"op", "ack"}, {"ids", it.value()}});
            receiver.barrier();
        }
        QString id;
        EXPECT_EQ(adminPost(*server, {{"from", from}, {"to", to}, {"id", refusedId}, {"text", "again"}}, &id),
                  200);
        EXPECT_EQ(id, refusedId);
        EXPECT_EQ(relay().offlineCount(to), 1) << "the refused id was taken for one already kept";
        EXPECT_EQ(relay().offlineCount(teacher), 1);
    }

    // A sender over the connection is answered with an error, not "sent".
    relay().registerAccount("s5", "pw");
    RelayConnection sender(*server);
    ASSERT_FALSE(sender.login("s5", "pw").isEmpty());
    for (int i = 0; i < 100; ++i)
        relay().postMessage({{"from", "s1"}, {"to", "r9"}, {"text", QString::number(i)}});
    sender.send({{"op", "send"},
                 {"message", QJsonObject{{"id", "over-1"}, {"to", "r9"}, {"chatType", 0},
                                         {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", "hi"}}}}}}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return sender.got("sent"); }));
    EXPECT_TRUE(sender.first("sent").contains("error"));
    EXPECT_EQ(relay().offlineCount("r9"), 100);
}

// The record of what was relayed is bounded too.
TEST_F(StrictRelay, TheRecordOfRelayedMessagesIsBounded)
{
    const QString hundredKilobytes(100 * 1024, QLatin1Char('g'));
    const int posts = int(ImRelay::kMaxRelayedBytes / (100 * 1024)) + 100;
    for (int i = 0; i < posts; ++i)
        relay().postMessage({{"from", QString("s%1").arg(i)}, {"to", QString("ghost%1").arg(i)},
                             {"text", hundredKilobytes}});
    const QJsonArray relayed = relay().relayedMessages();
    EXPECT_LE(relayed.size(), ImRelay::kMaxRelayedKept);
    qint64 bytes = 0;
    for (const QJsonValue &v : relayed)
        bytes += QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).size();
    EXPECT_LE(bytes, ImRelay::kMaxRelayedBytes);
    EXPECT_EQ(relayed.last().toObject().value("to").toString(), QString("ghost%1").arg(posts - 1));
}

// A sender that floods ever new names is held to its share: beyond a fair rate its messages are
// refused, while another sender is answered and the relay answers HTTP; what is kept stays within
// its bounds, and a receiver whose messages are all taken leaves nothing behind.
TEST_F(StrictRelay, AFloodToEverNewNamesIsHeldToItsSendersShare)
{
    relay().registerAccount("flood", "pw");
    relay().registerAccount("calm", "pw");
    relay().registerAccount("t1", "pw");
    RelayConnection flooder(*server);
    ASSERT_FALSE(flooder.login("flood", "pw").isEmpty());
    RelayConnection calm(*server);
    ASSERT_FALSE(calm.login("calm", "pw").isEmpty());

    const int sent = ImRelay::kSendBurst + 2000;
    const QString text(100, QLatin1Char('f'));
    // The relay's allowance starts with the first send and ends with the last answer: this
    // span is longer, so what the relay may take within it is an upper bound on any machine.
    QElapsedTimer flooding;
    flooding.start();
    for (int i = 0; i < sent; ++i)
        flooder.send({{"op", "send"},
                      {"message", QJsonObject{{"id", QString("f%1").arg(i)}, {"to", QString("new%1").arg(i)},
                                              {"chatType", 0},
                                              {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", text}}}}}}});
    calm.send({{"op", "send"},
               {"message", QJsonObject{{"id", "c1"}, {"to", "t1"}, {"chatType", 0},
                                       {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", "hi"}}}}}}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return calm.got("sent"); }));
    EXPECT_FALSE(calm.first("sent").contains("error"));
    QNetworkAccessManager nam;
    QNetworkRequest online(QUrl(server->baseUrl() + "/im/admin/online?account=t1"));
    online.setRawHeader("Authorization", server->adminAuthorization());
    QNetworkReply *reply = nam.get(online);
    ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();

    ASSERT_TRUE(kwtest::waitUntil([&] { return flooder.all("sent").size() == sent; }, 60000));
    const qint64 mayTake =
        ImRelay::kSendBurst + flooding.elapsed() * ImRelay::kSendsPerSecond / 1000 + 1;
    QStringList refused;
    for (const QJsonObject &f : flooder.all("sent")) {
        if (f.value("error").toObject().value("code").toInt() == 1016)
            refused.append(f.value("id").toString());
    }
    EXPECT_GE(refused.size(), sent - mayTake) << "a flood beyond the fair rate was taken whole";
    EXPECT_LE(relay().offlineBytes(), ImRelay::kMaxOfflineBytes);
    for (const QString &id : refused.mid(0, 10))
        EXPECT_EQ(relay().offlineCount("new" + id.mid(1)), 0) << "refused, yet kept";

    // A receiver that takes its messages leaves no entry behind.
    const int accounts = relay().keptAccountCount();
    relay().registerAccount("new0", "pw");
    RelayConnection receiver(*server);
    ASSERT_FALSE(receiver.login("new0", "pw").isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return receiver.got("offline"); }));
    receiver.send({{"op", "ack"}, {"ids", QJsonArray{"f0"}}});
    receiver.barrier();
    EXPECT_EQ(relay().keptAccountCount(), accounts - 1);
}

// Messages to a robot go into the same bounded record as any other: they once went in beside
// its sizes, so the record outgrew its bound and the next trim took sizes that were not there.
TEST_F(StrictRelay, MessagesToARobotStayWithinTheRecordsBound)
{
    relay().registerAccount(QStringLiteral("t30001"), QStringLiteral("pw"));
    ASSERT_TRUE(relay().addRobot({{"username", "robot_bound"}, {"nickname", "机器人"}}));
    RelayConnection teacher(*server);
    ASSERT_FALSE(teacher.login(QStringLiteral("t30001"), QStringLiteral("pw")).isEmpty());

    const int sent = ImRelay::kMaxRelayedKept + 1;
    for (int i = 0; i < sent; ++i) {
        const QJsonObject message{{"id", QString("robot-%1").arg(i)},
                                  {"to", "robot_bound"},
                                  {"chatType", 0},
                                  {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", "hi"}}}}};
        teacher.socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"op", "send"}, {"message", message}}).toJson(QJsonDocument::Compact)));
    }
    const auto answered = [&] {
        int n = 0;
        for (const QJsonObject &f : teacher.frames)
            n += f.value("op").toString() == QLatin1String("sent") ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(kwtest::waitUntil([&] { return answered() == sent; }));
    EXPECT_EQ(relay().relayedMessages().size(), ImRelay::kMaxRelayedKept);

    relay().postMessage({{"from", "s20011"}, {"to", "t30001"}, {"text", "after the robot"}});
    const QJsonArray relayed = relay().relayedMessages();
    ASSERT_EQ(relayed.size(), ImRelay::kMaxRelayedKept);
    EXPECT_EQ(relayed.last().toObject().value("from").toString(), "s20011");
    EXPECT_EQ(relayed.first().toObject().value("id").toString(), "robot-2") << "the oldest went first";
}

namespace {

// A client that speaks the WebSocket protocol by hand, so that it can send what Qt's client never
// does: frames without a mask.
struct RawClient {
    QTcpSocket socket;
    QByteArray in;  // what the relay sent after its handshake answer
    bool upgraded = false;

    explicit RawClient(const DevServer &server)
    {
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        EXPECT_TRUE(socket.waitForConnected(10000));
        socket.write(QByteArray("GET /im HTTP/1.1\r\nHost: 127.0.0.1:") +
                     QByteArray::number(server.port()) +
                     "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                     "Sec-WebSocket-Version: 13\r\n\r\n");
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { in += socket.readAll(); });
        EXPECT_TRUE(kwtest::waitUntil([this] {
            const qsizetype end = in.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            upgraded = in.startsWith("HTTP/1.1 101");
            in.remove(0, end + 4);
            return true;
        }));
        EXPECT_TRUE(upgraded);
    }
    // One text frame, masked as a client must or not; the header and the payload may go out in
    // separate writes, as a slow network delivers them.
    void sendText(const QByteArray &payload, bool masked, bool split = false)
    {
        QByteArray header;
        header.append(char(0x81));
        const char mask = masked ? char(0x80) : char(0);
        if (payload.size() < 126) {
            header.append(char(mask | char(payload.size())));
        } else {
            header.append(char(mask | 126));
            header.append(char((payload.size() >> 8) & 0xff));
            header.append(char(payload.size() & 0xff));
        }
        QByteArray body = payload;
        if (masked) {
            const QByteArray key("\x12\x34\x56\x78", 4);
            header.append(key);
            for (qsizetype i = 0; i < body.size(); ++i)
                body[i] = char(body[i] ^ key[i % 4]);
        }
        if (split) {
            socket.write(header + body.left(3));
            socket.flush();
            kwtest::spin(20);
            socket.write(body.mid(3));
        } else {
            socket.write(header + body);
        }
        socket.flush();
    }
    static QByteArray frame(const QJsonObject &o)
    {
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    // The close code of the relay's close frame, once it came (0 while none came).
    int closeCode() const
    {
        for (qsizetype i = 0; i + 1 < in.size();) {
            const int opcode = quint8(in[i]) & 0x0f;
            qsizetype length = quint8(in[i + 1]) & 0x7f;
            qsizetype at = i + 2;
            if (length == 126) {
                if (at + 2 > in.size())
                    return 0;
                length = (qsizetype(quint8(in[at])) << 8) | quint8(in[at + 1]);
                at += 2;
            }
            if (at + length > in.size())
                return 0;
            if (opcode == 0x8 && length >= 2)
                return (int(quint8(in[at])) << 8) | quint8(in[at + 1]);
            i = at + length;
        }
        return 0;
    }
    bool gotText(const QByteArray &part) const { return in.contains(part); }
};

}  // namespace

// RFC 6455: a client masks every frame. One that does not is closed with 1002, and nothing of it
// is acted on, whether it comes first or after masked frames the relay took, whole or in pieces.
TEST_F(StrictRelay, AnUnmaskedClientFrameClosesTheConnectionWith1002)
{
    relay().registerAccount("s1", "pw");
    const QByteArray login = RawClient::frame({{"op", "login"}, {"username", "s1"}, {"password", "pw"}});
    const QJsonObject message{{"id", "unmasked1"}, {"to", "s2"}, {"chatType", 0},
                              {"bodies", QJsonArray{QJsonObject{{"type", 1},
                                                                {"text", QString(200, 'x')}}}}};
    const QByteArray send = RawClient::frame({{"op", "send"}, {"message", message}});

    {
        SCOPED_TRACE("masked frames, whole and in pieces, are taken");
        RawClient client(*server);
        client.sendText(login, true, true);
        ASSERT_TRUE(kwtest::waitUntil([&] { return client.gotText("\"token\""); }));
        client.sendText(send, true, true);
        ASSERT_TRUE(kwtest::waitUntil([&] { return client.gotText("\"sent\""); }));
        EXPECT_EQ(client.closeCode(), 0);
        EXPECT_EQ(relay().relayedMessages("s1").size(), 1);
        client.socket.abort();
        ASSERT_TRUE(kwtest::waitUntil([&] { return !relay().isOnline("s1"); }));
    }
    {
        SCOPED_TRACE("an unmasked sign-in");
        RawClient client(*server);
        client.sendText(login, false);
        ASSERT_TRUE(kwtest::waitUntil([&] { return client.closeCode() != 0; }));
        EXPECT_EQ(client.closeCode(), 1002);
        EXPECT_FALSE(client.gotText("\"token\""));
        EXPECT_FALSE(relay().isOnline("s1"));
    }
    {
        SCOPED_TRACE("an unmasked message after a masked sign-in");
        RawClient client(*server);
        client.sendText(login, true);
        ASSERT_TRUE(kwtest::waitUntil([&] { return client.gotText("\"token\""); }));
        QJsonObject second = message;
        second["id"] = "unmasked2";
        client.sendText(RawClient::frame({{"op", "send"}, {"message", second}}), false, true);
        ASSERT_TRUE(kwtest::waitUntil([&] { return client.closeCode() != 0; }));
        EXPECT_EQ(client.closeCode(), 1002);
        EXPECT_FALSE(client.gotText("\"sent\""));
        EXPECT_EQ(relay().relayedMessages("s1").size(), 1) << "the unmasked message went nowhere";
        ASSERT_TRUE(kwtest::waitUntil([&] { return !relay().isOnline("s1"); }));
    }
}

// The messaging password is the session's: each sign-in hands out a new one and the relay lets
// in no older one; a sign-out ends it at the relay, its connection included. Both it and the
// token come from the system's random source: the shared generator is not drawn from.
TEST_F(StrictRelay, EachSignInHasItsOwnMessagingPasswordAndASignOutEndsIt)
{
    QNetworkAccessManager nam;
    const auto call = [&](const char *path, const QJsonObject &body) {
        QNetworkRequest request(QUrl(server->baseUrl() + DevServer::path('~', QString::fromLatin1(path))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = nam.post(request, QJsonDocument(body).toJson());
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    };
    const auto signIn = [&] {
        return call("/videvez/ubus/second/services/signIn",
                    {{"data", QJsonObject{{"useraccount", devserver::kDemoAccount},
                                          {"pwd", devserver::saltedPasswordHash(devserver::kDemoPassword)}}}})
            .value("data").toArray().first().toObject();
    };
    const QRandomGenerator shared(*QRandomGenerator::global());
    const QJsonObject first = signIn();
    const QString issued = devserver::issueToken(*server, devserver::kDemoAccount);
    QRandomGenerator sharedAfter(*QRandomGenerator::global());
    EXPECT_EQ(QRandomGenerator(shared).generate64(), sharedAfter.generate64())
        << "the shared generator served a token or a messaging password";
    EXPECT_EQ(issued.size(), 32);
    const QJsonObject second = signIn();
    const QString account = second.value("chatUsername").toString();
    ASSERT_FALSE(second.value("chatPassword").toString().isEmpty());
    EXPECT_NE(first.value("chatPassword"), second.value("chatPassword"));
    EXPECT_NE(first.value("token"), second.value("token"));

    RelayConnection older(*server);
    EXPECT_TRUE(older.login(account, first.value("chatPassword").toString()).isEmpty());
    RelayConnection current(*server);
    ASSERT_FALSE(current.login(account, second.value("chatPassword").toString()).isEmpty());

    // The first session's sign-out leaves the second's password alone.
    EXPECT_EQ(call("/ubus/services/signOut", {{"token", first.value("token")}}).value("status").toString(), "ok");
    EXPECT_TRUE(relay().isOnline(account));
    // The second's ends it: the connection goes, and the password signs in no more.
    EXPECT_EQ(call("/ubus/services/signOut", {{"token", second.value("token")}}).value("status").toString(), "ok");
    EXPECT_TRUE(kwtest::waitUntil([&] { return current.closed; }));
    RelayConnection after(*server);
    EXPECT_TRUE(after.login(account, second.value("chatPassword").toString()).isEmpty());
    EXPECT_TRUE(after.login(account, "").isEmpty());
    EXPECT_FALSE(relay().isOnline(account));
}
