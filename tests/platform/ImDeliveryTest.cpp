// Every message arrives once, and a message is called failed only when it is: over the relay,
// a client ended while messages stream in holds all of them when it comes back; a message the
// relay does not answer (the relay paused) waits, goes again with its id once the relay is back,
// and arrives once; a message an earlier run left on its way is sent again at sign-in. The relay
// forgets a message only once it is on the disk: a catch-up the disk refuses stays with the
// relay, and a power loss right after an acknowledgement loses nothing acknowledged. Two
// senders' messages of one id are two messages: each is stored, shown, read, receipted and
// removed on its own, and an acknowledgement names its sender, so that it never makes the relay
// forget the other sender's message.
#include "ImTestSupport.h"
#include "PowerLossDisk.h"

#include "devserver/RelayConnection.h"

#include "platform/im/ImStore.h"
#include "support/FullDisk.h"

#include <QDateTime>
#include <QDir>
#include <QThreadPool>

using namespace im;
using namespace imtest;

namespace {

// The teacher's client signed out by a relay that forgot the account, its store left open, and
// the relay ready to sign it in again.
void forgottenByTheRelay(devserver::ImRelay &relay, im::Client &teacher)
{
    relay.removeAccount("t1");
    ASSERT_TRUE(kwtest::waitUntil([&] { return !teacher.isLoggedIn() && !relay.isOnline("t1"); }));
    relay.registerAccount("t1", "pw");
}

QStringList storedTexts(im::Client &client)
{
    return textsFrom(client, QStringLiteral("s1"));
}

// The size of a fresh file of what the store at `path` holds: the least a store of it takes.
qint64 freshSizeOf(const QString &path)
{
    const QString fresh = path + ".fresh";
    QFile::remove(fresh);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK)
        sqlite3_exec(db, ("VACUUM INTO '" + QFile::encodeName(fresh) + "'").constData(), nullptr,
                     nullptr, nullptr);
    sqlite3_close(db);
    return QFileInfo(fresh).size();
}

// A delegate that acts on each message as it arrives.
struct OnArrival final : im::ChatManagerDelegate {
    std::function<void(const MessagePtr &)> act;
    void didReceiveMessage(const MessagePtr &m) override { act(m); }
};

// The relay and the two clients on a disk that may lose its power.
class OnAPowerLossDisk : public TwoClients
{
protected:
    PowerLossDisk disk;  // made before the clients' stores, gone after them
};

}  // namespace

TEST_F(TwoClients, AClientEndedWhileMessagesStreamInHoldsEveryOneWhenItComesBack)
{
    ASSERT_FALSE(login(*teacher, "t1"));
    auto post = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            relay().postMessage({{"from", "s1"}, {"to", "t1"}, {"text", QString::number(i)}});
    };
    post(0, 100);
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.received.size() == 100; }));
    // More are on their way to the open connection when the client ends, as a force-quit ends
    // it: nothing is signed out, what was not read is gone with the process.
    post(100, 300);
    teacher.reset();
    post(300, 400);

    teacher = Client::create(kwtest::testRoot() + "/teacher");
    teacher->chatManager().addDelegate(&teacherEvents);
    ASSERT_FALSE(login(*teacher, "t1"));
    const auto conversation = [&] {
        return teacher->chatManager().conversationForChatter("s1", ConversationType::Chat, false);
    };
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return conversation() && conversation()->loadAllMessages().size() >= 400;
    }));
    EXPECT_EQ(textsOf(conversation()->loadAllMessages()), numbers(0, 400)) << "each one, once";
    EXPECT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") == 0; }))
        << "all acknowledged";
}

