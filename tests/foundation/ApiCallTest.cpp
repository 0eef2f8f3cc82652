/*
 * Tests the JSON API call layer against a local dev server fixture. Each test routes a reply on
 * the server, fires a POST through net::post or a multipart net::upload, and checks the ApiResult
 * handed to the callback. The fixture helper ask stores every answer in result and counts it in
 * answers, so tests zero answers before each new call and then block on waitForAnswer. The cases
 * cover how reply shapes are read, fallback messages, deferred cached answers, calls that are
 * dropped, cancelled or cut off by sign-out, the shared cookie store, and how uploads order their
 * parts and judge success.
 */
#include "TransportFixture.h"

#include "foundation/net/Api.h"
#include "foundation/net/Network.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/UserDefaults.h"
#include "support/NetworkWait.h"
#include "support/UploadFailures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

using foundation::net::ApiCall;
using foundation::net::ApiResult;
using foundation::net::CallOptions;
namespace net = foundation::net;

namespace {

// Server-side form of the route that ask reaches through the client-side "~/api/sample". Routes
// and request lookups on the server use this form.
const QString kPath = devserver::DevServer::path('~', "/api/sample");

class ApiCallTest : public TransportTest
{
protected:
    // Holds only the latest answer, since each one overwrites it. Checks after a loop therefore
    // see the last case.
    std::optional<ApiResult> result;
    // Answers received since the last reset. waitForAnswer waits for this to rise above zero, so
    // tests zero it before each new call; otherwise an earlier answer would satisfy the wait.
    int answers = 0;

    // Posts an envelope of {"id": 7} tagged "String". The ApiCall that comes back has to be kept:
    // DroppedOrCancelledCallsNeverAnswer shows that a call destroyed while pending never calls
    // back.
    ApiCall ask(CallOptions options = {})
    {
        return net::post(
            "~/api/sample", net::envelope(QVariantMap{{"id", 7}}, "String"),
            [this](const ApiResult &r) {
                ++answers;
                result = r;
            },
            options);
    }
    // Returns false when kwtest::waitUntil gives up with no answer, and the callers' ASSERT_TRUE
    // turns that into a failure.
    bool waitForAnswer() { return kwtest::waitUntil([&] { return answers > 0; }); }
};

}  // namespace

TEST_F(ApiCallTest, RepliesAreReadOnceWhateverShapeTheyHave)
{
    struct Case
    {
        const char *what;
        devserver::Reply reply;
        ApiResult::Outcome outcome;
        int code;
        int listSize;
        bool succeeded;
    };
    // Each case pairs a server reply with the expected reading. Object data counts as a one-item
    // list and a refusal as an empty list. A code sent as the text "2001" reads as the number
    // 2001. An HTML page with status 500 is not an envelope, so its code stays 0.
    const std::vector<Case> cases = {
        {"list data", devserver::Reply::envelope(QJsonArray{1, 2, 3}), ApiResult::Outcome::Answered,
         2001, 3, true},
        {"object data", devserver::Reply::envelope(QJsonObject{{"a", 1}}),
         ApiResult::Outcome::Answered, 2001, 1, true},
        {"refusal", devserver::Reply::failure(5001, "订单已失效"), ApiResult::Outcome::Answered, 5001,
         0, false},
        {"code as text",
         devserver::Reply::json(QJsonObject{{"code", "2001"}, {"msg", "ok"}, {"data", "x"}}),
         ApiResult::Outcome::Answered, 2001, 1, true},
        {"an HTML error page", devserver::Reply::html("<html>oops</html>", 500),
         ApiResult::Outcome::NotAnEnvelope, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Re-routing replaces the previous case's reply. The lambda captures c by reference, which
        // holds because the request is served while c is still the current loop element.
        server.route("POST", kPath, [&](const devserver::Request &) { return c.reply; });
        answers = 0;
        ApiCall call = ask();
        // The call is still pending straight after ask returns, because the answer only arrives
        // through the event loop.
        EXPECT_TRUE(call.isPending());
        ASSERT_TRUE(waitForAnswer());
        EXPECT_FALSE(call.isPending());
        EXPECT_EQ(result->outcome, c.outcome);
        EXPECT_EQ(result->code, c.code);
        EXPECT_EQ(result->list.size(), c.listSize);
        EXPECT_EQ(result->succeeded(), c.succeeded);
    }
    // After the loop, result belongs to the HTML case, which carries no message of its own, so the
    // fallback text passed in comes back.
    EXPECT_EQ(result->message("保存失败"), "保存失败");
}

TEST_F(ApiCallTest, RefusalCarriesItsMessageAndTransportFailureTheFallback)
{
    server.route("POST", kPath, [](const devserver::Request &) {
        return devserver::Reply::failure(5001, "订单已失效");
    });
    ApiCall call = ask();
    ASSERT_TRUE(waitForAnswer());
    // A refusal's own message wins over the fallback.
    EXPECT_EQ(result->message("网络连接失败"), "订单已失效");

    answers = 0;
    // Forced offline, the call fails without reaching the server. The test expects error code
    // -1009, and message falls back to the text it is given.
    platform::Reachability::setForcedOffline(true);
    // Assigning over call replaces the finished first call with the new one.
    call = ask();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(result->outcome, ApiResult::Outcome::TransportFailed);
    EXPECT_EQ(result->error.code, -1009);
    EXPECT_EQ(result->message("网络连接失败"), "网络连接失败");
}

TEST_F(ApiCallTest, CachedAnswerComesLaterThanTheCallThatAsked)
{
    server.route("POST", kPath, [](const devserver::Request &) {
        return devserver::Reply::envelope(QJsonArray{"fresh"});
    });
    CallOptions cached;
    cached.useCache = true;
    ApiCall first = ask(cached);
    ASSERT_TRUE(waitForAnswer());
    // The first cached ask still goes to the server, because nothing is stored yet.
    EXPECT_FALSE(result->fromCache);

    answers = 0;
    // The same call is now served from the store. The answer is still delivered later rather than
    // inside ask, so answers is 0 and the call is pending when ask returns.
    ApiCall second = ask(cached);
    EXPECT_EQ(answers, 0) << "a stored answer must not arrive inside the asking call";
    EXPECT_TRUE(second.isPending());
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(result->fromCache);
    EXPECT_EQ(result->list, QVariantList{"fresh"});
    // A single request reached the server across both calls, which proves the second answer came
    // from the cache.
    EXPECT_EQ(server.requestsTo(kPath).size(), 1u);
}

TEST_F(ApiCallTest, DroppedOrCancelledCallsNeverAnswer)
{
    server.route("POST", kPath, [](const devserver::Request &) {
        devserver::Reply reply = devserver::Reply::envelope(QJsonArray{1});
        // Holds each reply back 200 ms so the calls below are still in flight when they are
        // dropped or cancelled.
        return reply.after(200);
    });
    {
        // This call is destroyed at the end of the block, after the server has seen its request.
        // Its late reply must not reach ask's callback.
        ApiCall call = ask();
        ASSERT_TRUE(server.waitForRequest(kPath));
    }  // the screen that owned it went away
    ApiCall cancelled = ask();
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isPending());
    // A call replaced from inside its own answer is safe.
    ApiCall replaced;
    int replacedAnswers = 0;
    // The callback assigns a fresh ask() to replaced while replaced's own answer is still being
    // delivered. Only that fresh call can raise answers.
    replaced = net::post("~/api/sample", {}, [&](const ApiResult &) {
        ++replacedAnswers;
        replaced = ask();
    });
    // Waits until replaced has answered once and its replacement has answered once. answers being
    // exactly 1 shows that neither the dropped call nor the cancelled call answered.
    ASSERT_TRUE(kwtest::waitUntil([&] { return replacedAnswers == 1 && answers == 1; }));
    EXPECT_EQ(answers, 1) << "only the replacement call answered";
}

