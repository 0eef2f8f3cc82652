// The server directory look-up against the loopback marketplace.
#include "devserver/DevServer.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Reachability.h"
#include "shell/ServerDirectory.h"
#include "platform/core/SharedState.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using foundation::net::BaseAddresses;
using shell::ServerDirectory;

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

namespace {

class ServerDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        platform::Config::set("server/directoryHost", server.baseUrl());
        platform::Config::set("server/teachBase", server.teachUrl());
        platform::Config::set("server/cmsBase", server.cmsUrl());
    }
    void TearDown() override
    {
        kwtest::waitUntil([] { return !ServerDirectory::isLookingUp(); });
        platform::Reachability::setForcedOffline(false);
        platform::Config::reset();
        BaseAddresses::shared().reset();
    }
    void answer(const Reply &reply)
    {
        server.route("GET", DevServer::kDirectoryPath, [reply](const Request &) { return reply; });
    }
    static QStringList fourAddresses()
    {
        const BaseAddresses &a = BaseAddresses::shared();
        return {a.serverAddress(), a.imageServerAddress(), a.uploadImgServerAddress(),
                a.wapServerAddress()};
    }
    static void writeCache(const QVariantMap &value)
    {
        ASSERT_TRUE(platform::Plist::writeFile(ServerDirectory::cacheFilePath(), value));
    }
    static QByteArray cacheBytes()
    {
        QFile f(ServerDirectory::cacheFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lets a look-up that goes on in the background end.
    static void settle()
    {
        ASSERT_TRUE(kwtest::waitUntil([] { return !ServerDirectory::isLookingUp(); }));
    }
    static QStringList oldAddresses()
    {
        return {"http://old/main", "http://old/img", "http://old/up", "http://old/wap"};
    }
    // The directory's answer waits until released: what a test then sees of the launch is what
    // it does without the answer, however slowly the machine runs.
    void holdAnswer() { server.holdReplies(DevServer::kDirectoryPath); }
    void releaseAnswer() { server.releaseReplies(DevServer::kDirectoryPath); }

    DevServer server{false};
    const QVariantMap cached{{"server.url", "http://old/main"}, {"img.host", "http://old/img"},
                             {"file.upload.img", "http://old/up"}, {"wap.host", "http://old/wap"}};
};

}  // namespace

TEST_F(ServerDirectoryTest, WithoutACacheTheAnswerSetsAddressesAndIsCachedWhole)
{
    ServerDirectory::getServerUrl();
    EXPECT_EQ(server.requestsTo(DevServer::kDirectoryPath).size(), 1);
    EXPECT_EQ(fourAddresses(),
              (QStringList{server.serverUrl(), server.imageUrl(), server.uploadUrl(), server.wapUrl()}));
    EXPECT_EQ(BaseAddresses::shared().teachServerAddress(), server.teachUrl());
    EXPECT_EQ(BaseAddresses::shared().cmsServerAddress(), server.cmsUrl());
    EXPECT_TRUE(ServerDirectory::lastOutcome().waited);
    EXPECT_TRUE(ServerDirectory::lastOutcome().cacheWritten);

    // Every entry is cached, not only the four that are read: the next launch starts on the
    // cache at once and the refresh replaces the file.
    QJsonObject withExtra = server.directoryObject();
    withExtra.insert("extra.key", "kept");
    answer(Reply::json(withExtra));
    ServerDirectory::getServerUrl();
    EXPECT_TRUE(ServerDirectory::lastOutcome().fromCache);
    settle();
    EXPECT_TRUE(ServerDirectory::lastOutcome().cacheWritten);
    const QVariantMap file = platform::Plist::readDictionary(ServerDirectory::cacheFilePath());
    EXPECT_EQ(file, withExtra.toVariantMap());
}

TEST_F(ServerDirectoryTest, WithACacheTheLaunchGoesOnAtOnceAndTheRefreshServesLaterRequests)
{
    writeCache(cached);
    const QVariantMap fresh{{"server.url", "http://new/main"}, {"img.host", "http://new/img"},
                            {"file.upload.img", "https://new/up"}, {"wap.host", "http://new/wap"}};
    answer(Reply::json(QJsonObject::fromVariantMap(fresh)));
    // Bounds far beyond the time the launch takes: one that waited for the answer would take
    // them.
    platform::Config::set("server/directoryWaitMs", 20000);
    platform::Config::set("server/directoryTimeoutMs", 60000);
    holdAnswer();
    QElapsedTimer clock;
    clock.start();
    ServerDirectory::getServerUrl([] { ADD_FAILURE() << "a launch with a cache does not wait"; });
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(fourAddresses(), oldAddresses());
    EXPECT_TRUE(ServerDirectory::isLookingUp());

    releaseAnswer();
    settle();
    EXPECT_EQ(fourAddresses(), (QStringList{"http://new/main", "http://new/img", "https://new/up",
                                            "http://new/wap"}));
    EXPECT_EQ(platform::Plist::readDictionary(ServerDirectory::cacheFilePath()), fresh);
}

