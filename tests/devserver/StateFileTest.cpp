// A stand-in started again on the state its last run kept: the sessions, the teachers and what
// they changed, and what the relay keeps for them are there again, and the demo conversations
// are not told twice; what the relay answered "sent" is there after a kill too, and after a disk
// that refused a write. A state file it cannot read is refused as it is.
#include "devserver/DevServer.h"
#include "devserver/StateFile.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Password.h"
#include "devserver/handlers/Verification.h"
#include "devserver/im/ImRelay.h"
#include "RelayConnection.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebSocket>

#include <memory>

using devserver::DevServer;

namespace {

const QString kStateSignIn = DevServer::path('~', "/videvez/ubus/second/services/signIn");
const QString kStateCards = DevServer::path('~', "/api/user/coursecard/student/lists");

// A stand-in as the run script starts it: the demo data and the demo conversations.
std::unique_ptr<DevServer> demoStandIn()
{
    auto server = std::make_unique<DevServer>();
    EXPECT_GT(server->loadFixtures(kwtest::fixturePath("../../devserver/demo")), 0);
    devserver::useDemoConversations(*server);
    return server;
}

class StateFileTest : public ::testing::Test
{
protected:
    QJsonObject call(DevServer &server, const QString &path, const QJsonObject &body)
    {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = nam.post(request, QJsonDocument(body).toJson());
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }
    QJsonObject signIn(DevServer &server, const QString &account, const QString &password)
    {
        return call(server, kStateSignIn,
                    {{"data", QJsonObject{{"useraccount", account},
                                          {"pwd", devserver::saltedPasswordHash(password)}}}});
    }
    // The messages the relay hands the account at its sign-in: those it kept, and the demo's.
    QJsonArray messagesAtSignIn(DevServer &server, const QString &account, const QString &password)
    {
        QWebSocket socket;
        QList<QJsonObject> frames;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &text) {
            frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        socket.open(QUrl(devserver::imWebSocketUrl(server)));
        EXPECT_TRUE(kwtest::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"op", "login"}, {"username", account}, {"password", password}})
                .toJson(QJsonDocument::Compact)));
        EXPECT_TRUE(kwtest::waitUntil([&] { return !frames.isEmpty(); }));
        EXPECT_FALSE(frames.first().value("token").toString().isEmpty()) << "signed in to the relay";
        // The kept messages come right after the sign-in's answer; a last frame shows all came.
        const QString id = devserver::imRelay(server).postMessage(
            {{"from", "57"}, {"to", account}, {"action", "probe"}});
        EXPECT_TRUE(kwtest::waitUntil([&] {
            for (const QJsonObject &f : frames)
                if (f.value("message").toObject().value("id").toString() == id)
                    return true;
            return false;
        }));
        QJsonArray messages;
        QJsonArray ids{id};
        for (const QJsonObject &f : frames) {
            if (f.value("op").toString() == "offline")
                for (const QJsonValue &m : f.value("messages").toArray())
                    messages.append(m);
            else if (f.value("op").toString() == "message" &&
                     f.value("message").toObject().value("id").toString() != id)
                messages.append(f.value("message"));
        }
        // Stored, as a client says once it holds them: the relay keeps them no longer.
        for (const QJsonValue &m : messages)
            ids.append(m.toObject().value("id"));
        socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"op", "ack"}, {"ids", ids}}).toJson(QJsonDocument::Compact)));
        EXPECT_TRUE(kwtest::waitUntil([&] { return devserver::imRelay(server).offlineCount(account) == 0; }));
        socket.close();
        EXPECT_TRUE(kwtest::waitUntil([&] { return !devserver::imRelay(server).isOnline(account); }));
        return messages;
    }
    static QStringList texts(const QJsonArray &messages)
    {
        QStringList out;
        for (const QJsonValue &m : messages)
            out.append(m.toObject().value("bodies").toArray().first().toObject().value("text").toString());
        return out;
    }

    QNetworkAccessManager nam;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(StateFileTest, ARestartedStandInPicksUpWhereTheLastStopped)
{
    const QString file = dir.filePath("standin-state.json");
    std::unique_ptr<DevServer> first = demoStandIn();
    ASSERT_TRUE(first->start());

    // The demo teacher signs in, hears the demo conversations, changes the password and the
    // phone, and accepts an order; another teacher registers.
    const QJsonObject record = signIn(*first, devserver::kDemoAccount, devserver::kDemoPassword)
                                   .value("data").toArray().first().toObject();
    const QString token = record.value("token").toString();
    const QString userId = QString::number(record.value("user_id").toInteger());
    const QString chat = record.value("chatUsername").toString();
    const QString chatPassword = record.value("chatPassword").toString();
    ASSERT_FALSE(token.isEmpty());
    const QStringList demo = texts(messagesAtSignIn(*first, chat, chatPassword));
    ASSERT_TRUE(demo.contains(QStringLiteral("谢谢老师，今天的课讲得很清楚"))) << demo.join('|').toStdString();
    ASSERT_EQ(call(*first, DevServer::path('~', "/ubus/services/resetLoginPassPwd"),
                   {{"userid", userId}, {"token", token},
                    {"oldpwd", devserver::saltedPasswordHash(devserver::kDemoPassword)},
                    {"newpwd", devserver::saltedPasswordHash("654321")}})
                  .value("status").toString(),
              "ok");
    QString code;
    first->withState([&](QVariantMap &state) { code = devserver::issueSmsCode(state, "13900002222"); });
    ASSERT_EQ(call(*first, DevServer::path('~', "/ubus/services/update/useraccount"),
                   {{"token", token}, {"data", QJsonObject{{"user_account", "13900002222"}, {"remark", code}}}})
                  .value("code").toInt(),
              2001);
    ASSERT_EQ(call(*first, DevServer::path('~', "/api/registrationOrders/saveCourseCardInfo"),
                   {{"token", token},
                    {"data", QJsonObject{{"orderid", "9102"}, {"total_hours", "10"}, {"door_time", "明天"}}}})
                  .value("code").toInt(),
              2001);
    devserver::addTeacherAccount(*first, "13900007777", "secret7");
    // A student writes while the teacher is away.
    devserver::imRelay(*first).postMessage({{"from", "20011"}, {"to", chat}, {"text", QStringLiteral("老师，明天见")}});

    devserver::StateFile kept(*first, file);
    ASSERT_TRUE(kept.save());
    first.reset();

    std::unique_ptr<DevServer> second = demoStandIn();
    devserver::StateFile again(*second, file);
    QString error;
    ASSERT_TRUE(again.load(&error)) << error.toStdString();
    ASSERT_TRUE(second->start());

    // The session is still good, under the new phone; the new password and the new teacher
    // sign in, the old password does not.
    const QJsonObject resumed = call(*second, kStateSignIn, {{"data", QJsonObject{{"token", token}}}});
    ASSERT_EQ(resumed.value("code").toInt(), 2001);
    EXPECT_EQ(resumed.value("data").toArray().first().toObject().value("user_account").toString(), "13900002222");
    // The relay knows the teacher's messaging account again, with the password this sign-in
    // handed out, hands over what it kept, and tells the demo conversations no second time.
    const QString resumedChat = resumed.value("data").toArray().first().toObject().value("chatPassword").toString();
    EXPECT_NE(resumedChat, chatPassword);
    EXPECT_EQ(texts(messagesAtSignIn(*second, chat, resumedChat)), QStringList{QStringLiteral("老师，明天见")});
    EXPECT_EQ(signIn(*second, "13900002222", "654321").value("code").toInt(), 2001);
    EXPECT_NE(signIn(*second, "13900002222", devserver::kDemoPassword).value("code").toInt(), 2001);
    EXPECT_NE(signIn(*second, devserver::kDemoAccount, "654321").value("code").toInt(), 2001);
    EXPECT_EQ(signIn(*second, "13900007777", "secret7").value("code").toInt(), 2001);
    // The accepted order is a card.
    bool hasCard = false;
    for (const QJsonValue &v : call(*second, kStateCards, {{"token", token},
                                                      {"data", QJsonObject{{"userId", userId}, {"page", "1"},
                                                                           {"pageSize", "100"}}}})
                                   .value("data").toArray())
        hasCard = hasCard || v.toObject().value("order_id").toString() == "9102";
    EXPECT_TRUE(hasCard);
}

