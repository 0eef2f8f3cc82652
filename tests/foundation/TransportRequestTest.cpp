// The request object over real loopback HTTP.
#include "TransportFixture.h"
#include "support/DebugLogs.h"

#include "foundation/net/ApiRequestStore.h"
#include "foundation/net/Connectivity.h"
#include "foundation/net/Network.h"
#include "foundation/net/ReplyCache.h"
#include "platform/core/AppPaths.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Application.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTimer>
#include <QVariantList>

using foundation::net::ApiError;
using foundation::net::ApiReply;
using foundation::net::ApiRequest;
using foundation::net::ApiRequestStore;
using foundation::net::BaseAddresses;

using devserver::Reply;
using devserver::Request;

namespace {
// A body that is not a JSON object parses to an empty object, so value() lookups on it give
// undefined values instead of failing.
QJsonObject bodyOf(const Request &r) { return QJsonDocument::fromJson(r.body).object(); }
int cacheFileCount()
{
    // Counts only plain files in the caches directory; the cache tests read this as the number of
    // cached replies.
    return int(QDir(platform::AppPaths::caches()).entryList(QDir::Files).size());
}
}  // namespace

TEST_F(TransportTest, MarkersAreReplacedEverywhereInOrder)
{
    BaseAddresses &a = BaseAddresses::shared();
    a.setServerAddress("http://main/#");  // a later marker inside an earlier base address
    a.setWapServerAddress("http://wap");
    a.setImageServerAddress("http://img");
    a.setUploadImgServerAddress("http://up");
    a.setTeachServerAddress("http://teach/trs-api");
    a.setCmsServerAddress("http://cms/cms-api");
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"~/api/a", "http://main/http://teach/trs-api/api/a"},
        {"@/page.html", "http://wap/page.html"},
        {"$/a.png", "http://img/a.png"},
        {"^/ubus/services/uploadFile", "http://up/ubus/services/uploadFile"},
        {"#/teachplan/init", "http://teach/trs-api/teachplan/init"},
        {"*/article/list", "http://cms/cms-api/article/list"},
        {"@api/nolead", "http://wapapi/nolead"},
        {"@/a#b*c", "http://wap/ahttp://teach/trs-apibhttp://cms/cms-apic"},
        {"$~", "http://imghttp://main/http://teach/trs-api"},
        {"http://plain/x", "http://plain/x"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApiRequest::replaceAddressUrl(c.in), QString(c.out)) << c.in;
}

TEST_F(TransportTest, EnvelopeIsCompletedOnlyWhereKeysAreMissing)
{
    auto &defaults = platform::UserDefaults::standard();
    // Removes any stored device id, so yid starts empty whatever an earlier test stored.
    defaults.removeObjectForKey("currentDeviceIdNumber");
    // QVariantMap keeps its keys sorted, so comparing with this alphabetical list checks the key
    // set and also that nothing extra was added.
    const QStringList five{"client_type", "fromid", "token", "version", "yid"};

    // Nothing stored, nobody signed in: exactly the five keys, yid and token empty.
    QVariantMap e = ApiRequest::resetJsonDict({});
    EXPECT_EQ(e.keys(), five);
    EXPECT_EQ(e.value("fromid").toString(), "ios");
    EXPECT_EQ(e.value("client_type").toString(), "teacher");
    EXPECT_EQ(e.value("version").toString(), "1.0.0");
    // The build version ("CFBundleVersion"), not the version people see.
    platform::Config::set("app/shortVersion", "2.4.1");
    // Setting both versions shows that only the bundle version reaches the envelope.
    platform::Config::set("app/bundleVersion", "241");
    EXPECT_EQ(ApiRequest::resetJsonDict({}).value("version").toString(), "241");
    // e was built before the config change, so these two checks still read the first envelope,
    // whose yid and token are empty.
    EXPECT_EQ(e.value("yid").toString(), "");
    EXPECT_EQ(e.value("token").toString(), "");

    // Both values are read when the envelope is built: the next call takes yid from user defaults
    // and token from the provider.
    defaults.setObject(QStringLiteral("DEV-1"), "currentDeviceIdNumber");
    ApiRequest::setTokenProvider([] { return QStringLiteral("TOK"); });
    e = ApiRequest::resetJsonDict({});
    EXPECT_EQ(e.value("yid").toString(), "DEV-1");
    EXPECT_EQ(e.value("token").toString(), "TOK");

    // Keys the caller gave stay, even empty or of another kind.
    const QVariantMap given{{"token", ""}, {"yid", 7}, {"fromid", "android"},
                            {"data", QVariantMap{{"userId", "3"}}}, {"objId", "String"}};
    // Given keys win even when empty or of another type; only the missing client_type and version
    // are added, so 5 given plus 2 added gives 7.
    e = ApiRequest::resetJsonDict(given);
    EXPECT_EQ(e.value("token").toString(), "");
    EXPECT_EQ(e.value("yid").toInt(), 7);
    EXPECT_EQ(e.value("fromid").toString(), "android");
    EXPECT_EQ(e.value("client_type").toString(), "teacher");
    EXPECT_EQ(e.value("data").toMap().value("userId").toString(), "3");
    EXPECT_EQ(e.size(), 7);
}