// A message longer than a WebSocket frame usually is (a student's text of 200,000 characters,
// or a catch-up of such messages) arrives whole, live or at the next sign-in: the connection is
// not closed over a character that a frame boundary would split, so the teacher does not get
// stuck reconnecting over one message. The three texts start one byte apart, so that wherever a
// boundary falls in them, two of them have it inside a character.
TEST_F(TwoClients, MessagesLongerThanAFrameArriveWholeLiveOrKept)
{
    const QString run(200'000, QChar(u'长'));
    const QStringList texts{run, "a" + run, "ab" + run};
    const auto arrives = [&](bool signedIn) {
        SCOPED_TRACE(signedIn ? "arriving while signed in" : "kept for the next sign-in");
        teacher.reset();
        teacher = Client::create(kwtest::testRoot() + (signedIn ? "/live" : "/kept"));
        teacher->chatManager().addDelegate(&teacherEvents);
        if (signedIn) {
            ASSERT_FALSE(login(*teacher, "t1"));
        }
        for (const QString &text : texts)
            ASSERT_FALSE(relay().postMessage({{"from", "s1"}, {"to", "t1"}, {"text", text}}).isEmpty());
        if (!signedIn) {
            ASSERT_FALSE(login(*teacher, "t1"));
        }
        const auto conversation = [&] {
            return teacher->chatManager().conversationForChatter("s1", ConversationType::Chat, false);
        };
        ASSERT_TRUE(kwtest::waitUntil([&] {
            return conversation() && conversation()->loadAllMessages().size() == texts.size();
        }));
        EXPECT_EQ(textsOf(conversation()->loadAllMessages()), texts);
        EXPECT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") == 0; }));
        EXPECT_EQ(teacher->connectionState(), ConnectionState::Connected);
    };
    arrives(true);
    arrives(false);
}

TEST_F(TwoClients, AMessageWithoutAnAnswerIsNotFailedAndGoesOnceWhenTheRelayIsBack)
{
    platform::Config::set("im/answerWaitMs", 100);
    platform::Config::set("im/pongWaitMs", 100);
    signInBoth();
    kwtest::LogCapture log;
    PausedServer paused(server);
    const MessagePtr m =
        teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("relay paused msg")));
    // No answer to the message, none to the question whether the relay is there: the client
    // connects again, and the message waits on.
    ASSERT_TRUE(kwtest::waitUntil([&] { return log.contains("the relay answers nothing"); }))
        << log.joined().toStdString();
    EXPECT_EQ(m->deliveryState, MessageDeliveryState::Delivering);
    EXPECT_TRUE(teacherEvents.sent.isEmpty());
    EXPECT_TRUE(teacherEvents.failed.isEmpty());

    paused.resume();
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.sent.size() == 1; }));
    EXPECT_FALSE(teacherEvents.sent[0].second);
    EXPECT_EQ(m->deliveryState, MessageDeliveryState::Delivered);
    const auto stored = teacher->chatManager()
                            .conversationForChatter("s1", ConversationType::Chat)
                            ->loadAllMessages();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->messageId, m->messageId);
    EXPECT_EQ(stored[0]->deliveryState, MessageDeliveryState::Delivered);
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 1; }));
    EXPECT_EQ(studentEvents.received[0]->messageId, m->messageId);

    // Sent again by hand all the same: answered, and the relay still holds it once.
    teacher->chatManager().resendAsync(m);
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.sent.size() == 2; }));
    EXPECT_FALSE(teacherEvents.sent[1].second);
    EXPECT_EQ(relay().relayedMessages("t1").size(), 1);
    EXPECT_TRUE(teacherEvents.failed.isEmpty());
}

