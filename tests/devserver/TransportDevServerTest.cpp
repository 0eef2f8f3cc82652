// The loopback marketplace itself, spoken to with a bare QNetworkAccessManager.
#include "devserver/DevServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

namespace {

// Answer holds everything one exchange produced, copied out by the finished handler in send.
// finished stays false if the wait in send ends without the reply finishing, which is why tests
// assert it before reading the other fields.
struct Answer {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    // Looks up a reply header by name, ignoring case, so tests need not match the server's
    // spelling. It returns an empty array both when the header is absent and when it was sent
    // empty.
    QByteArray header(const QByteArray &) const;
    QList<QNetworkReply::RawHeaderPair> headers;
};

// Performs one blocking request of any verb through sendCustomRequest. A fresh
// QNetworkAccessManager per call means no connection or cookie state carries over between calls.
// body defaults to empty.
Answer send(const QString &method, const QString &url, const QByteArray &body = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(url)};
    // Every request claims JSON with this exact value;
    // RecordsRequestsAndRunsHandlersOnItsOwnThread checks that it is recorded verbatim.
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; encoding=utf-8");
    QNetworkReply *reply = nam.sendCustomRequest(req, method.toLatin1(), body);
    Answer a;
    // The handler captures a and reply by reference and must copy everything out before reply is
    // deleted below. It can only run while waitUntil is waiting.
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        a.finished = true;
        a.error = reply->error();
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.contentType = reply->rawHeader("Content-Type");
        a.headers = reply->rawHeaderPairs();
    });
    // The returned bool is ignored here, so a timeout shows up only as a.finished == false.
    kwtest::waitUntil([&] { return a.finished; });
    // The reply is deleted here, while a and the handler's captures are still alive, so the
    // connection cannot fire into a dead frame.
    delete reply;
    return a;
}

QByteArray Answer::header(const QByteArray &name) const
{
    // Linear scan over the header pairs; if a name repeats, the first match wins.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

}  // namespace

// The directory maps each service key to a path under the server's own base URL. DevServer::path
// turns a leading marker character into a service prefix: '#' gives /trs-api and '*' gives
// /cms-api. The '~' case also shows that "api/x", which has no leading slash, still becomes
// "/main/api/x".
TEST(TransportDevServer, DirectoryPointsEveryServerAtItself)
{
    DevServer server;
    ASSERT_TRUE(server.start());
    // The port is not fixed, so only non-zero is checked, and baseUrl must embed it on 127.0.0.1.
    EXPECT_NE(server.port(), 0);
    EXPECT_EQ(server.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(server.port()));

    const Answer a = send("GET", server.directoryUrl());
    ASSERT_TRUE(a.finished);
    EXPECT_EQ(a.status, 200);
    const QJsonObject dir = QJsonDocument::fromJson(a.body).object();
    EXPECT_EQ(dir.value("server.url").toString(), server.baseUrl() + "/main");
    EXPECT_EQ(dir.value("img.host").toString(), server.baseUrl() + "/img");
    EXPECT_EQ(dir.value("file.upload.img").toString(), server.baseUrl() + "/upload");
    EXPECT_EQ(dir.value("wap.host").toString(), server.baseUrl() + "/wap");
    EXPECT_EQ(DevServer::path('#', "/teachplan/init"), "/trs-api/teachplan/init");
    EXPECT_EQ(DevServer::path('*', "/article/list"), "/cms-api/article/list");
    EXPECT_EQ(DevServer::path('~', "api/x"), "/main/api/x");
}