TEST_F(TransportTest, NamedRequestPostsPrettyJsonAndReportsUserInfo)
{
    server.route("POST", "/main/api/echo", [](const Request &r) { return Reply::envelope(r.data()); });
    ApiRequest::setTokenProvider([] { return QStringLiteral("T-1"); });
    auto request = makeRequest();
    // The two flags are needCache false and refresh true; they come back below as isCache and
    // isRefresh in userInfo.
    request->addRequestWithUrlString("~/api/echo", {{"data", QVariantMap{{"a", 1}}}, {"objId", "String"}},
                                     false, true, "echo");
    ASSERT_TRUE(target.waitForOutcome());
    ASSERT_EQ(target.successes.size(), 1u);

    const auto sent = server.requestsTo("/main/api/echo");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json; encoding=utf-8");
    // Qt's indented JSON format puts four spaces after each newline, so finding them shows the
    // body was sent indented rather than compact.
    EXPECT_TRUE(sent[0].body.contains("\n    \"")) << "pretty-printed";
    const QJsonObject body = bodyOf(sent[0]);
    EXPECT_EQ(body.value("token").toString(), "T-1");
    EXPECT_EQ(body.value("objId").toString(), "String");
    EXPECT_EQ(body.value("client_type").toString(), "teacher");

    const ApiReply &done = target.successes[0];
    EXPECT_EQ(done.name(), "echo");
    // userInfo holds the expanded URL, with the "~" marker already replaced by the server address.
    EXPECT_EQ(done.userInfo().value("url").toString(), server.serverUrl() + "/api/echo");
    EXPECT_EQ(done.userInfo().value("isCache").toBool(), false);
    EXPECT_EQ(done.userInfo().value("isRefresh").toBool(), true);
    // postBody is exactly the bytes the server received.
    EXPECT_EQ(done.postBody(), sent[0].body);
    EXPECT_EQ(QJsonDocument::fromJson(done.responseData()).object().value("code").toInt(), 2001);

    // Without a name the user information has no "name".
    request->addRequestWithUrlString("~/api/echo", {}, false, true);
    ASSERT_TRUE(target.waitForOutcome(2));
    EXPECT_FALSE(target.successes[1].userInfo().contains("name"));
}

