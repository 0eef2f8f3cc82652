// What the stand-in offers whoever runs the demo, and what it keeps: the admin routes behind
// their token, a new pending order on demand, and a recording of requests that stays bounded.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "support/StandInSignIn.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QHostAddress>
#include <QTcpSocket>

using devserver::DevServer;

namespace {

class AdminAndRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    int post(const QString &path, const QByteArray &body, const QByteArray &authorization = {},
             QJsonObject *answer = nullptr)
    {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        QNetworkReply *reply = nam.post(request, body);
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        if (answer)
            *answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    QJsonArray pending()
    {
        QJsonObject answer;
        const QJsonObject pull{{"objId", "CourseCardRegisTrationOrderForTeacherVO"},
                               {"token", kwtest::standInToken(server)},
                               {"data", QJsonObject{{"userId", "10001"}, {"role", "2"}}}};
        post(DevServer::path('~', "/api/registrationOrder/getInfoByUserId"),
             QJsonDocument(pull).toJson(), {}, &answer);
        return answer.value("data").toArray();
    }

    DevServer server;
    QNetworkAccessManager nam;
};

}  // namespace

TEST_F(AdminAndRecordingTest, AdminRoutesAnswerOnlyTheirToken)
{
    const struct {
        const char *path;
        QByteArray authorization;
        int status;
    } cases[] = {
        {"/admin/orders", {}, 401},
        {"/admin/orders", "Bearer wrong-token", 401},
        {"/admin/orders", "Basic " + server.adminToken().toLatin1(), 401},
        {"/im/admin/messages", {}, 401},
        {"/admin/orders", server.adminAuthorization(), 200},
        {"/im/admin/messages", server.adminAuthorization(), 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.authorization.toStdString());
        EXPECT_EQ(post(c.path, R"({"to":"t1","text":"hi"})", c.authorization), c.status);
    }
    // An empty token opens nothing.
    server.setAdminToken({});
    EXPECT_EQ(post("/admin/orders", "{}", "Bearer "), 401);
}

TEST_F(AdminAndRecordingTest, ANewOrderIsPendingAndToldToTheDemoTeacher)
{
    const int before = int(pending().size());
    QJsonObject answer;
    ASSERT_EQ(post("/admin/orders", R"({"student_nick_name":"小李","fdsubject":"初一语文"})",
                   server.adminAuthorization(), &answer),
              200);
    const QJsonObject order = answer.value("order").toObject();
    EXPECT_GE(order.value("orderid").toString().toInt(), 9100);
    EXPECT_EQ(order.value("student_nick_name").toString(), "小李");
    EXPECT_EQ(order.value("flag").toInt(), 0);
    const QJsonArray after = pending();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.last().toObject().value("orderid"), order.value("orderid"));

    // The teacher's client hears the marketplace's new-order command at its next sign-in.
    const QString chatter = devserver::chatUsernameOf(server, devserver::kDemoAccount);
    EXPECT_EQ(answer.value("told").toString(), chatter);
    const QJsonArray relayed = devserver::imRelay(server).relayedMessages("57");
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed[0].toObject().value("to").toString(), chatter);
    EXPECT_EQ(relayed[0].toObject().value("ext").toObject().value("type").toInt(), 7);

    // Each new order has an id of its own.
    ASSERT_EQ(post("/admin/orders", "{}", server.adminAuthorization(), &answer), 200);
    EXPECT_NE(answer.value("order").toObject().value("orderid"), order.value("orderid"));
}