// The handler must run on server.serverThread(), not the test thread. The record keeps the method,
// query, headers and JSON body. Reply::envelope wraps the request's data with code 2001.
TEST(TransportDevServer, RecordsRequestsAndRunsHandlersOnItsOwnThread)
{
    DevServer server;
    ASSERT_TRUE(server.start());
    QThread *handlerThread = nullptr;
    // Routes take the full server path: '~' yields /main/api/echo, which is exactly what
    // serverUrl() + "/api/echo" reaches.
    server.route("POST", DevServer::path('~', "/api/echo"), [&](const Request &r) {
        // This is written on the server thread and read after send returns, so send's wait orders
        // the write before the read.
        handlerThread = QThread::currentThread();
        return Reply::envelope(r.data());
    });

    // The query string does not take part in routing: the route matches /main/api/echo, while
    // page=2 is recorded separately in query.
    const Answer a = send("POST", server.serverUrl() + "/api/echo?page=2",
                          R"({"data": {"userId": "7"}, "token": "t"})");
    ASSERT_TRUE(a.finished);
    EXPECT_EQ(handlerThread, server.serverThread());
    EXPECT_NE(handlerThread, QThread::currentThread());
    const QJsonObject reply = QJsonDocument::fromJson(a.body).object();
    EXPECT_EQ(reply.value("code").toInt(), 2001);
    EXPECT_EQ(reply.value("data").toObject().value("userId").toString(), "7");

    const auto recorded = server.requestsTo("/main/api/echo");
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].method, "POST");
    EXPECT_EQ(recorded[0].query.queryItemValue("page"), "2");
    EXPECT_EQ(recorded[0].header("content-type"), "application/json; encoding=utf-8");
    EXPECT_EQ(recorded[0].jsonObject().value("token").toString(), "t");
    // With a limit of 10, the first wait succeeds at once because the request is already recorded.
    // After clearRequests the same wait must come back empty, so waiting looks only at the record.
    EXPECT_TRUE(server.waitForRequest("/main/api/echo", 10).has_value());
    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(server.waitForRequest("/main/api/echo", 10).has_value());
}

TEST(TransportDevServer, ARequestIsRecordedOnlyOnceItsHandlerHasRun)
{
    // A test that waits for a request and then reads the stand-in's state must find what the
    // handler made of it, however the two threads are scheduled.
    DevServer server;
    ASSERT_TRUE(server.start());
    // started signals from the server thread that the handler is inside; release keeps the handler
    // blocked until the test has inspected the record.
    QSemaphore started, release;
    const QString path = DevServer::path('~', "/api/slowstate");
    server.route("POST", path, [&](const Request &) {
        started.release();
        release.acquire();
        server.setValue("slow/done", true);
        return Reply::envelope();
    });
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(server.serverUrl() + "/api/slowstate")};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(nam.post(req, QByteArray("{}")));
    // Polling available() rather than calling acquire() keeps the test thread inside waitUntil
    // instead of blocking it.
    ASSERT_TRUE(kwtest::waitUntil([&] { return started.available() > 0; }));
    EXPECT_TRUE(server.requestsTo(path).isEmpty()) << "recorded while its handler still ran";
    // Releasing lets the handler set slow/done and return. If waitForRequest then finds the
    // request, the value must have been written before the record appeared.
    release.release();
    ASSERT_TRUE(server.waitForRequest(path).has_value());
    EXPECT_TRUE(server.value("slow/done").toBool());
    // reply is declared after nam, so the unique_ptr deletes it before the manager goes away.
    ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
}

// Fixtures answer first here. A prefix route with an empty method then overrides them for any
// verb. A later exact POST route wins over that prefix, but a GET still falls to the prefix.
// Removing both routes by their registered paths brings the fixture back, and an unknown path gets
// 404.
TEST(TransportDevServer, NewestRouteWinsAndRoutesWinOverFixtures)
{
    DevServer server(false);
    ASSERT_TRUE(server.start());
    QString error;
    // loadFixtures returns how many fixtures it loaded (2 in this folder), or -1 with a message in
    // *error.
    ASSERT_EQ(server.loadFixtures(kwtest::fixturePath("devserver"), &error), 2)
        << qPrintable(error);

    Answer a = send("POST", server.serverUrl() + "/api/demo/list");
    EXPECT_EQ(QJsonDocument::fromJson(a.body).object().value("data").toArray().size(), 2);

    // A fixture can set the status, body, content type and extra headers; this one answers 503
    // with HTML and an X-Demo header.
    a = send("GET", server.wapUrl() + "/page.html");
    EXPECT_EQ(a.status, 503);
    EXPECT_EQ(a.body, "<html><body>busy</body></html>");
    EXPECT_TRUE(a.contentType.startsWith("text/html"));
    EXPECT_EQ(a.header("X-Demo"), "yes");

    server.routePrefix("", "/main/api/", [](const Request &) { return Reply::text("prefix"); });
    EXPECT_EQ(send("POST", server.serverUrl() + "/api/demo/list").body, "prefix");
    server.route("POST", "/main/api/demo/list", [](const Request &) { return Reply::text("exact"); });
    EXPECT_EQ(send("POST", server.serverUrl() + "/api/demo/list").body, "exact");
    EXPECT_EQ(send("GET", server.serverUrl() + "/api/demo/list").body, "prefix");

    // removeRoutes takes the same path string each route was registered with.
    server.removeRoutes("/main/api/");
    server.removeRoutes("/main/api/demo/list");
    EXPECT_EQ(QJsonDocument::fromJson(send("POST", server.serverUrl() + "/api/demo/list").body)
                  .object().value("code").toInt(), 2001);
    EXPECT_EQ(send("POST", server.serverUrl() + "/nothing").status, 404);
}