TEST_F(TransportTest, ReplyCacheKeepsItsBoundLeastRecentlyUsedOutFirst)
{
    using foundation::net::ReplyCache;
    ReplyCache::shared().reset();
    // Replies of a little over 1 KiB: three fit under the bound, four do not.
    platform::Config::set("net/replyCacheBytes", 3600);
    server.route("POST", "/main/api/page", [](const Request &r) {
        // The "huge" page gets a 5000-character payload, more than the whole 3600-byte bound by
        // itself.
        const int size = r.data().toString() == "huge" ? 5000 : 1000;
        return Reply::envelope(QJsonValue(QString(size, QLatin1Char('x'))));
    });
    auto request = makeRequest();
    QHash<QString, QString> files;  // page → its cache file
    const auto fetch = [&](const QString &page, bool refresh) {
        kwtest::spin(15);  // file times a few milliseconds apart, as uses are
        const int before = target.outcomes();
        // needCache is true for every fetch; refresh alone decides whether a file already present
        // may answer.
        request->addRequestWithUrlString("~/api/page", {{"data", page}}, true, refresh, page);
        EXPECT_TRUE(target.waitForOutcome(before + 1));
        const ApiReply &reply = target.successes.back();
        // Works out the file name from the same URL and body used for caching, so kept() can check
        // the file on disk even after the entry is gone.
        files[page] = ApiRequest::pathWithUrlString(reply.url(), reply.postBody());
        // True only for an answer taken from the cache, which the checks below treat as a hit.
        return reply.isFromCache();
    };
    const auto kept = [&](const QString &page) { return QFile::exists(files.value(page)); };

    for (const char *page : {"a", "b", "c"})
        fetch(page, true);
    EXPECT_TRUE(kept("a") && kept("b") && kept("c"));
    EXPECT_EQ(ReplyCache::shared().entryCount(), 3);

    // A use of "a" makes "b" the least recently used: "d" pushes it out.
    EXPECT_TRUE(fetch("a", false));
    fetch("d", true);
    EXPECT_TRUE(kept("a"));
    EXPECT_FALSE(kept("b"));
    EXPECT_TRUE(kept("c") && kept("d"));
    EXPECT_LE(ReplyCache::shared().totalBytes(), ReplyCache::maxBytes());
    EXPECT_FALSE(fetch("b", false)) << "an entry pushed out is a miss and goes out again";
    EXPECT_FALSE(kept("c"));  // the least recently used when "b" came back

    // The order survives a new launch (it is read back from the files' times), and a reply
    // larger than the whole bound is not kept and pushes nothing out.
    ReplyCache::shared().reset();
    // After the reset only the files remain, so this hit on "a" shows entries are found again from
    // disk.
    EXPECT_TRUE(fetch("a", false));
    fetch("huge", true);
    EXPECT_FALSE(kept("huge"));
    EXPECT_EQ(ReplyCache::shared().entryCount(), 3);
    // The use order carried across the reset is d, b, then a (just used again), so adding e pushes
    // out d.
    fetch("e", true);
    EXPECT_FALSE(kept("d")) << "the least recently used across the new launch";
    EXPECT_TRUE(kept("a") && kept("b") && kept("e"));
}

