// The stand-in's messaging relay delivers every message once: it keeps a message until a
// connection of its receiver acknowledges it (and sends what it keeps again at each sign-in, a
// bounded batch to a frame), and an id a sender sends again is the same message, answered again
// and not delivered again; read receipts wait for their receiver once each. What it keeps reads
// and writes as JSON.
#include "RelayConnection.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using devserver::DeliveryStore;
using devserver::DevServer;
using devserver::ImRelay;

namespace {

class RelayDelivery : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    ImRelay &relay() { return devserver::imRelay(server); }

    // The ids of the messages `c` got, in "message" and "offline" frames, in order.
    static QStringList idsGot(const RelayConnection &c)
    {
        QStringList ids;
        for (const QJsonObject &f : c.frames) {
            if (f.value("op").toString() == QLatin1String("message"))
                ids << f.value("message").toObject().value("id").toString();
            for (const QJsonValue &m : f.value("messages").toArray())
                ids << m.toObject().value("id").toString();
        }
        return ids;
    }
    static QJsonObject textMessage(const QString &id, const QString &to, const QString &text)
    {
        return {{"id", id}, {"to", to}, {"chatType", 0},
                {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", text}}}}};
    }

    DevServer server;
};

}  // namespace

TEST_F(RelayDelivery, AMessageIsKeptUntilItsReceiverAcknowledgesIt)
{
    auto first = std::make_unique<RelayConnection>(server);
    ASSERT_FALSE(first->login("r1", "pw").isEmpty());
    const QString id = relay().postMessage({{"from", "s1"}, {"to", "r1"}, {"text", "one"}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return idsGot(*first) == QStringList{id}; }));
    EXPECT_EQ(relay().offlineCount("r1"), 1) << "handed over, not yet acknowledged";

    // The connection goes before the client has stored it: the next sign-in gets it again.
    first.reset();
    ASSERT_TRUE(kwtest::waitUntil([&] { return !relay().isOnline("r1"); }));
    RelayConnection second(server);
    ASSERT_FALSE(second.login("r1", "pw").isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return idsGot(second) == QStringList{id}; }));
    ASSERT_TRUE(second.got("offline"));

    // Acknowledged, it is kept no longer; so are messages that come while the client is there.
    const QString two = relay().postMessage({{"from", "s1"}, {"to", "r1"}, {"text", "two"}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return idsGot(second).size() == 2; }));
    EXPECT_EQ(relay().offlineCount("r1"), 2);
    second.send({{"op", "ack"}, {"ids", QJsonArray{two, "no-such-id"}}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("r1") == 1; }));
    second.send({{"op", "ack"}, {"ids", QJsonArray{id}}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("r1") == 0; }));

    RelayConnection third(server);
    ASSERT_FALSE(third.login("r1", "pw").isEmpty());
    third.barrier();
    EXPECT_TRUE(idsGot(third).isEmpty());
}

TEST_F(RelayDelivery, AnIdIsOneMessage)
{
    RelayConnection sender(server);
    ASSERT_FALSE(sender.login("s1", "pw").isEmpty());
    relay().setForbiddenWords({"badword"});
    // Refused, it is no message: the mended text goes with the same id.
    sender.send({{"op", "send"}, {"message", textMessage("m-1", "r1", "a badword")}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return sender.all("sent").size() == 1; }));
    EXPECT_TRUE(sender.all("sent")[0].contains("error"));
    relay().setForbiddenWords({});
    // Sent, then sent again after an answer that never reached the sender.
    for (int i = 0; i < 2; ++i)
        sender.send({{"op", "send"}, {"message", textMessage("m-1", "r1", "mended")}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return sender.all("sent").size() == 3; }));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sender.all("sent")[i].value("id").toString(), "m-1");
        EXPECT_FALSE(sender.all("sent")[i].contains("error"));
    }
    // So does a post through the admin route that names the id.
    relay().postMessage({{"from", "s1"}, {"to", "r1"}, {"id", "m-1"}, {"text", "again"}});
    EXPECT_EQ(relay().relayedMessages("s1").size(), 1);
    EXPECT_EQ(relay().offlineCount("r1"), 1);
    RelayConnection receiver(server);
    ASSERT_FALSE(receiver.login("r1", "pw").isEmpty());
    receiver.barrier();
    EXPECT_EQ(idsGot(receiver), QStringList{"m-1"});
    EXPECT_EQ(receiver.first("offline").value("messages").toArray()[0].toObject()
                  .value("bodies").toArray()[0].toObject().value("text").toString(),
              "mended");
}

TEST_F(RelayDelivery, WhatIsKeptGoesInFramesOfABoundedSize)
{
    const int posted = 2 * ImRelay::kOfflineFrameMessages + 50;
    QStringList ids;
    for (int i = 0; i < posted; ++i)
        ids << relay().postMessage({{"from", "s1"}, {"to", "r1"}, {"text", QString::number(i)}});
    RelayConnection receiver(server);
    ASSERT_FALSE(receiver.login("r1", "pw").isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return idsGot(receiver).size() == posted; }));
    QList<int> sizes;
    for (const QJsonObject &f : receiver.all("offline"))
        sizes << int(f.value("messages").toArray().size());
    EXPECT_EQ(sizes, (QList<int>{ImRelay::kOfflineFrameMessages, ImRelay::kOfflineFrameMessages, 50}));
    EXPECT_EQ(idsGot(receiver), ids) << "in the order they came";
}