// The admin route that puts a reply of one's choosing in front of a route: it answers the next
// requests there as given (a sign-in answer without a token, say), then the route answers as
// before. It asks for a route that is no admin route, and a body.
TEST_F(AdminAndRecordingTest, AReplyChosenByTheAdminAnswersTheNextRequestsOfARoute)
{
    const QString signIn = DevServer::path('~', "/videvez/ubus/second/services/signIn");
    const QJsonObject chosen{{"code", 2001},
                             {"data", QJsonArray{QJsonObject{{"user_id", 10001},
                                                             {"nickname", QStringLiteral("王老师")}}}}};
    const QByteArray order =
        QJsonDocument(QJsonObject{{"path", signIn}, {"body", chosen}, {"times", 2}}).toJson();
    const struct {
        const char *what;
        QByteArray body;
        QByteArray authorization;
        int status;
    } refused[] = {
        {"without the admin token", order, {}, 401},
        {"without a path", R"({"body":{"code":2001}})", server.adminAuthorization(), 400},
        {"an admin route", R"({"path":"/admin/orders","body":{}})", server.adminAuthorization(), 400},
        {"without a body", QJsonDocument(QJsonObject{{"path", signIn}}).toJson(),
         server.adminAuthorization(), 400},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(post("/admin/reply", c.body, c.authorization), c.status);
    }
    ASSERT_EQ(post("/admin/reply", order, server.adminAuthorization()), 200);

    const QByteArray signInBody = QJsonDocument(QJsonObject{
        {"data", QJsonObject{{"useraccount", devserver::kDemoAccount},
                             {"pwd", devserver::saltedPasswordHash(devserver::kDemoPassword)}}}})
                                      .toJson();
    for (int i = 0; i < 2; ++i) {
        QJsonObject answer;
        EXPECT_EQ(post(signIn, signInBody, {}, &answer), 200);
        EXPECT_EQ(answer, chosen) << i;
    }
    QJsonObject own;
    EXPECT_EQ(post(signIn, signInBody, {}, &own), 200);
    const QJsonObject record = own.value("data").toArray().first().toObject();
    EXPECT_EQ(own.value("code").toInt(), 2001);
    EXPECT_TRUE(devserver::isTokenValid(server, record.value("token").toString()));
}

TEST_F(AdminAndRecordingTest, TheRecordingStaysBounded)
{
    // Bodies: twenty posts of 10 MB once kept 236 MB; the recording keeps the newest within
    // its budget, and a body over the budget for one is kept cut short.
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');
    for (int i = 0; i < 9; ++i)
        post("/main/upload", tenMegabytes);
    const QByteArray huge(DevServer::kMaxRecordedBodyBytes + 1024, 'y');
    post("/main/upload", huge);
    qint64 kept = 0;
    for (const devserver::Request &r : server.requests())
        kept += r.body.size();
    EXPECT_LE(kept, DevServer::kMaxRecordedBytes);
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().last().body.size(), DevServer::kMaxRecordedBodyBytes);
    EXPECT_LT(server.requests().size(), 10);

    // Whole requests count: forty GETs with a path of a megabyte each (no body at all) once
    // grew the stand-in by some 160 MB; now the newest are kept within the same budget.
    server.clearRequests();
    const int longOnes = 40;
    for (int i = 0; i < longOnes; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write("GET /long/" + QByteArray::number(i) + "/" + QByteArray(1024 * 1024, 'p') +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        ASSERT_TRUE(kwtest::waitUntil(
            [&] { return socket.state() == QAbstractSocket::UnconnectedState ||
                         socket.bytesAvailable() > 0; }));
    }
    ASSERT_TRUE(kwtest::waitUntil(
        [&] {
            const auto all = server.requests();
            return !all.isEmpty() &&
                   all.last().path.startsWith(QString("/long/%1/").arg(longOnes - 1));
        }));
    qint64 held = 0;
    for (const devserver::Request &r : server.requests())
        held += 2 * (r.path.size() + r.rawPath.size()) + r.body.size();
    EXPECT_LE(held, DevServer::kMaxRecordedBytes);
    EXPECT_LE(server.recordedBytes(), DevServer::kMaxRecordedBytes);
    EXPECT_LT(server.requests().size(), longOnes);

    // Requests: only the newest so many.
    server.clearRequests();
    for (int i = 0; i < DevServer::kMaxRecordedRequests + 20; ++i) {
        QNetworkRequest request(QUrl(server.baseUrl() + QString("/n/%1").arg(i)));
        nam.get(request);
    }
    ASSERT_TRUE(kwtest::waitUntil(
        [&] {
            const auto all = server.requests();
            return !all.isEmpty() &&
                   all.last().sequence - all.first().sequence + 1 == all.size() &&
                   all.size() == DevServer::kMaxRecordedRequests &&
                   server.requestsTo(QString("/n/%1").arg(DevServer::kMaxRecordedRequests + 19))
                           .size() == 1;
        },
        60000));
    EXPECT_TRUE(server.requestsTo("/n/0").isEmpty());
}