TEST_F(TransportTest, CacheHitAnswersSynchronouslyWithoutTraffic)
{
    std::atomic<int> served{0};
    server.route("POST", "/main/api/list", [&](const Request &) {
        // Each reply carries a running count (v1, v2, ...), so a response shows which exchange
        // produced it.
        return Reply::envelope(QJsonValue(QStringLiteral("v%1").arg(++served)));
    });
    auto request = makeRequest();
    const QVariantMap body{{"data", "x"}};

    // needCache + refresh: goes out, reply cached.
    request->addRequestWithUrlString("~/api/list", body, true, true, "first");
    ASSERT_TRUE(target.waitForOutcome(1));
    EXPECT_EQ(cacheFileCount(), 1);

    // needCache, no refresh, file present: answered inside the call, no traffic.
    request->addRequestWithUrlString("~/api/list", body, true, false, "second");
    ASSERT_EQ(target.successes.size(), 2u) << "answered before the call returned";
    const ApiReply &cached = target.successes[1];
    EXPECT_TRUE(cached.isFromCache());
    EXPECT_EQ(cached.name(), "second");
    EXPECT_EQ(cached.userInfo().value("isRefresh").toBool(), false);
    EXPECT_TRUE(cached.responseString().contains("v1"));
    // Gives any stray request time to reach the server before counting, so the single request seen
    // is not just a race.
    kwtest::spin(100);
    EXPECT_EQ(server.requestsTo("/main/api/list").size(), 1);

    // Refresh replaces the cached reply.
    request->addRequestWithUrlString("~/api/list", body, true, true, "third");
    ASSERT_TRUE(target.waitForOutcome(3));
    // The fourth call reads the file the third one rewrote, so it must carry v2, not v1.
    request->addRequestWithUrlString("~/api/list", body, true, false, "fourth");
    ASSERT_EQ(target.successes.size(), 4u);
    EXPECT_TRUE(target.successes[3].responseString().contains("v2"));

    // needCache false: always goes out, even with a cache file, and writes nothing.
    request->addRequestWithUrlString("~/api/list", body, false, false, "fifth");
    // Checked right after the call: with needCache false nothing is answered inside the call, even
    // though a file exists.
    EXPECT_EQ(target.successes.size(), 4u);
    ASSERT_TRUE(target.waitForOutcome(5));
    EXPECT_TRUE(target.successes[4].responseString().contains("v3"));
    request->addRequestWithUrlString("~/api/list", {{"data", "other"}}, false, true, "sixth");
    ASSERT_TRUE(target.waitForOutcome(6));
    // Still one file: neither needCache-false call wrote one, not even the sixth with its new
    // body.
    EXPECT_EQ(cacheFileCount(), 1);

    // The file name covers the whole body, token included: a new sign-in misses the cache.
    ApiRequest::setTokenProvider([] { return QStringLiteral("NEW"); });
    // The body now carries the new token, so its file name differs and nothing is answered inside
    // the call.
    request->addRequestWithUrlString("~/api/list", body, true, false, "seventh");
    EXPECT_EQ(target.successes.size(), 6u);
    ASSERT_TRUE(target.waitForOutcome(7));
    EXPECT_FALSE(target.successes[6].isFromCache());
    EXPECT_EQ(cacheFileCount(), 2) << "a miss with needCache is cached under its own name";

    // The first reply's body still maps to the first file.
    const QString path = ApiRequest::pathWithUrlString(server.serverUrl() + "/api/list",
                                                       target.successes[0].postBody());
    EXPECT_TRUE(QFile::exists(path));
    // Zero means neither the group nor others may read the cached reply.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(TransportTest, HttpErrorPagesReachTheSuccessAction)
{
    server.route("POST", "/main/api/boom", [](const Request &) {
        return Reply::html("<html><body><h1>500 Internal Server Error</h1></body></html>", 500);
    });
    server.route("POST", "/main/api/missing", [](const Request &) { return Reply::notFound(); });
    auto request = makeRequest();
    // Both requests are sent before waiting, and their replies may come back in either order, so
    // the loop below tells them apart by name.
    request->addRequestWithUrlString("~/api/boom", {}, false, true, "boom");
    request->addRequestWithUrlString("~/api/missing", {}, false, true, "missing");
    ASSERT_TRUE(target.waitForOutcome(2));
    ASSERT_EQ(target.successes.size(), 2u);
    // An HTTP error status still counts as a delivered reply, so the failure action is left empty.
    EXPECT_TRUE(target.failures.empty());
    for (const ApiReply &r : target.successes) {
        if (r.name() == "boom") {
            EXPECT_EQ(r.responseStatusCode(), 500);
            EXPECT_TRUE(r.responseString().contains("500 Internal Server Error"));
        } else {
            EXPECT_EQ(r.responseStatusCode(), 404);
        }
    }
}

TEST_F(TransportTest, AReplySayingTheSignInExpiredIsToldAfterItsScreenHadIt)
{
    struct Case {
        const char *what;
        QJsonObject reply;
        bool told;
    };
    // Only code 3000, as a number or as text, paired with the message of the first two rows
    // counts; either part alone does not, and neither does 3000 appearing elsewhere in a success
    // reply.
    const Case cases[] = {
        {"3000 登录已失效", {{"code", 3000}, {"msg", "登录已失效，请重新登录"}}, true},
        {"3000 as text", {{"code", "3000"}, {"msg", "登录已失效，请重新登录"}, {"data", QJsonValue()}}, true},
        {"3000 about something else", {{"code", 3000}, {"msg", "文章不存在"}}, false},
        {"the words with another code", {{"code", 5001}, {"msg", "登录已失效，请重新登录"}}, false},
        {"success", {{"code", 2001}, {"msg", "3000"}, {"data", 3000}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass registers this row's reply on the same path.
        server.route("POST", "/main/api/any", [reply = c.reply](const Request &) { return Reply::json(reply); });
        int told = 0;
        bool toldBeforeTheScreen = false;
        QObject observer;
        platform::NotificationCenter::defaultCenter().addObserver(
            "KWSignInExpired", &observer, [&](const platform::Notification &) {
                ++told;
                // Set if the notice arrives while the target has seen no reply, that is, before
                // the delegate form was told.
                toldBeforeTheScreen = target.outcomes() == 0;
            });
        // Cleared for each row, so outcomes() == 0 in the observer refers to this row's reply
        // only.
        target.successes.clear();
        target.failures.clear();
        auto request = makeRequest();
        request->addRequestWithUrlString("~/api/any", {}, false, true, "any");
        ASSERT_TRUE(target.waitForOutcome());
        // The callback form hears the same.
        bool answered = false;
        // A second, callback-form exchange gets the same reply, so a row that tells gives two
        // notices.
        ApiRequest callbacks;
        callbacks.addRequestWithUrlString(
            "~/api/any", {}, [&](const ApiReply &, const QByteArray &) { answered = true; },
            [&](const ApiReply &, const ApiError &) { answered = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return answered; }));
        // What would be told is on its way by now: it comes before a turn asked for after.
        bool turned = false;
        QTimer::singleShot(0, &observer, [&] { turned = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return turned; }));
        // Two for a row that tells: one from each form.
        EXPECT_EQ(told, c.told ? 2 : 0);
        EXPECT_FALSE(toldBeforeTheScreen);
    }
}

TEST_F(TransportTest, TransportFailuresReachTheFailureAction)
{
    // The 300 ms limit lets the held request time out quickly.
    platform::Config::set("net/requestTimeoutMs", 300);
    server.route("POST", "/main/api/drop", [](const Request &) { return Reply::drop(); });
    // Never answered: only the request's time limit ends it.
    server.holdReplies("/main/api/slow");
    auto request = makeRequest();
    request->addRequestWithUrlString("~/api/drop", {}, false, true, "drop");
    request->addRequestWithUrlString("~/api/slow", {}, false, true, "slow");
    ASSERT_TRUE(target.waitForOutcome(2));
    ASSERT_EQ(target.failures.size(), 2u);
    // Any nonzero code will do for the dropped connection; the exchange ended by the time limit
    // must carry -1001.
    for (const ApiReply &r : target.failures) {
        if (r.name() == "slow")
            EXPECT_EQ(r.errorCode(), -1001);
        else
            EXPECT_NE(r.errorCode(), 0);
    }

    // Offline: nothing goes out, the failure arrives later (never inside the call).
    platform::Reachability::setForcedOffline(true);
    EXPECT_FALSE(foundation::net::isConnectionAvailable());
    // Clears the captured requests, so requestCount below counts only traffic from the offline
    // call.
    server.clearRequests();
    request->addRequestWithUrlString("~/api/slow", {}, false, true, "offline");
    EXPECT_EQ(target.outcomes(), 2);
    ASSERT_TRUE(target.waitForOutcome(3));
    // The offline failure carries -1009, and the server saw nothing.
    EXPECT_EQ(target.failures.back().errorCode(), -1009);
    EXPECT_EQ(server.requestCount(), 0);
    platform::Reachability::setForcedOffline(false);
    EXPECT_TRUE(foundation::net::isConnectionAvailable());

    // A closed port.
    devserver::DevServer gone(false);
    // The server is started and then stopped so that nothing listens on its port.
    ASSERT_TRUE(gone.start());
    const QString deadUrl = gone.serverUrl();
    gone.stop();
    BaseAddresses::shared().setServerAddress(deadUrl);
    request->addRequestWithUrlString("~/api/x", {}, false, true, "closed");
    ASSERT_TRUE(target.waitForOutcome(4));
    // The refused connection carries a code of its own, -1004, different from the timeout and
    // offline cases above.
    EXPECT_EQ(target.failures.back().errorCode(), -1004);
}

TEST_F(TransportTest, NoActionAfterTheRequestObjectOrTargetIsGone)
{
    server.route("POST", "/main/api/slow", [](const Request &) {
        // The reply is delayed 300 ms, so the test can act while the exchange is still in flight.
        return Reply::envelope().after(300);
    });
    auto request = makeRequest();
    request->addRequestWithUrlString("~/api/slow", {}, false, true, "slow");
    // Waiting until the server has the request makes the reset below happen mid-exchange rather
    // than before sending.
    ASSERT_TRUE(server.waitForRequest("/main/api/slow").has_value());
    EXPECT_EQ(request->pendingCount(), 1);
    request.reset();
    // 500 ms is longer than the 300 ms delay, so no outcome here means destroying the object
    // stopped delivery.
    kwtest::spin(500);
    EXPECT_EQ(target.outcomes(), 0);

    // A dead target: the outcome vanishes, the cache is still written.
    auto *shortLived = new RecordingTarget;
    ApiRequest orphan(shortLived, &RecordingTarget::succeeded, &RecordingTarget::failed);
    orphan.addRequestWithUrlString("~/api/slow", {}, true, true, "orphan");
    delete shortLived;
    // Waits on pendingCount because the target can no longer be asked.
    ASSERT_TRUE(kwtest::waitUntil([&] { return orphan.pendingCount() == 0; }));
    EXPECT_EQ(cacheFileCount(), 1);

    // cancelRequest: nothing reported, not even for what is added afterwards.
    auto cancelled = makeRequest();
    cancelled->addRequestWithUrlString("~/api/slow", {}, false, true, "c1");
    cancelled->cancelRequest();
    cancelled->addRequestWithUrlString("~/api/slow", {}, false, true, "c2");
    // 600 ms is enough for both 300 ms replies to have come back.
    kwtest::spin(600);
    EXPECT_EQ(target.outcomes(), 0);
}

// While the launch holds requests (until its first frame), asked-for exchanges wait and go out
// on release in the order asked; one whose request object is gone or cancelled meanwhile never
// goes out, and a cached reply still answers at once.
TEST_F(TransportTest, HeldRequestsGoOutOnReleaseInTheirOrderUnlessTheirObjectIsGone)
{
    namespace network = foundation::net::network;
    server.route("POST", "/main/api/echo", [](const Request &r) { return Reply::envelope(r.data()); });
    // Releases the hold even when an ASSERT returns early, so later tests do not start held.
    struct HoldGuard {
        ~HoldGuard() { foundation::net::network::releaseRequests(); }
    } guard;

    network::holdRequests();
    auto first = makeRequest();
    first->addRequestWithUrlString("~/api/echo", {{"data", "first"}}, false, true, "first");
    auto gone = makeRequest();
    gone->addRequestWithUrlString("~/api/echo", {{"data", "gone"}}, false, true, "gone");
    auto cancelled = makeRequest();
    cancelled->addRequestWithUrlString("~/api/echo", {{"data", "cancelled"}}, false, true, "cancelled");
    auto second = makeRequest();
    second->addRequestWithUrlString("~/api/echo", {{"data", "second"}}, false, true, "second");
    // Both are dropped after being queued while held, so the release has to skip them.
    gone.reset();
    cancelled->cancelRequest();
    // 200 ms gives anything sent too early time to show up at the server.
    kwtest::spin(200);
    EXPECT_TRUE(server.requestsTo("/main/api/echo").isEmpty()) << "sent while held";
    EXPECT_EQ(target.outcomes(), 0);

    network::releaseRequests();
    ASSERT_TRUE(target.waitForOutcome(2));
    // A further wait after two outcomes gives any wrongly released request time to be recorded.
    kwtest::spin(200);
    const auto sent = server.requestsTo("/main/api/echo");
    ASSERT_EQ(sent.size(), 2);
    // Arrival order at the server follows the order the requests were asked for, with the two
    // dropped ones left out.
    EXPECT_EQ(bodyOf(sent[0]).value("data").toString(), "first");
    EXPECT_EQ(bodyOf(sent[1]).value("data").toString(), "second");
    ASSERT_EQ(target.successes.size(), 2u);
    EXPECT_EQ(target.successes[0].name(), "first");
    EXPECT_EQ(target.successes[1].name(), "second");

    // Released: the next one goes out at once.
    first->addRequestWithUrlString("~/api/echo", {{"data", "third"}}, false, true, "third");
    ASSERT_TRUE(target.waitForOutcome(3));
    // Three in all (first, second, third); gone and cancelled never reached the server.
    EXPECT_EQ(server.requestsTo("/main/api/echo").size(), 3);
}

TEST_F(TransportTest, TheApplicationEndingWithAnExchangeInFlightLeavesTheRequestObjectSound)
{
    // At the end of the event loop the network managers go first (with their replies), the
    // request objects later, with the screens that own them.
    server.route("POST", "/main/api/slow", [](const Request &) { return Reply::envelope().after(5000); });
    auto request = makeRequest();
    request->addRequestWithUrlString("~/api/slow", {}, false, true, "slow");
    ASSERT_TRUE(server.waitForRequest("/main/api/slow").has_value());
    EXPECT_EQ(request->pendingCount(), 1);
    // Ends the in-flight exchange from the application side; the request object's count falls to
    // zero and its target hears nothing.
    platform::Application::endNetworkExchanges();
    EXPECT_EQ(request->pendingCount(), 0);
    request.reset();  // cancels what it still holds: nothing
    EXPECT_EQ(target.outcomes(), 0);
}

TEST_F(TransportTest, BodyThatIsNotJsonGoesOutEmptyAndIsNeverCached)
{
    server.route("POST", "/main/api/x", [](const Request &) { return Reply::envelope(); });
    auto request = makeRequest();
    // A date value makes the map fail isValidJSONObject, as NaN does below; nulls and nested lists
    // and maps pass.
    const QVariantMap notJson{{"when", QDate(2024, 1, 2)}};
    EXPECT_FALSE(ApiRequest::isValidJSONObject(notJson));
    EXPECT_FALSE(ApiRequest::isValidJSONObject({{"n", qQNaN()}}));
    EXPECT_TRUE(ApiRequest::isValidJSONObject(
        {{"a", QVariantList{1, "b", QVariant(), QVariantMap{{"c", true}}}}}));
    request->addRequestWithUrlString("~/api/x", notJson, true, true, "x");
    ASSERT_TRUE(target.waitForOutcome());
    // The invalid body goes out empty, not partly encoded.
    EXPECT_TRUE(server.requestsTo("/main/api/x").at(0).body.isEmpty());
    EXPECT_TRUE(target.successes.at(0).postBody().isEmpty());
    // needCache without refresh would normally be answered inside the call, but no file was
    // written, so the count stays at 1 until the network answers.
    request->addRequestWithUrlString("~/api/x", notJson, true, false, "x");
    EXPECT_EQ(target.outcomes(), 1) << "never answered from a cache";
    ASSERT_TRUE(target.waitForOutcome(2));
}

TEST_F(TransportTest, CallbackFormReportsThroughItsCallbacks)
{
    // The "*" marker expands to the cms base address, whose requests the server receives under
    // /cms-api.
    server.route("POST", "/cms-api/rec", [](const Request &r) { return Reply::envelope(r.data()); });
    server.route("POST", "/cms-api/err", [](const Request &) { return Reply::html("<p>x</p>", 502); });
    QByteArray got;
    int status = 0;
    ApiError error;
    int failures = 0;
    {
        // The object may go away right after the call; the exchange still reports.
        ApiRequest request;
        request.addRequestWithUrlString(
            "*/rec", {{"data", "hello"}},
            [&](const ApiReply &op, const QByteArray &bytes) {
                got = bytes;
                status = op.responseStatusCode();
            },
            [&](const ApiReply &, const ApiError &e) {
                error = e;
                ++failures;
            });
    }
    // got is set by the success callback after the ApiRequest above has already been destroyed.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(QJsonDocument::fromJson(got).object().value("data").toString(), "hello");
    EXPECT_EQ(status, 200);
    // The callback form fills in the same envelope defaults, fromid included.
    EXPECT_EQ(bodyOf(server.requestsTo("/cms-api/rec").at(0)).value("fromid").toString(), "ios");

    ApiRequest request;
    got.clear();
    request.addRequestWithUrlString(
        "*/err", {}, [&](const ApiReply &, const QByteArray &bytes) { got = bytes; },
        [&](const ApiReply &, const ApiError &) { ++failures; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return !got.isEmpty(); }));
    // A 502 page reaches the success callback with its raw bytes, and failures stays at zero.
    EXPECT_EQ(got, "<p>x</p>");

    platform::Reachability::setForcedOffline(true);
    request.addRequestWithUrlString(
        "*/rec", {}, [&](const ApiReply &, const QByteArray &) { ADD_FAILURE(); },
        [&](const ApiReply &, const ApiError &e) {
            error = e;
            ++failures;
        });
    // Neither earlier exchange failed, so the offline failure is the first one counted and carries
    // -1009.
    ASSERT_TRUE(kwtest::waitUntil([&] { return failures == 1; }));
    EXPECT_EQ(error.code, -1009);
}