// What the file keeps signs nobody in: no password as the client sends it, no pay password, no
// SMS code that was used, only slow salted hashes (another for each teacher, the same password
// or not); no session token and no messaging password, only their digests; no request kept with
// its token. A file an older stand-in wrote with such values loads, its values hashed, and they
// sign in as before: the client's remembered token, the messaging password it holds.
TEST_F(StateFileTest, TheFileHoldsNoValueThatSignsIn)
{
    const QString file = dir.filePath("standin-state.json");
    std::unique_ptr<DevServer> first = demoStandIn();
    ASSERT_TRUE(first->start());
    const QJsonObject record = signIn(*first, devserver::kDemoAccount, devserver::kDemoPassword)
                                   .value("data").toArray().first().toObject();
    const QString token = record.value("token").toString();
    const QString chat = record.value("chatUsername").toString();
    const QString chatPassword = record.value("chatPassword").toString();
    const QString userId = QString::number(record.value("user_id").toInteger());
    const QString payWire = devserver::saltedPasswordHash("246810");
    ASSERT_EQ(call(*first, DevServer::path('~', "/api/user/pay/setpayPwd/"),
                   {{"token", token}, {"data", QJsonObject{{"userid", userId}, {"newpaypwd", payWire}}}})
                  .value("code").toInt(), 2001);
    // The wallet says a pay password is set, and nothing of what is kept of it.
    const QJsonObject wallet = call(*first, DevServer::path('~', "/api/user/pay/newaccountInfo/"),
                                    {{"token", token}, {"data", QJsonObject{{"userId", userId}}}});
    const QByteArray walletBytes = QJsonDocument(wallet).toJson();
    EXPECT_FALSE(wallet.value("data").toObject().value("pay_pwd").toString().isEmpty());
    EXPECT_FALSE(walletBytes.contains("pbkdf2") || walletBytes.contains(payWire.toLatin1())) << walletBytes.toStdString();
    // Requests the stand-in keeps whole.
    ASSERT_EQ(call(*first, DevServer::path('*', "/auth/addsave/"),
                   {{"token", token}, {"data", QJsonObject{{"agencyId", 101}}}}).value("code").toInt(), 2001);
    ASSERT_EQ(call(*first, DevServer::path('~', "/second/ubus/services/userinfo/registerForTeacherRole"),
                   {{"token", token}, {"cname", QStringLiteral("王小明")}, {"id_card", "110105198001010011"}})
                  .value("status").toString(), "ok");
    devserver::addTeacherAccount(*first, "13900007777", devserver::kDemoPassword);
    QString code;
    first->withState([&](QVariantMap &state) { code = devserver::issueSmsCode(state, "13900002222"); });
    ASSERT_EQ(call(*first, DevServer::path('~', "/ubus/services/update/useraccount"),
                   {{"token", token}, {"data", QJsonObject{{"user_account", "13900002222"}, {"remark", code}}}})
                  .value("code").toInt(), 2001);
    devserver::StateFile kept(*first, file);
    ASSERT_TRUE(kept.save());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QByteArray loginWire = devserver::saltedPasswordHash(devserver::kDemoPassword).toLatin1();
    const struct {
        const char *what;
        QByteArray value;
    } secrets[] = {
        {"the login password", loginWire},
        {"the pay password", payWire.toLatin1()},
        {"the session token", token.toLatin1()},
        {"the messaging password", chatPassword.toLatin1()},
    };
    for (const auto &secret : secrets) {
        SCOPED_TRACE(secret.what);
        ASSERT_FALSE(secret.value.isEmpty());
        EXPECT_FALSE(bytes.contains(secret.value));
    }
    EXPECT_FALSE(first->value("verification/smsCodes").toMap().value("13900002222").toMap().contains("code"));
    const QVariantMap teachers = first->value("account/teachers").toMap();
    const QString demoHash = teachers.value("13900002222").toMap().value("pwd").toString();
    const QString otherHash = teachers.value("13900007777").toMap().value("pwd").toString();
    EXPECT_TRUE(demoHash.startsWith("pbkdf2-sha256$")) << demoHash.toStdString();
    EXPECT_NE(demoHash, otherHash) << "salted: the same password, another hash";
    first.reset();

    // The file of an older stand-in: the values as the client sends them or the stand-in made
    // them, the session and the messaging password the client holds among them.
    const auto text = [](const QString &s) { return QJsonObject{{"s", s}}; };
    QJsonObject root = QJsonDocument::fromJson(bytes).object();
    QJsonObject state = root.value("state").toObject();
    QJsonObject map = state.value("account/teachers").toObject().value("map").toObject();
    QJsonObject demoFields = map.value("13900002222").toObject().value("map").toObject();
    demoFields.insert("pwd", text(QString::fromLatin1(loginWire)));
    demoFields.insert("chatToken", text(token));
    demoFields.remove("chatPasswordHash");
    QJsonObject demoRecord = demoFields.value("record").toObject().value("jsonObject").toObject();
    ASSERT_FALSE(demoRecord.isEmpty());
    demoRecord.insert("chatPassword", chatPassword);
    demoFields.insert("record", QJsonObject{{"jsonObject", demoRecord}});
    map.insert("13900002222", QJsonObject{{"map", demoFields}});
    state.insert("account/teachers", QJsonObject{{"map", map}});
    state.insert("account/tokens", QJsonObject{{"map", QJsonObject{{token, text("13900002222")}}}});
    state.insert("password/pay", QJsonObject{{"map", QJsonObject{{userId, text(payWire)}}}});
    state.insert("consultancy/submissions",
                 QJsonObject{{"list", QJsonArray{QJsonObject{{"map", QJsonObject{{"token", text(token)}}}}}}});
    root.insert("state", state);
    {
        QFile w(file);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(QJsonDocument(root).toJson());
    }
    std::unique_ptr<DevServer> second = demoStandIn();
    devserver::StateFile again(*second, file);
    QString error;
    ASSERT_TRUE(again.load(&error)) << error.toStdString();
    ASSERT_TRUE(second->start());
    // The client's messaging password lets it in before it signs in again; its token signs in.
    RelayConnection before(*second);
    EXPECT_FALSE(before.login(chat, chatPassword).isEmpty());
    const QJsonObject resumed = call(*second, kStateSignIn, {{"data", QJsonObject{{"token", token}}}});
    ASSERT_EQ(resumed.value("code").toInt(), 2001);
    const QString resumedChat = resumed.value("data").toArray().first().toObject().value("chatPassword").toString();
    ASSERT_FALSE(resumedChat.isEmpty());
    ASSERT_TRUE(again.save());
    QFile g(file);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray rewritten = g.readAll();
    for (const auto &secret : secrets) {
        SCOPED_TRACE(secret.what);
        EXPECT_FALSE(rewritten.contains(secret.value));
    }
    EXPECT_FALSE(rewritten.contains(resumedChat.toLatin1()));
    // The session is the one whose sign-out ends it and its messaging password.
    EXPECT_EQ(call(*second, DevServer::path('~', "/ubus/services/signOut"), {{"token", token}})
                  .value("status").toString(), "ok");
    EXPECT_EQ(call(*second, kStateSignIn, {{"data", QJsonObject{{"token", token}}}}).value("code").toInt(), 3000);
    RelayConnection after(*second);
    EXPECT_TRUE(after.login(chat, resumedChat).isEmpty());
    EXPECT_EQ(signIn(*second, "13900002222", devserver::kDemoPassword).value("code").toInt(), 2001);
    EXPECT_TRUE(devserver::isPayPassword(*second, userId, payWire));
}

