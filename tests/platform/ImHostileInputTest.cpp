// What a faulty or hostile messaging server, or a damaged store on disk, can hand the client:
// a message addressed to nobody, a stored conversation without a chatter, a store file that is
// not a database. None of them may crash the client or stop messaging for the session.
#include "ImTestSupport.h"

#include "platform/im/ImStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>
#include <sqlite3.h>

namespace {

// A messaging server that lets anyone in and then sends the frames it is given, as they are.
class RawImServer final
{
public:
    RawImServer() : m_server(QStringLiteral("raw"), QWebSocketServer::NonSecureMode)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, [this] {
            QWebSocket *socket = m_server.nextPendingConnection();
            socket->setParent(&m_server);  // the server hands sockets over unowned
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                             [this, socket](const QString &text) {
                                 const QJsonObject frame =
                                     QJsonDocument::fromJson(text.toUtf8()).object();
                                 if (frame.value("op").toString() != "login")
                                     return;
                                 send(socket, {{"op", "login"}, {"token", "tok"}});
                                 for (const QJsonObject &f : std::as_const(m_afterLogin))
                                     send(socket, f);
                             });
        });
    }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/im").arg(m_server.serverPort()); }
    void afterLogin(const QJsonObject &frame) { m_afterLogin.append(frame); }

private:
    static void send(QWebSocket *socket, const QJsonObject &frame)
    {
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson()));
    }
    QWebSocketServer m_server;
    QList<QJsonObject> m_afterLogin;
};

QString storeFile(const QString &root, const QString &account)
{
    return root + "/" + QString::fromLatin1(account.toUtf8().toHex()) + "/messages.sqlite";
}

void runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

}  // namespace

using ImStoreOnDisk = imtest::TwoClients;

TEST(ImHostileInputTest, MessagesAddressedToNobodyAreRefusedAtTheWire)
{
    RawImServer server;
    // The frames that crashed every launch: a group message with an empty "to" (its chatter),
    // and a chat message without a recipient, next to a sound one.
    const QJsonArray bodies{QJsonObject{{"type", 1}, {"text", "hi"}}};
    server.afterLogin({{"op", "message"},
                       {"message", QJsonObject{{"id", "m-empty-to"}, {"from", "57"}, {"to", ""},
                                               {"chatType", 1}, {"ts", 1700000000000.0},
                                               {"bodies", bodies}}}});
    server.afterLogin({{"op", "offline"},
                       {"messages", QJsonArray{QJsonObject{{"id", "m-no-to"}, {"from", "s1"},
                                                           {"chatType", 0}, {"bodies", bodies}},
                                               QJsonObject{{"id", "m-sound"}, {"from", "s1"},
                                                           {"to", "t1"}, {"chatType", 0},
                                                           {"bodies", bodies}}}}});
    platform::Config::set(QStringLiteral("im/server"), server.url());
    auto client = im::Client::create(kwtest::testRoot() + "/im");
    imtest::Recorder events;
    client->chatManager().addDelegate(&events);
    ASSERT_FALSE(imtest::login(*client, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !events.offline.isEmpty(); }));

    EXPECT_TRUE(events.received.isEmpty());
    ASSERT_EQ(events.offline.size(), 1);
    ASSERT_EQ(events.offline.first().size(), 1);
    EXPECT_EQ(events.offline.first().first()->messageId, "m-sound");
    const auto all = client->chatManager().loadAllConversationsFromDatabase(false);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first()->chatter(), "s1");
    EXPECT_EQ(client->chatManager().unreadMessagesCount(), 1);
    EXPECT_FALSE(client->chatManager().conversationForChatter("", im::ConversationType::GroupChat));
    platform::Config::reset();
}