namespace {
// Qt may call the message handler from any thread, so appends to the log go through this mutex.
QMutex g_logMutex;
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &ctx, const QString &msg)
{
    // Keeps only the kw.net category; other messages are dropped, not passed on to the previous
    // handler.
    if (QByteArray(ctx.category) != "kw.net")
        return;
    QMutexLocker lock(&g_logMutex);
    g_log << msg;
}
}  // namespace

TEST_F(TransportTest, LogsShowRequestsAndRepliesWithSecretsMasked)
{
    server.route("POST", "/main/api/login", [](const Request &) {
        return Reply::envelope(QJsonObject{{"token", "REPLY-TOKEN-9"},
                                           {"chatPassword", "IM-PASS-9"},
                                           {"userId", "42"}});
    });
    ApiRequest::setTokenProvider([] { return QStringLiteral("SECRET-TOKEN-1"); });
    const kwtest::DebugLogsOn debugLogs;  // the request log is a debug line
    // The previous handler is put back before any assertion, so a failed ASSERT cannot leave
    // captureLog installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    auto request = makeRequest();
    request->addRequestWithUrlString(
        "~/api/login",
        {{"data", QVariantMap{{"password", "hunter2-hash"}, {"code", "123456"}, {"phone", "13800001111"}}}},
        false, true, "login");
    const bool done = target.waitForOutcome();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(done);

    const QString all = g_log.join("\n---\n");
    // The logged URL is the expanded one.
    EXPECT_TRUE(all.contains("REQUEST URL:" + server.serverUrl() + "/api/login")) << qPrintable(all);
    EXPECT_TRUE(all.contains("REQUEST JSON:"));
    EXPECT_TRUE(all.contains("RESPONSE JSON:"));
    EXPECT_TRUE(all.contains("*******1111")) << "a phone number shows its last four digits";
    EXPECT_FALSE(all.contains("13800001111"));
    EXPECT_TRUE(all.contains("42")) << "ordinary values stay visible";
    // Covers both directions: the provider's token and the password and code sent in data, and the
    // token and chatPassword in the reply.
    for (const char *secret : {"SECRET-TOKEN-1", "hunter2-hash", "123456", "REPLY-TOKEN-9", "IM-PASS-9"})
        EXPECT_FALSE(all.contains(secret)) << secret;
    // The sent body itself carries the real values.
    EXPECT_EQ(bodyOf(server.requestsTo("/main/api/login").at(0)).value("token").toString(),
              "SECRET-TOKEN-1");
}