// Reply::passOn lets a route decline. Routes are tried newest first: the catch-all "/" route
// answers only /img/own/ and passes everything else to the older /img/qr/ GET route. After that
// come the fixtures, and finally 404.
TEST(TransportDevServer, ARouteWithNothingForAPathHandsItToTheOlderRoutesThenTheFixtures)
{
    DevServer server(false);
    ASSERT_TRUE(server.start());
    ASSERT_EQ(server.loadFixtures(kwtest::fixturePath("devserver")), 2);
    server.routePrefix("GET", "/img/qr/", [](const Request &) { return Reply::text("qr"); });
    server.routePrefix("", "/", [](const Request &r) {
        return r.path.startsWith("/img/own/") ? Reply::text("own") : Reply::passOn();
    });
    // The newest "/" route sees /img/own/1.png first and answers it itself.
    EXPECT_EQ(send("GET", server.imageUrl() + "/own/1.png").body, "own");
    // The "/" route passes on /img/qr/1.png, so the older GET prefix route answers "qr".
    EXPECT_EQ(send("GET", server.imageUrl() + "/qr/1.png").body, "qr");
    // Past every route: the fixture, else 404.
    EXPECT_EQ(QJsonDocument::fromJson(send("POST", server.serverUrl() + "/api/demo/list").body)
                  .object().value("code").toInt(), 2001);
    EXPECT_EQ(send("GET", server.imageUrl() + "/none.png").status, 404);
}

// Unlike the tests that construct DevServer(false), this default server answers these picture
// paths without any route added by the test. An unknown picture path still gets 404.
TEST(TransportDevServer, EveryPictureRouteAnswersBesideTheUploadedPictures)
{
    // The uploaded pictures' route covers the whole image server; the teacher's QR code, the
    // drawn avatars and the banners still come from their own routes.
    DevServer server;
    ASSERT_TRUE(server.start());
    for (const char *p : {"/qrcode/teacher/10001.jpg", "/avatar/10001.png"}) {
        const Answer a = send("GET", server.imageUrl() + p);
        EXPECT_EQ(a.status, 200) << p;
        // Each answer is checked only for the PNG signature bytes, not decoded.
        EXPECT_TRUE(a.body.startsWith("\x89PNG")) << p;
    }
    EXPECT_EQ(send("GET", server.imageUrl() + "/nothing/here.png").status, 404);
}