// The client's root folder changes (the shared state is forgotten) while the refresh is on its
// way: its answer belongs to the forgotten state and sets none of the addresses that follow.
TEST_F(ServerDirectoryTest, AResetEndsTheLookUpOnItsWay)
{
    writeCache(cached);
    answer(Reply::json(server.directoryObject()).after(300));
    ServerDirectory::getServerUrl();
    ASSERT_TRUE(ServerDirectory::isLookingUp());

    platform::sharedState::resetAll();
    BaseAddresses::shared().setServerAddress("http://next/main");
    settle();
    EXPECT_EQ(BaseAddresses::shared().serverAddress(), "http://next/main");
    EXPECT_FALSE(ServerDirectory::lastOutcome().fromCache) << "the outcome is forgotten too";
}

TEST_F(ServerDirectoryTest, UnusableAnswersLeaveTheCachedAddressesAndFile)
{
    // The wrong-shaped answer that once replaced a good cache and sent every request to
    // "5/api/…".
    QJsonObject wrongShape = server.directoryObject();
    wrongShape.insert("server.url", 5);
    wrongShape.insert("img.host", QJsonArray{});
    const struct {
        const char *what;
        Reply reply;
    } cases[] = {
        {"empty object", Reply::json(QJsonObject{})},
        {"not JSON", Reply::text("hello", "text/plain")},
        {"HTML error page", Reply::html("<html><h1>503</h1></html>", 503)},
        {"a JSON array", Reply::json(QJsonArray{1, 2})},
        {"dropped connection", Reply::drop()},
        {"wrong shape", Reply::json(wrongShape)},
        {"an address without a scheme", Reply::json(QJsonObject{{"server.url", "old/main"},
                                                                {"img.host", "http://i"},
                                                                {"file.upload.img", "http://u"},
                                                                {"wap.host", "http://w"}})},
        {"a file address", Reply::json(QJsonObject{{"server.url", "file:///etc"},
                                                   {"img.host", "http://i"},
                                                   {"file.upload.img", "http://u"},
                                                   {"wap.host", "http://w"}})},
        {"an address missing", Reply::json(QJsonObject{{"server.url", "http://only"}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeCache(cached);
        const QByteArray before = cacheBytes();
        answer(c.reply);
        ServerDirectory::getServerUrl();
        settle();
        EXPECT_EQ(fourAddresses(), oldAddresses());
        EXPECT_EQ(cacheBytes(), before) << "the file is not rewritten";
        EXPECT_FALSE(ServerDirectory::lastOutcome().fromNetwork);
        EXPECT_FALSE(ServerDirectory::lastOutcome().failure.isEmpty());
    }
}

TEST_F(ServerDirectoryTest, WithoutACacheOddValuesServeThisLaunchButAreNotCached)
{
    answer(Reply::json(QJsonObject{{"server.url", 8080},
                                   {"img.host", QJsonValue::Null},
                                   {"file.upload.img", 12.5},
                                   {"wap.host", "http://w"}}));
    ServerDirectory::getServerUrl();
    EXPECT_EQ(fourAddresses(), (QStringList{"8080", "", "12.5", "http://w"}));
    EXPECT_TRUE(ServerDirectory::lastOutcome().fromNetwork);
    EXPECT_FALSE(ServerDirectory::lastOutcome().cacheWritten);
    EXPECT_FALSE(QFile::exists(ServerDirectory::cacheFilePath()));

    // Missing keys give empty addresses; such an answer is not kept either.
    answer(Reply::json(QJsonObject{{"server.url", "http://only"}}));
    ServerDirectory::getServerUrl();
    EXPECT_EQ(fourAddresses(), (QStringList{"http://only", "", "", ""}));
    EXPECT_FALSE(QFile::exists(ServerDirectory::cacheFilePath()));
}

TEST_F(ServerDirectoryTest, NoNetworkAndNoCacheLeavesOnlyTheFixedBases)
{
    platform::Reachability::setForcedOffline(true);
    ServerDirectory::getServerUrl();
    EXPECT_EQ(fourAddresses(), (QStringList{"", "", "", ""}));
    EXPECT_EQ(BaseAddresses::shared().teachServerAddress(), server.teachUrl());
    EXPECT_EQ(BaseAddresses::shared().cmsServerAddress(), server.cmsUrl());
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(QFile::exists(ServerDirectory::cacheFilePath()));

    // The same with a directory host that does not answer at all.
    platform::Reachability::setForcedOffline(false);
    const QString base = server.baseUrl();
    server.stop();
    platform::Config::set("server/directoryHost", base);
    ServerDirectory::getServerUrl();
    EXPECT_EQ(fourAddresses(), (QStringList{"", "", "", ""}));
    EXPECT_FALSE(ServerDirectory::lastOutcome().failure.isEmpty());
}

TEST_F(ServerDirectoryTest, WithoutACacheASilentDirectoryIsAwaitedOnlyUpToTheBound)
{
    platform::Config::set("server/directoryWaitMs", 300);
    // The answer is held and the look-up's own time-out is far off: only the bound can end the
    // wait, and the look-up is still on its way when the launch goes on.
    platform::Config::set("server/directoryTimeoutMs", 60000);
    holdAnswer();
    int painted = 0;
    QElapsedTimer clock;
    clock.start();
    ServerDirectory::getServerUrl([&] { ++painted; });
    const qint64 waited = clock.elapsed();
    EXPECT_EQ(painted, 1) << "the launch screen goes up before the wait";
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 10000) << "the bound, not the look-up's time-out";
    EXPECT_EQ(fourAddresses(), (QStringList{"", "", "", ""}));
    EXPECT_TRUE(ServerDirectory::isLookingUp());

    // The answer that comes after the bound serves the requests that follow, and is kept.
    releaseAnswer();
    settle();
    EXPECT_EQ(fourAddresses().first(), server.serverUrl());
    EXPECT_TRUE(ServerDirectory::lastOutcome().cacheWritten);
    EXPECT_EQ(ServerDirectory::waitBoundMs(), 300);
    EXPECT_EQ(ServerDirectory::timeoutMs(), 60000);
    platform::Config::reset();
    EXPECT_EQ(ServerDirectory::waitBoundMs(), 3000);
    EXPECT_EQ(ServerDirectory::timeoutMs(), 10000);
}

TEST_F(ServerDirectoryTest, TheLookUpItselfEndsAfterItsTimeOut)
{
    writeCache(cached);
    platform::Config::set("server/directoryTimeoutMs", 300);
    // The answer never comes while the look-up lasts: only its time-out can end it.
    holdAnswer();
    ServerDirectory::getServerUrl();
    settle();
    EXPECT_EQ(fourAddresses(), oldAddresses());
    EXPECT_FALSE(ServerDirectory::lastOutcome().fromNetwork);
    releaseAnswer();
}

TEST_F(ServerDirectoryTest, AnUnreadableCacheIsKeptAsideAndTheLaunchWaitsForTheAnswer)
{
    // A valid XML property list nested 100,000 deep once overflowed the reader's stack.
    QByteArray deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    deep += QByteArray("<dict><key>k</key>").repeated(100000);
    deep += "<string>x</string>";
    deep += QByteArray("</dict>").repeated(100000);
    deep += "</plist>\n";
    QFile file(ServerDirectory::cacheFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(deep);
    file.close();

    ServerDirectory::getServerUrl();
    EXPECT_TRUE(ServerDirectory::lastOutcome().waited);
    EXPECT_EQ(fourAddresses().first(), server.serverUrl());
    settle();
    // The unreadable file is kept, whole, beside the fresh one.
    const QFileInfo cache(ServerDirectory::cacheFilePath());
    const QStringList aside =
        QDir(cache.absolutePath()).entryList({"host.plist.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QFileInfo(cache.absolutePath() + "/" + aside.first()).size(), deep.size());
    EXPECT_EQ(platform::Plist::readDictionary(cache.filePath()),
              server.directoryObject().toVariantMap());
}

TEST_F(ServerDirectoryTest, ALaunchMayLeaveTheRefreshForLater)
{
    writeCache(cached);
    ServerDirectory::getServerUrl({}, ServerDirectory::Refresh::WhenAsked);
    EXPECT_EQ(fourAddresses(), oldAddresses());
    EXPECT_FALSE(ServerDirectory::isLookingUp()) << "no request is on its way";

    ServerDirectory::refreshCachedAddresses();
    settle();
    EXPECT_EQ(fourAddresses().first(), server.serverUrl());
    ServerDirectory::refreshCachedAddresses();  // asked once, refreshed once
    settle();
    EXPECT_EQ(server.requestsTo(DevServer::kDirectoryPath).size(), 1);
}

TEST_F(ServerDirectoryTest, OnAColdStartTheBoundCountsFromTheLaunchsStart)
{
    // What ran before the look-up (the process's start) is taken off the wait.
    const qint64 age = ServerDirectory::processAgeMs();
    EXPECT_GT(age, 0);
    EXPECT_LT(age, 10 * 60 * 1000);

    // A bound far beyond what a loaded machine adds, of which the launch has used all but
    // about a second; the answer is held, and the look-up's time-out is further still.
    platform::Config::set("server/directoryWaitMs", 20000);
    platform::Config::set("server/directoryTimeoutMs", 60000);
    holdAnswer();
    QElapsedTimer clock;
    clock.start();
    ServerDirectory::getServerUrl({}, ServerDirectory::Refresh::AtOnce, 19000);
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, 900) << "what was left of the bound is waited";
    EXPECT_LT(waited, 10000) << "not the whole bound";
    EXPECT_TRUE(ServerDirectory::lastOutcome().waited);

    // A launch already past the bound does not wait at all.
    clock.restart();
    ServerDirectory::getServerUrl({}, ServerDirectory::Refresh::AtOnce, 25000);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(fourAddresses(), (QStringList{"", "", "", ""}));
    releaseAnswer();
}

TEST_F(ServerDirectoryTest, ARequestThatFailsOnTheCachedAddressesGoesAgainOnTheAnsweredOnes)
{
    // The kept directory names servers that have moved away: nothing listens there now.
    DevServer gone(false);
    ASSERT_TRUE(gone.start());
    const QVariantMap moved{{"server.url", gone.serverUrl()}, {"img.host", gone.imageUrl()},
                            {"file.upload.img", gone.uploadUrl()}, {"wap.host", gone.wapUrl()}};
    const QString goneServer = gone.serverUrl();
    gone.stop();
    const QString echo = DevServer::path('~', "/api/echo");
    server.route("POST", echo, [](const Request &) { return Reply::envelope(QJsonValue("here")); });

    struct Outcome {
        int successes = 0;
        QList<int> failures;
        QString url;
        bool done() const { return successes + failures.size() > 0; }
    };
    const auto send = [](Outcome &o, QObject *owner) {
        auto *request = new foundation::net::ApiRequest(
            owner,
            [&o](const foundation::net::ApiReply &r) {
                ++o.successes;
                o.url = r.url();
            },
            [&o](const foundation::net::ApiReply &r) { o.failures.append(r.errorCode()); }, owner);
        request->addRequestWithUrlString("~/api/echo", {}, false, true, "echo");
    };

    struct Case {
        const char *what;
        Reply directory;
        bool sentAgain;
    };
    const Case cases[] = {
        {"the directory names other addresses", Reply::json(server.directoryObject()).after(300), true},
        {"the directory names the same addresses",
         Reply::json(QJsonObject::fromVariantMap(moved)).after(300), false},
        {"the directory fails", Reply::text("busy", "text/plain", 503).after(300), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeCache(moved);
        answer(c.directory);
        server.clearRequests();
        ServerDirectory::getServerUrl();  // on the kept addresses; the look-up goes on
        ASSERT_EQ(fourAddresses().first(), goneServer);
        QObject owner;
        Outcome o;
        send(o, &owner);
        ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
        if (c.sentAgain) {
            EXPECT_EQ(o.successes, 1);
            EXPECT_EQ(o.url, server.serverUrl() + "/api/echo");
            EXPECT_EQ(server.requestsTo(echo).size(), 1);
        } else {
            // Told as it would have been: the connection was refused, once.
            EXPECT_EQ(o.failures, QList<int>{-1004});
            EXPECT_TRUE(server.requestsTo(echo).isEmpty());
        }
        settle();
    }

    // Once the addresses are settled, a failure is a failure at once.
    writeCache(moved);
    answer(Reply::json(QJsonObject::fromVariantMap(moved)));
    ServerDirectory::getServerUrl();
    settle();
    QObject owner;
    Outcome o;
    send(o, &owner);
    ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
    EXPECT_EQ(o.failures, QList<int>{-1004});
}