// A call asked in a sign-in session that has ended before its answer came never answers, by
// whichever road it went, and is over all the same: no longer pending, and whoever keeps it
// hears so once; one that is no teacher's answers all the same, and so does one asked while
// nobody was signed in (a sign-in tapped while the launch signs nobody out). The session ends
// the way every sign-out ends it: the login manager's local sign-out.
TEST_F(ApiCallTest, AnAnswerAfterItsSessionEndedReachesNobody)
{
    // Writes the isLogin flag before running the session manager's local sign-out. The flag tells
    // whether a session was in progress when it ended.
    const auto signOut = [](bool signedIn) {
        platform::UserDefaults::standard().setBool(signedIn, "isLogin");
        foundation::model::SessionManager::shared().logOffCompleted();
    };
    server.route("POST", kPath, [](const devserver::Request &) {
        return devserver::Reply::envelope(QJsonArray{1}).after(100);
    });
    // Named requests and the operation transport are cut off when the session ends. Calls marked
    // outlivesSession still answer, and so do calls made when nobody was signed in.
    const struct {
        const char *what;
        CallOptions options;
        bool signedIn;
        bool answers;
    } cases[] = {
        {"a named request", [] { CallOptions o; o.name = "sample"; return o; }(), true, false},
        {"the operation transport", [] { CallOptions o; o.operationTransport = true; return o; }(),
         true, false},
        {"a reference list", [] { CallOptions o; o.outlivesSession = true; return o; }(), true, true},
        {"signed out already", [] { CallOptions o; o.name = "sample"; return o; }(), false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        answers = 0;
        server.clearRequests();
        ApiCall call = ask(c.options);
        int over = 0;
        // Counts whenOver notifications. Each case expects exactly one, whether the call answered
        // or was cut off.
        call.whenOver([&] { ++over; });
        signOut(c.signedIn);
        ASSERT_TRUE(server.waitForRequest(kPath));
        // Lets the reply, delayed by 100 ms, finish before the answers are counted.
        kwtest::finishExchanges();
        EXPECT_EQ(answers, c.answers ? 1 : 0);
        EXPECT_FALSE(call.isPending());
        EXPECT_EQ(over, 1);
    }
    // An upload too.
    bool uploaded = false;
    // The upload is started and then signed out before its reply arrives, so its callback must
    // never run.
    ApiCall upload = net::upload("~/api/sample", {net::UploadPart::field("title", "t")},
                                 [&](const ApiResult &) { uploaded = true; });
    signOut(true);
    kwtest::finishExchanges();
    EXPECT_FALSE(uploaded);
    EXPECT_FALSE(upload.isPending());
}

TEST_F(ApiCallTest, OneCookieStoreThatSignOutEmpties)
{
    server.route("POST", kPath, [](const devserver::Request &) {
        // The first reply sets a session cookie. The checks below expect it in the shared jar, on
        // the next request, and gone after clearLoginInfo.
        return devserver::Reply::envelope(QJsonArray{}).withHeader("Set-Cookie",
                                                                   "session=abc; Path=/");
    });
    ApiCall call = ask();
    ASSERT_TRUE(waitForAnswer());
    const QUrl base(server.serverUrl());
    EXPECT_EQ(net::network::cookies().cookiesForUrl(base).size(), 1);

    answers = 0;
    call = ask();
    ASSERT_TRUE(waitForAnswer());
    // Both requests are recorded. The last one was sent after the cookie had been stored.
    const auto sent = server.requestsTo(kPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent.back().header("cookie").contains("session=abc"));

    foundation::model::SessionManager::shared().clearLoginInfo();
    EXPECT_TRUE(net::network::cookies().cookiesForUrl(base).isEmpty());
}

TEST_F(ApiCallTest, UploadsSendTheirPartsInOrderAndAreJudgedByTheReply)
{
    const QString path = devserver::DevServer::path('^', "/ubus/services/uploadFile");
    devserver::Reply answer = devserver::Reply::text("ok");
    // The lambda captures answer by reference, so assigning to answer in the loop changes the
    // reply without re-routing.
    server.route("POST", path, [&](const devserver::Request &) { return answer; });
    // Two fields followed by a file part. The body check after the loop expects them in this
    // order.
    const QList<net::UploadPart> parts = {
        net::UploadPart::field("token", "secret-token"),
        net::UploadPart::field("certType", "avatar"),
        net::UploadPart::file("123", "123.png", "image/png", QByteArray("\xff\xd8jpeg", 6)),
    };
    struct Case
    {
        const char *what;
        devserver::Reply reply;
        bool succeeded;
        bool neverAnswers = false;
    };
    // Only a 2xx reply whose envelope says 2001 stored the picture.
    std::vector<Case> cases = {
        {"success envelope", devserver::Reply::envelope(), true},
        {"plain text without an envelope", devserver::Reply::text("ok"), false},
    };
    // Adds the shared upload failure cases. Some of these servers never answer at all.
    for (const kwtest::UploadFailure &f : kwtest::uploadFailures())
        cases.push_back({f.what, f.reply, false, f.neverAnswers});
    cases.push_back({"refusal", devserver::Reply::failure(5001, "图片过大"), false});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only never-answering cases get a 400 ms upload time limit. The unique_ptr ends it at the
        // end of the iteration, and the other cases get nullptr.
        const auto limit = c.neverAnswers ? std::make_unique<kwtest::UploadTimeLimit>(400) : nullptr;
        answer = c.reply;
        answers = 0;
        ApiCall call = net::upload("^/ubus/services/uploadFile", parts, [this](const ApiResult &r) {
            ++answers;
            result = r;
        });
        ASSERT_TRUE(waitForAnswer());
        // Success is judged by the reply alone. Plain "ok" text, for example, counts as failure.
        EXPECT_EQ(net::uploadSucceeded(*result), c.succeeded);
        // A server that never answers: the upload ends by its own time limit, timed out.
        if (c.neverAnswers) {
            EXPECT_FALSE(result->answered());
            EXPECT_EQ(result->error.code, -1001);
        }
        // A failure never tells the teacher of a success.
        if (!c.succeeded) {
            EXPECT_NE(result->message("上传失败"), "成功");
        }
    }
    // The refusal is the last case, so result carries its message rather than the fallback.
    EXPECT_EQ(result->message("上传失败"), "图片过大");

    const QByteArray body = server.requestsTo(path).back().body;
    // indexOf returns -1 for a missing part, so the token >= 0 test together with the chained
    // comparisons requires all three parts to be present and in order.
    const qsizetype token = body.indexOf("name=\"token\"");
    const qsizetype cert = body.indexOf("name=\"certType\"");
    const qsizetype file = body.indexOf("name=\"123\"; filename=\"123.png\"");
    EXPECT_TRUE(token >= 0 && token < cert && cert < file) << body.left(400).toStdString();
    EXPECT_TRUE(body.contains("Content-Type: image/png"));

    answers = 0;
    // Forced offline, the upload also fails with the -1009 code and is not judged a success.
    platform::Reachability::setForcedOffline(true);
    ApiCall offline = net::upload("^/ubus/services/uploadFile", parts, [this](const ApiResult &r) {
        ++answers;
        result = r;
    });
    ASSERT_TRUE(waitForAnswer());
    EXPECT_FALSE(net::uploadSucceeded(*result));
    EXPECT_EQ(result->error.code, -1009);
}