TEST_F(RelayDelivery, WhatIsKeptForDeliveryReadsAndWritesAsJson)
{
    RelayConnection sender(server);
    ASSERT_FALSE(sender.login("s1", "pw").isEmpty());
    sender.send({{"op", "send"}, {"message", textMessage("m-1", "r1", "one")}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return sender.got("sent"); }));
    relay().postMessage({{"from", "s2"}, {"to", "r1"}, {"text", "two"}});
    relay().postMessage({{"from", "s2"}, {"to", "r2"}, {"text", "three"}});
    const QByteArray saved = QJsonDocument(relay().kept()).toJson();

    DevServer restarted;
    ASSERT_TRUE(restarted.start());
    ImRelay &again = devserver::imRelay(restarted);
    again.restoreKept(QJsonDocument::fromJson(saved).object());
    EXPECT_EQ(again.offlineCount("r1"), 2);
    EXPECT_EQ(again.offlineCount("r2"), 1);
    EXPECT_EQ(QJsonDocument(again.kept()).toJson(), saved);

    // The sender's id is still known: sent again, it is not delivered again.
    RelayConnection resender(restarted);
    ASSERT_FALSE(resender.login("s1", "pw").isEmpty());
    resender.send({{"op", "send"}, {"message", textMessage("m-1", "r1", "one")}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return resender.got("sent"); }));
    EXPECT_EQ(again.offlineCount("r1"), 2);
    RelayConnection receiver(restarted);
    ASSERT_FALSE(receiver.login("r1", "pw").isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return idsGot(receiver).size() == 2; }));
    EXPECT_EQ(idsGot(receiver).first(), "m-1");

    // Damaged state loses nothing else: what is unreadable is left out.
    again.restoreKept(QJsonObject{{"kept", QJsonObject{{"r3", QJsonArray{5, "x"}}}},
                                  {"accepted", QJsonArray{QJsonArray{"s1"}, 7}}});
    EXPECT_EQ(again.offlineCount("r3"), 0);
}

// A message is one sender's id: another sender's message of the same id is another message, kept
// and delivered too, and acknowledged on its own when the receiver names its sender.
TEST_F(RelayDelivery, AnIdIsOneMessageOfOneSender)
{
    RelayConnection first(server);
    ASSERT_FALSE(first.login("s1", "pw").isEmpty());
    RelayConnection second(server);
    ASSERT_FALSE(second.login("s2", "pw").isEmpty());
    first.send({{"op", "send"}, {"message", textMessage("same", "r1", "from the first")}});
    second.send({{"op", "send"}, {"message", textMessage("same", "r1", "from the second")}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return first.got("sent") && second.got("sent"); }));
    EXPECT_FALSE(first.first("sent").contains("error"));
    EXPECT_FALSE(second.first("sent").contains("error"));
    // The admin route keeps them apart as well.
    relay().postMessage({{"from", "s3"}, {"to", "r1"}, {"id", "same"}, {"text", "from the third"}});
    EXPECT_EQ(relay().offlineCount("r1"), 3);

    RelayConnection receiver(server);
    ASSERT_FALSE(receiver.login("r1", "pw").isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return idsGot(receiver).size() == 3; }));
    QStringList texts;
    for (const QJsonValue &m : receiver.first("offline").value("messages").toArray())
        texts << m.toObject().value("bodies").toArray()[0].toObject().value("text").toString();
    EXPECT_EQ(texts, (QStringList{"from the first", "from the second", "from the third"}));

    receiver.send({{"op", "ack"}, {"ids", QJsonArray{QJsonArray{"s2", "same"}}}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("r1") == 2; }));
    receiver.send({{"op", "ack"}, {"ids", QJsonArray{"same"}}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("r1") == 0; }));
}

// Read receipts for an account that is not connected are kept once each, within the account's
// bound (its own oldest going first), and handed over at its sign-in.
TEST_F(RelayDelivery, ReadReceiptsAreKeptOnceAndBounded)
{
    RelayConnection reader(server);
    ASSERT_FALSE(reader.login("t1", "pw").isEmpty());
    const int receipts = DeliveryStore::kMaxReceiptsPerAccount + 500;
    for (int i = 0; i < receipts; ++i)
        reader.send({{"op", "readAck"}, {"to", "s1"}, {"id", QString("m%1").arg(i)}});
    // The newest again, as a chat paged twice sends them.
    for (int i = receipts - 10; i < receipts; ++i)
        reader.send({{"op", "readAck"}, {"to", "s1"}, {"id", QString("m%1").arg(i)}});
    reader.barrier();

    RelayConnection student(server);
    ASSERT_FALSE(student.login("s1", "pw").isEmpty());
    student.barrier();
    QStringList got;
    for (const QJsonObject &f : student.all("readAck"))
        got << f.value("id").toString();
    QStringList newest;
    for (int i = receipts - DeliveryStore::kMaxReceiptsPerAccount; i < receipts; ++i)
        newest << QString("m%1").arg(i);
    EXPECT_EQ(got, newest);
    EXPECT_EQ(relay().offlineBytes(), 0) << "handed over, they are kept no longer";
}
