// The stand-in's hostile mode really answers with what each seed promises (a journey against a
// stand-in that quietly answered well would prove nothing), the same way on every run, and
// leaves the admin routes and the normal mode alone.
#include "devserver/DevServer.h"
#include "devserver/Hostile.h"
#include "devserver/im/ImRelay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSocket>

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;
using devserver::hostile::Kind;

namespace {

const QString kPath = DevServer::path('~', "/api/sample");

// One POST's outcome. `failed` is set only when the reply has an error and no HTTP status, so an
// error status that carries a body still counts as answered. `ms` is the time from sending to
// finishing, which the Stall and Drop checks rely on.
struct HostileAnswer {
    int status = 0;
    QByteArray body;
    bool failed = false;  // no HTTP answer at all
    qint64 ms = 0;
};

class HostileModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The normal route answers with one fixed record that has a non-ASCII name. The WrongTypes
        // check and the closing normal-mode check search for this exact serialization.
        server.route("POST", kPath, [](const Request &) {
            return Reply::envelope(QJsonArray{QJsonObject{{"id", 7}, {"name", "张三"},
                                                          {"ok", true}}});
        });
        ASSERT_TRUE(server.start());
    }
    // `timeoutMs` becomes the transfer time limit. A stalled answer therefore ends as a failure
    // after about that long, rather than hanging the test.
    HostileAnswer post(const QString &path = kPath, int timeoutMs = 5000)
    {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setTransferTimeout(timeoutMs);
        QElapsedTimer t;
        t.start();
        QNetworkReply *reply = nam.post(request, QByteArray("{}"));
        // Finished by the answer or by the transfer's time limit, whichever the case asks for.
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        HostileAnswer a;
        a.ms = t.elapsed();
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply that errors after an HTTP status line arrived still reports a status, so it is
        // not counted as failed.
        a.failed = reply->error() != QNetworkReply::NoError && a.status == 0;
        a.body = reply->readAll();
        reply->deleteLater();
        return a;
    }
    // True only if the whole body parses as one JSON document without error.
    static bool isJson(const QByteArray &body)
    {
        QJsonParseError e{};
        QJsonDocument::fromJson(body, &e);
        return e.error == QJsonParseError::NoError;
    }

    DevServer server;
    QNetworkAccessManager nam;
};

}  // namespace