TEST_F(StateFileTest, AStateFileItCannotReadIsRefusedAndLeftAsItWas)
{
    const QString file = dir.filePath("standin-state.json");
    const QByteArray cases[] = {
        "{\"format\": 1, \"state\": {\"account/tokens\": {\"map\": {\"t\": {\"s\": ",  // cut short
        "[]",
        "{\"format\": 99, \"state\": {}}",
        "{\"format\": 1, \"state\": {\"account/tokens\": {\"nothing\": 1}}}",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        std::unique_ptr<DevServer> server = demoStandIn();
        devserver::StateFile state(*server, file);
        QString error;
        EXPECT_FALSE(state.load(&error));
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        // Nothing of it reached the stand-in, and the file is as it was.
        EXPECT_TRUE(server->value("account/tokens").toMap().isEmpty());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
}

namespace {

// The stand-in's executable on a state file, as the run script starts it (with made-up messaging
// accounts let in).
struct StandInProcess {
    QProcess process;
    quint16 port = 0;

    explicit StandInProcess(const QString &stateFile)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KW_DEVSERVER_ANY_IM_ACCOUNT", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KW_DEVSERVER_EXE), {"--port", "0", "--state", stateFile});
        EXPECT_TRUE(kwtest::waitUntil(
            [&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 30000));
        port = quint16(process.readLine().trimmed().toUInt());
    }
    ~StandInProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(10000);
        }
    }
    QUrl relay() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/im").arg(port)); }
    // SIGKILL: nothing of the stand-in runs after it.
    void kill()
    {
        process.kill();
        EXPECT_TRUE(process.waitForFinished(10000));
    }
};

}  // namespace