TEST_F(TwoClients, MessagesAnEarlierRunLeftOnTheirWayAreSentAgainWithTheirIdsAtSignIn)
{
    signInBoth();
    // An earlier run sent two messages and heard nothing back: the relay had one of them.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QString &id : {QStringLiteral("earlier-had"), QStringLiteral("earlier-lost")}) {
        auto m = makeMessage("s1", MessageBody::makeText(id));
        m->messageId = id;
        m->from = "t1";
        m->to = "s1";
        m->conversationChatter = "s1";
        m->timestamp = now - (id.endsWith("had") ? 2000 : 1000);
        m->isRead = true;
        m->deliveryState = MessageDeliveryState::Delivering;
        ASSERT_TRUE(teacher->chatManager().insertWithoutSending(m));
    }
    relay().postMessage({{"from", "t1"}, {"to", "s1"}, {"id", "earlier-had"}, {"text", "earlier-had"}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 1; }));
    ASSERT_FALSE(logoff(*teacher));

    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.sent.size() == 2; }));
    for (const auto &[message, error] : teacherEvents.sent) {
        SCOPED_TRACE(message->messageId.toStdString());
        EXPECT_FALSE(error);
    }
    const auto stored = teacher->chatManager()
                            .conversationForChatter("s1", ConversationType::Chat)
                            ->loadAllMessages();
    ASSERT_EQ(stored.size(), 2);
    for (const MessagePtr &m : stored)
        EXPECT_EQ(m->deliveryState, MessageDeliveryState::Delivered) << m->messageId.toStdString();
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 2; }));
    EXPECT_EQ(textsOf(studentEvents.received), (QStringList{"earlier-had", "earlier-lost"}));
    EXPECT_EQ(relay().relayedMessages("t1").size(), 2);
}