// A plain TEST with no server, since the store only keeps objects.
TEST(TransportManager, KeepsRequestObjectsByKey)
{
    auto &manager = ApiRequestStore::shared();
    manager.reset();
    auto request = std::make_shared<ApiRequest>();
    manager.addRequest(request, "a");
    // A null request is not stored, so the count stays at one.
    manager.addRequest(nullptr, "b");
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(manager.requestForKey("a"), request);
    manager.removeRequestForKey("a");
    EXPECT_EQ(manager.count(), 0);
}

TEST_F(TransportTest, CallbackFormOfflineStopsTheCurrentQueueBeforeTheFailure)
{
    // A later call's slow exchange is in the object's current queue when an earlier call
    // learns that there is no connection: the slow one is cancelled, and before the earlier
    // one's failure is told.
    server.holdReplies("/cms-api/slow");
    ApiRequest request;
    QStringList order;
    platform::Reachability::setForcedOffline(true);
    request.addRequestWithUrlString(
        "*/first", {}, [&](const ApiReply &, const QByteArray &) { order << "first ok"; },
        [&](const ApiReply &, const ApiError &e) { order << QString("first %1").arg(e.code); });
    // Back online before the second call, so the slow exchange is really sent and sits unanswered
    // in the same object's queue.
    platform::Reachability::setForcedOffline(false);
    request.addRequestWithUrlString(
        "*/slow", {}, [&](const ApiReply &, const QByteArray &) { order << "slow ok"; },
        [&](const ApiReply &, const ApiError &e) { order << QString("slow %1").arg(e.code); });
    ASSERT_TRUE(kwtest::waitUntil([&] { return order.size() == 2; })) << order.join(", ").toStdString();
    EXPECT_EQ(order, (QStringList{"slow -999", "first -1009"}));
}
