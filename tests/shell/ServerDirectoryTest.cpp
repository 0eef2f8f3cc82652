// The server directory look-up against the loopback marketplace.
#include "devserver/DevServer.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Reachability.h"
#include "shell/ServerDirectory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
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

    DevServer server{false};
    const QVariantMap cached{{"server.url", "http://old/main"}, {"img.host", "http://old/img"},
                             {"file.upload.img", "http://old/up"}, {"wap.host", "http://old/wap"}};
};

}  // namespace

TEST_F(ServerDirectoryTest, DirectoryAnswerSetsAddressesAndIsCachedWhole)
{
    ServerDirectory::getServerUrl();
    EXPECT_EQ(server.requestsTo(DevServer::kDirectoryPath).size(), 1);
    EXPECT_EQ(fourAddresses(),
              (QStringList{server.serverUrl(), server.imageUrl(), server.uploadUrl(), server.wapUrl()}));
    EXPECT_EQ(BaseAddresses::shared().teachServerAddress(), server.teachUrl());
    EXPECT_EQ(BaseAddresses::shared().cmsServerAddress(), server.cmsUrl());
    EXPECT_TRUE(ServerDirectory::lastOutcome().cacheWritten);

    // Every entry is cached, not only the four that are read.
    QJsonObject withExtra = server.directoryObject();
    withExtra.insert("extra.key", "kept");
    answer(Reply::json(withExtra));
    ServerDirectory::getServerUrl();
    const QVariantMap file = platform::Plist::readDictionary(ServerDirectory::cacheFilePath());
    EXPECT_EQ(file, withExtra.toVariantMap());
}

TEST_F(ServerDirectoryTest, UnusableAnswersFallBackToTheCacheFile)
{
    const struct {
        const char *what;
        Reply reply;
    } cases[] = {
        {"empty object", Reply::json(QJsonObject{})},
        {"not JSON", Reply::text("hello", "text/plain")},
        {"HTML error page", Reply::html("<html><h1>503</h1></html>", 503)},
        {"a JSON array", Reply::json(QJsonArray{1, 2})},
        {"dropped connection", Reply::drop()},
    };
    for (const auto &c : cases) {
        writeCache(cached);
        const QByteArray before = cacheBytes();
        answer(c.reply);
        ServerDirectory::getServerUrl();
        EXPECT_EQ(fourAddresses(), (QStringList{"http://old/main", "http://old/img", "http://old/up",
                                                "http://old/wap"}))
            << c.what;
        EXPECT_EQ(cacheBytes(), before) << c.what << ": the file is not rewritten";
        EXPECT_FALSE(ServerDirectory::lastOutcome().fromNetwork) << c.what;
    }
}

TEST_F(ServerDirectoryTest, NullAndNumberValues)
{
    writeCache(cached);
    const QByteArray before = cacheBytes();
    answer(Reply::json(QJsonObject{{"server.url", 8080},
                                   {"img.host", QJsonValue::Null},
                                   {"file.upload.img", 12.5},
                                   {"wap.host", "http://w"}}));
    ServerDirectory::getServerUrl();
    EXPECT_EQ(fourAddresses(), (QStringList{"8080", "", "12.5", "http://w"}));
    EXPECT_FALSE(ServerDirectory::lastOutcome().cacheWritten);
    EXPECT_EQ(cacheBytes(), before) << "a reply holding a null leaves the previous file";

    // Missing keys give empty addresses, and a good reply replaces the file.
    answer(Reply::json(QJsonObject{{"server.url", "http://only"}}));
    ServerDirectory::getServerUrl();
    EXPECT_EQ(fourAddresses(), (QStringList{"http://only", "", "", ""}));
    EXPECT_EQ(platform::Plist::readDictionary(ServerDirectory::cacheFilePath()),
              (QVariantMap{{"server.url", "http://only"}}));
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

TEST_F(ServerDirectoryTest, LookUpEndsAfterItsTimeOut)
{
    writeCache(cached);
    platform::Config::set("server/directoryTimeoutMs", 300);
    answer(Reply::json(server.directoryObject()).after(5000));
    QElapsedTimer clock;
    clock.start();
    ServerDirectory::getServerUrl();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(fourAddresses().first(), "http://old/main");
    EXPECT_EQ(ServerDirectory::timeoutMs(), 300);
    platform::Config::reset();
    EXPECT_EQ(ServerDirectory::timeoutMs(), 10000);
}