// A message the teacher removes as it comes, before its acknowledgement has reached the relay,
// stays removed: cut off by a sign-out, or by the relay dropping the connection and the client
// ending or being killed then, the acknowledgement never arrives, the relay offers the message again at the next
// sign-in, and it is taken without being stored anew, the message alone or its whole
// conversation. Once the relay confirms that it forgot it, the store keeps nothing of it.
TEST_F(TwoClients, AMessageRemovedBeforeTheRelayHeardOfItStaysRemovedAfterTheNextSignIn)
{
    relay().setPermissive(false);
    relay().registerAccount("t1", "pw");
    enum class Then { SignOut, ClientEnds, ClientKilled };
    struct Case {
        const char *what;
        QString student;
        bool wholeConversation;
        Then then;
    };
    const Case cases[] = {
        {"a message removed, then a sign-out", "s1", false, Then::SignOut},
        {"a conversation removed, then the connection lost and the client ended", "s2", true,
         Then::ClientEnds},
        {"a message removed, then the connection lost and the client killed", "s3", false,
         Then::ClientKilled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(login(*teacher, "t1"));
        relay().postMessage({{"from", c.student}, {"to", "t1"}, {"text", "留下"}});
        ASSERT_TRUE(kwtest::waitUntil([&] {
            return textsFrom(*teacher, c.student) == QStringList{"留下"} &&
                   relay().offlineCount("t1") == 0 && owedAcknowledgements(storeOf("t1")) == 0;
        })) << "stored, acknowledged, and the relay's confirmation heard";

        OnArrival remover;
        bool cutOff = false;
        bool signedOut = false;
        remover.act = [&](const MessagePtr &m) {
            ChatManager &chats = teacher->chatManager();
            if (c.wholeConversation)
                EXPECT_TRUE(chats.removeConversationsByChatters({c.student}, true, true));
            else
                EXPECT_TRUE(chats.conversationForChatter(c.student, ConversationType::Chat, false)
                                ->removeMessageWithId(m->messageId));
            // Before the acknowledgement can go: the relay hears the sign-out first, or has
            // forgotten the connection it would come by.
            if (c.then != Then::SignOut)
                relay().removeAccount("t1");
            else
                teacher->logoffWithUnbindDeviceToken(
                    false, [&](const QVariantMap &, const OptionalError &) { signedOut = true; });
            cutOff = true;
        };
        teacher->chatManager().addDelegate(&remover);
        relay().postMessage({{"from", c.student}, {"to", "t1"}, {"text", "删掉"}});
        ASSERT_TRUE(kwtest::waitUntil([&] { return cutOff; }));
        teacher->chatManager().removeDelegate(&remover);
        if (c.then == Then::ClientKilled) {
            // A kill leaves the files as they are at this moment, nothing closed or taken in.
            const QString home = kwtest::testRoot() + "/teacher";
            const QString killed = kwtest::testRoot() + "/killed";
            ASSERT_TRUE(copyFolder(home, killed));
            teacher.reset();
            // What the ended client left to worker threads (a sync, a checkpoint) holds its store
            // open: closed after the files are put back, that store would delete the log of the
            // copy in their place, which no kill does.
            ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10'000));
            ASSERT_TRUE(QDir(home).removeRecursively());
            ASSERT_TRUE(QDir().rename(killed, home));
        }
        if (c.then != Then::SignOut) {
            teacher.reset();
            relay().registerAccount("t1", "pw");
            teacher = Client::create(kwtest::testRoot() + "/teacher");
            teacher->chatManager().addDelegate(&teacherEvents);
        } else {
            ASSERT_TRUE(kwtest::waitUntil([&] { return signedOut; }));
        }
        ASSERT_EQ(relay().offlineCount("t1"), 1) << "the relay still keeps it";

        const int receivedBefore = teacherEvents.received.size();
        ASSERT_FALSE(login(*teacher, "t1"));
        ASSERT_TRUE(kwtest::waitUntil([&] {
            return relay().offlineCount("t1") == 0 && owedAcknowledgements(storeOf("t1")) == 0;
        })) << "taken again, and the relay's confirmation heard";
        EXPECT_EQ(textsFrom(*teacher, c.student),
                  c.wholeConversation ? QStringList() : QStringList{"留下"});
        EXPECT_EQ(teacher->chatManager().conversationForChatter(c.student, ConversationType::Chat,
                                                                false) == nullptr,
                  c.wholeConversation);
        EXPECT_EQ(teacherEvents.received.size(), receivedBefore) << "nothing shown as new";
        for (const QList<MessagePtr> &batch : std::as_const(teacherEvents.offline))
            EXPECT_FALSE(textsOf(batch).contains("删掉"));
    }
}

// The catch-up at a sign-in comes in one batch: a commit of it that the disk refuses (full) is
// acknowledged in no part, so the relay keeps every message of it and brings them at the next
// connection, once there is room.
TEST_F(TwoClients, ACatchUpTheDiskRefusesStaysWithTheRelayUntilItIsStored)
{
    relay().setPermissive(false);
    relay().registerAccount("t1", "pw");
    ASSERT_FALSE(login(*teacher, "t1"));
    forgottenByTheRelay(relay(), *teacher);
    for (int i = 0; i < 50; ++i)
        relay().postMessage({{"from", "s1"}, {"to", "t1"}, {"text", QString::number(i)}});
    {
        kwtest::LogCapture log;
        kwtest::FullDisk full;
        ASSERT_FALSE(login(*teacher, "t1"));
        ASSERT_TRUE(kwtest::waitUntil([&] { return log.contains("message store:"); }))
            << log.joined().toStdString();
    }
    EXPECT_TRUE(storedTexts(*teacher).isEmpty());
    EXPECT_TRUE(teacherEvents.offline.isEmpty()) << "nothing stored, nothing shown";

    forgottenByTheRelay(relay(), *teacher);
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return storedTexts(*teacher).size() == 50; }))
        << storedTexts(*teacher).size();
    EXPECT_EQ(storedTexts(*teacher), numbers(0, 50));
    EXPECT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") == 0; }));
}