TEST_F(HostileModeTest, EachSeedOfOneKindAnswersEveryRequestWithIt)
{
    struct Case {
        Kind kind;
        std::function<bool(const HostileAnswer &)> holds;
    };
    // Each check states what its kind must produce. Huge and Deep do not require an HTTP answer to
    // have completed, only enough bytes in the body.
    const Case cases[] = {
        {Kind::NotJson, [](const HostileAnswer &a) { return !a.failed && !isJson(a.body); }},
        {Kind::Empty, [](const HostileAnswer &a) { return !a.failed && a.body.isEmpty(); }},
        {Kind::Huge,
         [](const HostileAnswer &a) { return a.body.size() >= devserver::hostile::kHugeBytes; }},
        {Kind::Deep,
         [](const HostileAnswer &a) {
             // This counts opening brackets anywhere in the body as a lower bound for the depth,
             // not the actual nesting.
             return a.body.count('[') + a.body.count('{') >= devserver::hostile::kDeepLevels;
         }},
        {Kind::WrongTypes,
         [](const HostileAnswer &a) {
             // The body must still be valid JSON but must not contain the normal data array
             // exactly as the route serializes it.
             return isJson(a.body) && !a.body.contains(R"("data":[{"id":7,"name":"张三","ok":true}])");
         }},
        {Kind::BadUtf8,
         [](const HostileAnswer &a) { return QString::fromUtf8(a.body).contains(QChar::ReplacementCharacter); }},
        {Kind::Stall, [](const HostileAnswer &a) { return a.failed && a.ms >= 400; }},
        // Ended by the dropped connection, long before the transfer's time limit.
        {Kind::Drop, [](const HostileAnswer &a) { return a.failed && a.ms < 30000; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(devserver::hostile::name(c.kind).toStdString());
        // The seed is the kind's own numeric value, and every request under such a seed is
        // expected to get that kind.
        devserver::setHostile(server, quint64(c.kind), 3000);
        // Three requests per kind show that every request, not just the first, gets the treatment.
        for (int i = 0; i < 3; ++i) {
            // Stall gets a 500 ms limit, so the stall itself ends the transfer, and its check
            // wants at least 400 ms. Drop gets 60000 ms, so only the dropped connection can end it
            // under the 30000 ms bound.
            const HostileAnswer a = post(kPath, c.kind == Kind::Stall  ? 500
                                                : c.kind == Kind::Drop ? 60000
                                                                       : 5000);
            EXPECT_TRUE(c.holds(a)) << "status " << a.status << ", " << a.body.size() << " bytes";
        }
    }
    // The admin routes stay as they are; seed 0 is the normal stand-in again.
    QNetworkRequest admin(QUrl(server.baseUrl() + "/im/admin/messages?from=x"));
    // The admin route needs the server's admin authorization. Fetching it while the last hostile
    // seed is still set checks that hostile mode leaves admin routes untouched.
    admin.setRawHeader("Authorization", server.adminAuthorization());
    QNetworkReply *reply = nam.get(admin);
    ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(isJson(reply->readAll()));
    reply->deleteLater();
    devserver::setHostile(server, 0);
    EXPECT_TRUE(post().body.contains(R"("name":"张三")"));
}

// `kindFor` is called directly with seed 1001, the route and the request index, with no HTTP
// involved. Both runs must give identical lists. Between 6 and 39 normal answers out of 60 means a
// real mix. At least 7 distinct names, "normal" included, means many kinds appear.
TEST_F(HostileModeTest, AMixedSeedGivesTheSameRepliesOnEveryRunAndLeavesSomeAsTheyWere)
{
    QStringList kinds[2];
    for (QStringList &run : kinds) {
        int normal = 0;
        for (int n = 0; n < 60; ++n) {
            const auto kind = devserver::hostile::kindFor(1001, kPath, n);
            run << (kind ? devserver::hostile::name(*kind) : QStringLiteral("normal"));
            normal += kind ? 0 : 1;
        }
        EXPECT_GT(normal, 5);
        EXPECT_LT(normal, 40);
    }
    EXPECT_EQ(kinds[0], kinds[1]);
    EXPECT_GE(QSet<QString>(kinds[0].begin(), kinds[0].end()).size(), 7);
}

TEST_F(HostileModeTest, TheRelayRepeatsReordersAndMangles)
{
    // The same mixed seed now drives the instant-message relay instead of the HTTP route.
    devserver::setHostile(server, 1001);
    QWebSocket socket;
    QStringList frames;
    int binary = 0;
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
                     [&](const QString &text) { frames << text; });
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [&] { ++binary; });
    socket.open(QUrl(devserver::imWebSocketUrl(server)));
    ASSERT_TRUE(kwtest::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.sendTextMessage(R"({"op":"login","username":"t1","password":"x"})");
    // Messages are posted only once the relay reports t1 online.
    ASSERT_TRUE(kwtest::waitUntil([&] { return devserver::imRelay(server).isOnline("t1"); }));
    QStringList sent;
    // `postMessage` returns the message id, and `sent` keeps the ids in posting order.
    for (int i = 0; i < 40; ++i)
        sent << devserver::imRelay(server).postMessage(
            {{"from", "s1"}, {"to", "t1"}, {"text", QString::number(i)}});
    // Every message arrives at least once, one after the last at the latest.
    QStringList ids;
    // `ids` is rebuilt from all frames on each poll and counts only message frames whose id was
    // posted. Waiting ends once every posted id has been seen at least once.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        ids.clear();
        for (const QString &f : frames) {
            const QJsonObject o = QJsonDocument::fromJson(f.toUtf8()).object();
            if (o.value("op") == "message" && sent.contains(o.value("message")["id"].toString()))
                ids << o.value("message")["id"].toString();
        }
        return QSet<QString>(ids.begin(), ids.end()).size() == sent.size();
    }));
    // More collected ids than posted messages means at least one message was delivered twice.
    EXPECT_GT(ids.size(), sent.size()) << "no message came twice";
    QStringList order = ids;
    // `removeDuplicates` keeps first occurrences, leaving the order of first arrivals. If that
    // differs from posting order, the relay reordered messages.
    order.removeDuplicates();
    EXPECT_NE(order, sent) << "no message came out of order";
    // Malformed frames are binary frames, message frames with an id that was never posted, and
    // text frames that are not JSON objects. For example, two binary frames and one non-object
    // text frame give 3.
    int malformed = binary;
    for (const QString &f : frames)
        malformed += QJsonDocument::fromJson(f.toUtf8()).object().value("op") == "message" &&
                             !sent.contains(QJsonDocument::fromJson(f.toUtf8())
                                                .object()
                                                .value("message")["id"]
                                                .toString())
                         ? 1
                         : (QJsonDocument::fromJson(f.toUtf8()).isObject() ? 0 : 1);
    EXPECT_GT(malformed, 0);
}