TEST_F(StateFileTest, WhatWasAnsweredSentOutlivesAKill)
{
    const QString file = dir.filePath("standin-state.json");
    const int count = 300;
    QStringList ids;
    {
        StandInProcess first(file);
        ASSERT_NE(first.port, 0);
        RelayConnection sender(first.relay());
        ASSERT_FALSE(sender.login("s1", "pw").isEmpty());
        for (int i = 0; i < count; ++i) {
            ids << QString("k%1").arg(i);
            sender.send({{"op", "send"},
                         {"message", QJsonObject{{"id", ids.last()}, {"to", "r1"}, {"chatType", 0},
                                                 {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", "hi"}}}}}}});
        }
        ASSERT_TRUE(kwtest::waitUntil([&] { return sender.all("sent").size() == count; }));
        for (const QJsonObject &answer : sender.all("sent"))
            ASSERT_FALSE(answer.contains("error"));
        // Killed the moment the last answer came.
        first.kill();
    }

    StandInProcess second(file);
    ASSERT_NE(second.port, 0);
    RelayConnection receiver(second.relay());
    ASSERT_FALSE(receiver.login("r1", "pw").isEmpty());
    receiver.barrier();
    QStringList got;
    for (const QJsonObject &f : receiver.all("offline"))
        for (const QJsonValue &m : f.value("messages").toArray())
            got << m.toObject().value("id").toString();
    EXPECT_EQ(got, ids);

    // Still accepted: sent again, a message is answered and not delivered again.
    RelayConnection resender(second.relay());
    ASSERT_FALSE(resender.login("s1", "pw").isEmpty());
    resender.send({{"op", "send"},
                   {"message", QJsonObject{{"id", ids.last()}, {"to", "r1"}, {"chatType", 0},
                                           {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", "hi"}}}}}}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return resender.got("sent"); }));
    EXPECT_FALSE(resender.first("sent").contains("error"));
    receiver.barrier();
    EXPECT_FALSE(receiver.got("message"));
}

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject textMessage(const QString &id, const QString &to)
{
    return {{"id", id},
            {"to", to},
            {"chatType", 0},
            {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", "hi"}}}}};
}

}  // namespace

// A save the disk refuses (no room at all, or room for the first KB only, a write cut short
// that reports no error) fails and leaves the last file written whole, nothing beside it; a
// stand-in started on it starts from that state, and a save with room writes the change.
TEST_F(StateFileTest, ASaveTheDiskRefusesLeavesTheLastFileToStartFrom)
{
    const QString file = dir.filePath("standin-state.json");
    DevServer first;
    devserver::StateFile kept(first, file);
    ASSERT_TRUE(kept.load());
    devserver::addTeacherAccount(first, "13900001111", "secret1");
    ASSERT_TRUE(kept.save());
    const QByteArray good = fileBytes(file);
    ASSERT_GT(good.size(), 1024);
    const QStringList beside = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    devserver::addTeacherAccount(first, "13900002222", "secret2");
    for (const rlim_t room : {rlim_t(0), rlim_t(1024)}) {
        SCOPED_TRACE(room);
        {
            kwtest::FullDisk full(room);
            EXPECT_FALSE(kept.save());
        }
        EXPECT_EQ(fileBytes(file), good);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), beside);
    }

    {
        DevServer second;
        devserver::StateFile again(second, file);
        QString error;
        ASSERT_TRUE(again.load(&error)) << error.toStdString();
        EXPECT_TRUE(devserver::checkLoginPassword(second, "13900001111", "secret1"));
        EXPECT_FALSE(devserver::checkLoginPassword(second, "13900002222", "secret2"));
    }
    ASSERT_TRUE(kept.save());
    DevServer third;
    devserver::StateFile last(third, file);
    ASSERT_TRUE(last.load());
    EXPECT_TRUE(devserver::checkLoginPassword(third, "13900002222", "secret2"));
}

// The write that takes the journal into the file at a start is refused: the start goes on from
// what it read, the saves tried again while the disk refuses leave the files as they were, and
// the next save with room writes the file whole with what the journal held.
TEST_F(StateFileTest, AStartWhoseWriteTheDiskRefusesLosesNothing)
{
    const QString file = dir.filePath("standin-state.json");
    {
        std::unique_ptr<DevServer> first = demoStandIn();
        devserver::StateFile kept(*first, file);
        ASSERT_TRUE(kept.load());
        // Stopped with the message in the journal alone.
        const QJsonObject message{{"from", "20011"}, {"to", "t1"}, {"text", "hi"}};
        ASSERT_FALSE(devserver::imRelay(*first).postMessage(message).isEmpty());
    }
    const QByteArray before = fileBytes(file);
    {
        std::unique_ptr<DevServer> second = demoStandIn();
        devserver::StateFile again(*second, file);
        {
            kwtest::FullDisk full;
            QString error;
            ASSERT_TRUE(again.load(&error)) << error.toStdString();
            const QStringList files = QDir(dir.path()).entryList(QDir::Files);
            EXPECT_FALSE(again.save());
            EXPECT_FALSE(again.save());
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), files);
        }
        EXPECT_EQ(fileBytes(file), before);
        EXPECT_EQ(devserver::imRelay(*second).offlineCount("t1"), 1);
        devserver::addTeacherAccount(*second, "13900002222", "secret2");
        ASSERT_TRUE(again.save());
    }
    std::unique_ptr<DevServer> third = demoStandIn();
    devserver::StateFile last(*third, file);
    QString error;
    ASSERT_TRUE(last.load(&error)) << error.toStdString();
    EXPECT_EQ(devserver::imRelay(*third).offlineCount("t1"), 1);
    EXPECT_TRUE(devserver::checkLoginPassword(*third, "13900002222", "secret2"));
}

// The journal cannot be moved aside at the start (a folder of that name is in the way): it
// goes on taking what the relay accepts, in the same file, and a start plays it again.
TEST_F(StateFileTest, AJournalThatCannotBeMovedAsideTakesWhatComesNext)
{
    const QString file = dir.filePath("standin-state.json");
    ASSERT_TRUE(QDir().mkpath(file + ".journal.1"));
    {
        DevServer first;
        devserver::StateFile kept(first, file);
        ASSERT_TRUE(kept.load());
        for (const char *id : {"m1", "m2"}) {
            SCOPED_TRACE(id);
            QJsonObject message{{"from", "20011"}, {"to", "t1"}, {"id", id}, {"text", "hi"}};
            EXPECT_EQ(devserver::imRelay(first).postMessage(message), id);
        }
    }
    DevServer second;
    devserver::StateFile again(second, file);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(devserver::imRelay(second).offlineCount("t1"), 2);
}

// A message whose journal line the disk refused (all of it, or all but its first bytes) is
// answered with an error, and so is every resend of it while the disk refuses; the resend once
// there is room is answered "sent", with the message on disk.
TEST_F(StateFileTest, AResendIsAnsweredSentOnlyOnceTheMessageIsOnDisk)
{
    const QString file = dir.filePath("standin-state.json");
    const QStringList ids{"m1", "m2"};
    {
        DevServer first;
        devserver::imRelay(first).setPermissive(true);
        devserver::StateFile kept(first, file);
        ASSERT_TRUE(kept.load());
        ASSERT_TRUE(first.start());
        RelayConnection sender(first);
        ASSERT_FALSE(sender.login("s1", "pw").isEmpty());
        const auto answer = [&](qsizetype n) {
            EXPECT_TRUE(kwtest::waitUntil([&] { return sender.all("sent").size() >= n; }));
            return sender.all("sent").value(n - 1);
        };
        for (const QString &id : ids) {
            SCOPED_TRACE(id.toStdString());
            const QJsonObject send{{"op", "send"}, {"message", textMessage(id, "r1")}};
            const qsizetype before = sender.all("sent").size();
            {
                const rlim_t room = QFileInfo(file + ".journal").size() + (id == "m1" ? 0 : 10);
                kwtest::FullDisk full(room);
                sender.send(send);
                EXPECT_EQ(answer(before + 1).value("error").toObject().value("code").toInt(), 1017);
                sender.send(send);
                EXPECT_EQ(answer(before + 2).value("error").toObject().value("code").toInt(), 1017);
            }
            sender.send(send);
            const QJsonObject sent = answer(before + 3);
            EXPECT_EQ(sent.value("id").toString(), id);
            EXPECT_FALSE(sent.contains("error")) << QJsonDocument(sent).toJson().toStdString();
        }
    }
    DevServer second;
    devserver::StateFile again(second, file);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(devserver::imRelay(second).offlineCount("r1"), ids.size());
}