// What the relay was told is stored is on the disk: after a power loss at the moment the last
// acknowledgement reached it, the store holds every message acknowledged, those of the
// catch-up at the sign-in and those that came one by one.
TEST_F(OnAPowerLossDisk, EveryMessageAcknowledgedOutlivesAPowerLoss)
{
    for (int i = 0; i < 5; ++i)
        relay().postMessage({{"from", "s1"}, {"to", "t1"}, {"text", QString::number(i)}});
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") == 0; }));
    for (int i = 5; i < 10; ++i) {
        relay().postMessage({{"from", "s1"}, {"to", "t1"}, {"text", QString::number(i)}});
        ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") == 0; }));
    }

    const QString store = storeOf("t1");
    ImStore after;
    ASSERT_TRUE(after.open(disk.afterPowerLoss(store, kwtest::testRoot() + "/after"), "t1"));
    EXPECT_EQ(textsOf(after.loadAllMessages({"s1", ConversationType::Chat})), numbers(0, 10));
}

// Two students send the teacher a message of the same id: each is its own message, stored and
// shown in its conversation, read, receipted and removed by itself, and acknowledged by its sender
// and id, so that the relay keeps neither and delivers neither again. Live and in a catch-up.
TEST_F(TwoClients, TwoSendersMessagesOfOneIdAreTwoMessages)
{
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "catch-up");
        const QString id = live ? "same-live" : "same-later";
        if (live) {
            ASSERT_FALSE(login(*teacher, "t1"));
        }
        RelayConnection s1(server), s2(server);
        ASSERT_FALSE(s1.login("s1", "pw").isEmpty());
        ASSERT_FALSE(s2.login("s2", "pw").isEmpty());
        const QStringList fromS1{id + " from s1"}, fromS2{id + " from s2"};
        for (RelayConnection *c : {&s1, &s2}) {
            const QString text = id + (c == &s1 ? " from s1" : " from s2");
            c->send({{"op", "send"},
                     {"message", QJsonObject{{"id", id}, {"to", "t1"}, {"chatType", 0},
                                             {"bodies", QJsonArray{QJsonObject{{"type", 1},
                                                                               {"text", text}}}}}}});
            ASSERT_TRUE(kwtest::waitUntil([&] { return c->got("sent"); }));
        }
        if (!live) {
            ASSERT_FALSE(login(*teacher, "t1"));
        }
        ASSERT_TRUE(kwtest::waitUntil([&] {
            return textsFrom(*teacher, "s1") == fromS1 && textsFrom(*teacher, "s2") == fromS2;
        })) << textsFrom(*teacher, "s1").join(", ").toStdString() << " | "
            << textsFrom(*teacher, "s2").join(", ").toStdString();
        ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") == 0; }));

        // Signed in again, the teacher gets neither again: a message posted after the sign-in
        // comes after whatever the relay still had.
        const qsizetype receivedBefore = teacherEvents.received.size();
        ASSERT_FALSE(logoff(*teacher));
        ASSERT_FALSE(login(*teacher, "t1"));
        relay().postMessage({{"from", "s3"}, {"to", "t1"}, {"text", "probe " + id}});
        ASSERT_TRUE(kwtest::waitUntil([&] { return textsFrom(*teacher, "s3").contains("probe " + id); }));
        EXPECT_EQ(teacherEvents.received.size(), receivedBefore + 1) << "only the probe";
        EXPECT_EQ(textsFrom(*teacher, "s1"), fromS1);
        EXPECT_EQ(textsFrom(*teacher, "s2"), fromS2);

        // Each is read, receipted and removed by itself.
        const ConversationPtr c1 =
            teacher->chatManager().conversationForChatter("s1", ConversationType::Chat, false);
        const ConversationPtr c2 =
            teacher->chatManager().conversationForChatter("s2", ConversationType::Chat, false);
        const MessagePtr m1 = c1->loadAllMessages().last();
        const MessagePtr m2 = c2->loadAllMessages().last();
        EXPECT_NE(m1->messageId, m2->messageId);
        ASSERT_TRUE(c2->markMessageWithIdAsRead(m2->messageId));
        EXPECT_FALSE(c1->loadAllMessages().last()->isRead);
        EXPECT_TRUE(c2->loadAllMessages().last()->isRead);
        for (const MessagePtr &m : {m1, m2})
            teacher->chatManager().sendReadAck(m);
        for (RelayConnection *c : {&s1, &s2}) {
            ASSERT_TRUE(kwtest::waitUntil([&] { return c->got("readAck"); }));
            EXPECT_EQ(c->first("readAck").value("id").toString(), id);
            EXPECT_EQ(c->first("readAck").value("from").toString(), "t1");
        }
        ASSERT_TRUE(c2->removeMessageWithId(m2->messageId));
        EXPECT_EQ(textsFrom(*teacher, "s1"), fromS1);
        EXPECT_TRUE(textsFrom(*teacher, "s2").isEmpty());
        ASSERT_TRUE(c1->removeMessageWithId(m1->messageId));
        ASSERT_FALSE(logoff(*teacher));
    }
}