TEST(ImHostileInputTest, NumbersBeyondSixtyFourBitsReadAsNothing)
{
    // A time and a file length no 64-bit integer holds: converting them was undefined, and on
    // this machine made the length the most negative number.
    RawImServer server;
    const QJsonArray bodies{QJsonObject{{"type", 6}, {"name", "a.pdf"}, {"length", -1e300}},
                            QJsonObject{{"type", 6}, {"name", "b.pdf"}, {"length", 1e19}}};
    server.afterLogin({{"op", "message"},
                       {"message", QJsonObject{{"id", "m-huge"}, {"from", "s1"}, {"to", "t1"},
                                               {"chatType", 0}, {"ts", 1e300},
                                               {"bodies", bodies}}}});
    platform::Config::set(QStringLiteral("im/server"), server.url());
    auto client = im::Client::create(kwtest::testRoot() + "/im");
    imtest::Recorder events;
    client->chatManager().addDelegate(&events);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_FALSE(imtest::login(*client, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !events.received.isEmpty(); }));

    const im::MessagePtr m = events.received.first();
    EXPECT_GE(m->timestamp, before);  // the time of arrival stands in
    ASSERT_EQ(m->messageBodies.size(), 2);
    EXPECT_EQ(m->messageBodies.at(0).fileLength, 0);
    EXPECT_EQ(m->messageBodies.at(1).fileLength, 0);
    platform::Config::reset();
}

TEST_F(ImStoreOnDisk, AStoredConversationWithoutAChatterIsSkipped)
{
    // What a client that stored such a message left on disk.
    const QString path = storeFile(kwtest::testRoot() + "/teacher", "t1");
    QDir().mkpath(QFileInfo(path).path());
    {
        im::ImStore store;
        ASSERT_TRUE(store.open(path, "t1"));
    }
    runSql(path, "INSERT INTO conversations (chatter, conv_type) VALUES ('', 1);"
                 "INSERT INTO messages (msg_id, chatter, conv_type, sender, receiver, ts, is_read,"
                 " is_acked, delivery, bodies) VALUES ('m1', '', 1, '57', '', 1, 0, 0, 2, x'');");

    ASSERT_FALSE(imtest::login(*teacher, "t1"));
    EXPECT_TRUE(teacher->chatManager().loadAllConversationsFromDatabase(false).isEmpty());
    EXPECT_EQ(teacher->chatManager().unreadMessagesCount(), 0);
    for (const im::ConversationPtr &c : teacher->chatManager().conversations())
        EXPECT_TRUE(c);
    // A send to nobody is not kept either.
    im::ImStore store;
    ASSERT_TRUE(store.open(kwtest::testRoot() + "/other.sqlite", "t1"));
    im::Message m;
    m.messageId = "m2";
    m.from = "t1";
    m.messageBodies = {im::MessageBody::makeText("x")};
    EXPECT_FALSE(store.insertMessage(m));
    EXPECT_FALSE(store.ensureConversation({QString(), im::ConversationType::Chat}));
}

TEST_F(ImStoreOnDisk, AnUnreadableStoreIsKeptAsideAndMessagingGoesOn)
{
    const QString path = storeFile(kwtest::testRoot() + "/teacher", "t1");
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray garbage = QByteArray("this is not a database, just bytes\n").repeated(200);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }

    ASSERT_FALSE(imtest::login(*teacher, "t1")) << "the sign-in must not fail on the old file";
    const QStringList aside = QDir(QFileInfo(path).path())
                                  .entryList({"messages.sqlite.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path).path() + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage) << "the unreadable file is kept whole";

    // The fresh store works: a message from the student arrives and is counted.
    ASSERT_FALSE(imtest::login(*student, "s1"));
    student->chatManager().sendAsync(
        im::makeMessage("t1", im::MessageBody::makeText("你好"), im::ConversationType::Chat, {}));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !teacherEvents.received.isEmpty(); }));
    EXPECT_EQ(teacher->chatManager().unreadMessagesCount(), 1);

    // And the next sign-in of the session opens it as it is.
    ASSERT_FALSE(imtest::logoff(*teacher));
    ASSERT_FALSE(imtest::login(*teacher, "t1"));
    EXPECT_EQ(teacher->chatManager().unreadMessagesCount(), 1);
}