// Both a malformed file and a missing folder make loadFixtures return -1, and for the parse
// failure the message names the file. The server is never started, so loading does not depend on
// start().
TEST(TransportDevServer, BadFixtureFolderIsReported)
{
    DevServer server(false);
    QTemporaryDir dir;
    QFile f(dir.filePath("bad.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The written JSON stops after the key's colon, so it cannot parse.
    f.write("{\"path\": ");
    f.close();
    QString error;
    EXPECT_EQ(server.loadFixtures(dir.path(), &error), -1);
    EXPECT_TRUE(error.contains("bad.json"));
    EXPECT_EQ(server.loadFixtures(dir.filePath("missing"), &error), -1);
}

// Covers four kinds of reply: delayed ones through after(), held ones through
// holdReplies/releaseReplies, drop closing the connection with no answer, and an HTML body with a
// chosen status.
TEST(TransportDevServer, SlowRepliesDroppedConnectionsAndHtmlErrors)
{
    DevServer server(false);
    ASSERT_TRUE(server.start());
    server.route("GET", "/slow", [](const Request &) { return Reply::text("late").after(1000); });
    server.route("GET", "/held", [](const Request &) { return Reply::text("held"); });
    server.route("GET", "/drop", [](const Request &) { return Reply::drop(); });
    server.route("GET", "/err", [](const Request &) {
        return Reply::html("<html><h1>500</h1></html>", 500);
    });
    server.route("GET", "/fast", [](const Request &) { return Reply::json(QJsonValue(12.5)); });

    // A reply that waits keeps the server free for others meanwhile.
    QNetworkAccessManager nam;
    // holdReplies is set before the request is sent. waitForRequest then shows the handler has run
    // and been recorded while its answer is kept back.
    server.holdReplies("/held");
    QNetworkReply *held = nam.get(QNetworkRequest(QUrl(server.baseUrl() + "/held")));
    ASSERT_TRUE(server.waitForRequest("/held"));
    // /fast is answered while /held is still pending, so a held reply does not stall other
    // requests.
    const Answer fast = send("GET", server.baseUrl() + "/fast");
    // Reply::json with a bare number serialises it as the text 12.5.
    EXPECT_EQ(fast.body, "12.5");
    EXPECT_FALSE(held->isFinished());
    server.releaseReplies("/held");
    ASSERT_TRUE(kwtest::waitUntil([&] { return held->isFinished(); }));
    EXPECT_EQ(held->readAll(), "held");
    delete held;
    // A slow reply comes no sooner than its delay.
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *slow = nam.get(QNetworkRequest(QUrl(server.baseUrl() + "/slow")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return slow->isFinished(); }));
    // The bound is 950 rather than 1000, leaving slack for timer resolution between the two
    // clocks.
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_EQ(slow->readAll(), "late");
    delete slow;

    const Answer dropped = send("GET", server.baseUrl() + "/drop");
    ASSERT_TRUE(dropped.finished);
    // A dropped connection gives a network error and no HTTP status, so status reads 0.
    EXPECT_NE(dropped.error, QNetworkReply::NoError);
    EXPECT_EQ(dropped.status, 0);
    EXPECT_GE(server.requestsTo("/drop").size(), 1);  // Qt may retry once

    const Answer err = send("GET", server.baseUrl() + "/err");
    EXPECT_EQ(err.status, 500);
    EXPECT_EQ(err.body, "<html><h1>500</h1></html>");
}

// Two held requests to the same path each keep their own answer until release. Echoing the query
// lets each reply be matched to its request.
TEST(TransportDevServer, HeldRepliesWaitForTheirRelease)
{
    DevServer server(false);
    ASSERT_TRUE(server.start());
    server.route("GET", "/held", [](const Request &r) { return Reply::text(r.query.toString().toUtf8()); });
    server.route("GET", "/fast", [](const Request &) { return Reply::text("fast"); });
    server.holdReplies("/held");

    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> first(nam.get(QNetworkRequest(QUrl(server.baseUrl() + "/held?n=1"))));
    // Waiting for each record in turn proves both handlers ran before /fast is asked, while
    // neither reply is finished.
    ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo("/held").size() == 1; }));
    std::unique_ptr<QNetworkReply> second(nam.get(QNetworkRequest(QUrl(server.baseUrl() + "/held?n=2"))));
    ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo("/held").size() == 2; }));
    // Others are answered meanwhile; the held ones are handled and recorded, not answered.
    EXPECT_EQ(send("GET", server.baseUrl() + "/fast").body, "fast");
    EXPECT_FALSE(first->isFinished());
    EXPECT_FALSE(second->isFinished());

    server.releaseReplies("/held");
    ASSERT_TRUE(kwtest::waitUntil([&] { return first->isFinished() && second->isFinished(); }));
    EXPECT_EQ(first->readAll(), "n=1");
    EXPECT_EQ(second->readAll(), "n=2");
    // Once released, the path is answered at once again.
    EXPECT_EQ(send("GET", server.baseUrl() + "/held?n=3").body, "n=3");
}

// After stop, the old port refuses connections. A second start gives a server that answers its
// directory again.
TEST(TransportDevServer, StopsAndRestartsOnAnotherPort)
{
    DevServer server(false);
    ASSERT_TRUE(server.start());
    const quint16 first = server.port();
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_NE(send("GET", QStringLiteral("http://127.0.0.1:%1/x").arg(first)).error,
              QNetworkReply::NoError);
    ASSERT_TRUE(server.start());
    EXPECT_EQ(send("GET", server.directoryUrl()).status, 200);
}