// The disk refuses one student's message (longer than the journal's room), which stays with the
// relay; another student's message of the same id is stored and acknowledged after it. The
// acknowledgement names its sender: the relay keeps the refused one and brings it at the next
// sign-in.
TEST_F(TwoClients, AnAcknowledgementLeavesAnotherSendersMessageOfTheSameIdKept)
{
    ASSERT_FALSE(login(*teacher, "t1"));
    const QString refused = "from s2 " + QString(100'000, QChar(u'长'));
    {
        kwtest::LogCapture log;
        kwtest::FullDisk full;
        ASSERT_EQ(relay().postMessage({{"from", "s2"}, {"to", "t1"}, {"id", "m1"}, {"text", refused}}), "m1");
        ASSERT_TRUE(kwtest::waitUntil([&] { return log.contains("the message m1 from s2 is not kept"); }))
            << log.joined().toStdString();
    }
    relay().postMessage({{"from", "s1"}, {"to", "t1"}, {"id", "m1"}, {"text", "from s1"}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") < 2; }));
    EXPECT_EQ(storedTexts(*teacher), QStringList{"from s1"});
    EXPECT_EQ(relay().offlineCount("t1"), 1) << "the refused one is kept";

    ASSERT_FALSE(logoff(*teacher));
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return textsFrom(*teacher, "s2") == QStringList{refused}; }));
    EXPECT_EQ(storedTexts(*teacher), QStringList{"from s1"});
    EXPECT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") == 0; }));
}

// Messages that come one by one are taken from the store's log into the store file as they come,
// however fast: after a few thousand the log has never been much longer than SQLite keeps it
// (about a thousand pages; at most twice that when commits come faster than checkpoints end), and
// the file is about the size of a fresh file of what it holds.
TEST_F(TwoClients, TheStoreFileTakesInItsLogAsMessagesCome)
{
    ASSERT_FALSE(login(*teacher, "t1"));
    const QString store = storeOf("t1");
    constexpr int kMessages = 3000;
    for (int i = 0; i < kMessages; ++i)
        relay().postMessage({{"from", QStringLiteral("s%1").arg(i % 50)},
                             {"to", "t1"},
                             {"text", QString::number(i)}});
    qint64 longestLog = 0;
    ASSERT_TRUE(kwtest::waitUntil(
        [&] {
            longestLog = std::max(longestLog, QFileInfo(store + "-wal").size());
            return teacherEvents.received.size() == kMessages && relay().offlineCount("t1") == 0;
        },
        60'000));

    const qint64 pageBytes = 4096 + 24;  // a page and its header in the log
    EXPECT_LE(longestLog, 2100 * pageBytes);
    const qint64 fileBytes = QFileInfo(store).size();
    const qint64 freshBytes = freshSizeOf(store);
    ASSERT_GT(freshBytes, 0);
    EXPECT_GE(fileBytes, freshBytes * 3 / 4);
    EXPECT_LE(fileBytes, freshBytes * 3 / 2);
}
