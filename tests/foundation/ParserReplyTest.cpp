// The reply parser on replies that really came over loopback HTTP.
#include "TransportFixture.h"

#include "foundation/net/Api.h"
#include "foundation/net/ReplyParser.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

#include <QFileInfo>
#include <QJsonDocument>

using foundation::net::ApiRequest;

using devserver::Reply;
using devserver::Request;

namespace {

// The outcome of one parseReply call: which of the two callbacks ran and what it was given.
struct Parsed {
    bool succeeded = false;
    bool failed = false;
    QVariantList data;
    QString msg;
    // True when the reply was not acted on at all: a name mismatch, a body that is not an
    // envelope, or a request that did not succeed.
    bool neither() const { return !succeeded && !failed; }
};

class ParserTest : public TransportTest
{
protected:
    // Serves `body` once and parses the finished request under `expectedName`.
    Parsed roundTrip(const QByteArray &body, const QString &expectedName = "req",
                     int status = 200)
    {
        // The path is routed again on each call, and the looped tests rely on the newest body
        // being the one served.
        server.route("POST", "/main/api/parse", [body, status](const Request &) {
            return Reply::text(body, "application/json", status);
        });
        // A fresh target for each round trip, so successes from earlier cases never pile up in it.
        RecordingTarget local;
        ApiRequest request(&local, &RecordingTarget::succeeded, &RecordingTarget::failed);
        // The request is named "req"; parseReply below acts only when expectedName matches that
        // name.
        request.addRequestWithUrlString("~/api/parse", {}, false, true, "req");
        EXPECT_TRUE(local.waitForOutcome());
        Parsed p;
        // When the request did not end in a success, both flags stay false.
        if (local.successes.empty())
            return p;
        foundation::net::parseReply(
            local.successes[0], expectedName,
            [&](const QVariantList &data) {
                p.succeeded = true;
                p.data = data;
            },
            [&](const QString &msg) {
                p.failed = true;
                p.msg = msg;
            });
        return p;
    }
};

// The longest time text that is kept; the "a long text" case goes one character past it.
constexpr int kLongestReplyTime = int(foundation::net::kMaxServerTimeLength);

// Compact JSON of the parsed data, so the expected arrays compare as plain text.
QByteArray json(const QVariant &v)
{
    return QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact);
}

}  // namespace

TEST_F(ParserTest, DataBecomesAnArrayByItsKind)
{
    // Code 2001 succeeds whether it comes as a number, as text or as 2001.0. A list stays as it
    // is; an empty object or a missing data gives []; any other object or scalar becomes a list of
    // one; and null becomes one empty text.
    const struct {
        const char *reply;
        const char *expectedData;  // the data array as compact JSON
    } cases[] = {
        {R"({"code":2001,"data":[{"id":1},{"id":2}]})", R"([{"id":1},{"id":2}])"},
        {R"({"code":2001,"data":{}})", "[]"},
        {R"({"code":2001,"data":[]})", "[]"},
        {R"({"code":2001})", "[]"},
        {R"({"code":2001,"data":{"k":"v"}})", R"([{"k":"v"}])"},
        {R"({"code":2001,"data":"text"})", R"(["text"])"},
        {R"({"code":2001,"data":""})", R"([""])"},
        {R"({"code":2001,"data":12.5})", "[12.5]"},
        {R"({"code":2001,"data":null})", R"([""])"},
        {R"({"code":2001,"data": null})", R"([""])"},
        // Nulls turn into "" at any depth; text that contains ":null" is left alone.
        {R"({"code":2001,"data":{"a":null,"b":[null,{"c" : null}]}})",
         R"([{"a":"","b":["",{"c":""}]}])"},
        {R"({"code":2001,"msg":"x\":null","data":"ends with:null"})", R"(["ends with:null"])"},
        {R"({"code":2001,"msg":"失败","data":[1]})", "[1]"},
        {R"({"code":"2001","data":[1]})", "[1]"},
        {R"({"code":2001.0,"data":[1]})", "[1]"},
    };
    for (const auto &c : cases) {
        const Parsed p = roundTrip(c.reply);
        EXPECT_TRUE(p.succeeded) << c.reply;
        EXPECT_EQ(json(p.data), QByteArray(c.expectedData)) << c.reply;
    }
}

TEST_F(ParserTest, OtherCodesFailWithTheMessage)
{
    // Any other code, including a missing, null or 20010 code, calls the failure callback. A
    // missing msg arrives as a null QString, while a null msg arrives as an empty one.
    const struct {
        const char *reply;
        const char *msg;  // nullptr: a null text (no "msg" in the reply)
    } cases[] = {
        {R"({"code":5001,"msg":"订单已被抢"})", "订单已被抢"},
        {R"({"code":3000,"msg":"x","data":[1]})", "x"},
        {R"({"msg":"没有code"})", "没有code"},
        {R"({"code":5001,"msg":null})", ""},
        {R"({"code":5001})", nullptr},
        {R"({"code":null,"msg":"m"})", "m"},
        {R"({"code":20010,"msg":"m"})", "m"},
    };
    for (const auto &c : cases) {
        const Parsed p = roundTrip(c.reply);
        EXPECT_TRUE(p.failed) << c.reply;
        EXPECT_EQ(p.msg.isNull(), c.msg == nullptr) << c.reply;
        if (c.msg) {
            EXPECT_EQ(p.msg, QString::fromUtf8(c.msg)) << c.reply;
        }
    }
}

TEST_F(ParserTest, RepliesThatAreNotEnvelopesCallNothing)
{
    // The bodies are empty, HTML, cut short, or valid JSON that is not an object; each is served
    // with status 502, and none calls either callback.
    for (const char *reply : {"", "<html><body>502 Bad Gateway</body></html>", "{\"code\":2001",
                              "[1,2]", "\"text\"", "2001"}) {
        const Parsed p = roundTrip(reply, "req", 502);
        EXPECT_TRUE(p.neither()) << reply;
    }
}

TEST_F(ParserTest, OnlyTheMatchingNameActs)
{
    auto &defaults = platform::UserDefaults::standard();
    // The value comes first and the key second, as the stringForKey check below shows.
    defaults.setObject(QStringLiteral("kept"), "currentTime");
    // The parser is asked for "other" while the request was named "req", so nothing runs and
    // currentTime keeps its marker.
    Parsed p = roundTrip(R"({"code":2001,"data":[1]})", "other");
    EXPECT_TRUE(p.neither());
    EXPECT_EQ(defaults.stringForKey("currentTime"), "kept") << "not even the time is stored";

    // A request sent without a name matches no name.
    RecordingTarget local;
    ApiRequest request(&local, &RecordingTarget::succeeded, &RecordingTarget::failed);
    // The same route without a name argument.
    request.addRequestWithUrlString("~/api/parse", {}, false, true);
    ASSERT_TRUE(local.waitForOutcome());
    bool called = false;
    // An empty expected name does not match a request sent without a name.
    foundation::net::parseReply(
        local.successes[0], QString(), [&](const QVariantList &) { called = true; },
        [&](const QString &) { called = true; });
    EXPECT_FALSE(called);
    // The form without a name parses whatever it gets.
    foundation::net::parseReply(local.successes[0], [&](const QVariantList &) { called = true; },
                                {});
    EXPECT_TRUE(called);
}

TEST_F(ParserTest, ReplyTimeIsKeptAsCurrentTime)
{
    auto &defaults = platform::UserDefaults::standard();
    roundTrip(R"({"code":2001,"time":1700000000123,"data":[]})");
    // A numeric time is stored as an integer, and valueText prints it without an exponent.
    EXPECT_EQ(defaults.integerForKey("currentTime"), 1700000000123LL);
    EXPECT_EQ(platform::valueText(defaults.objectForKey("currentTime")), "1700000000123");
    // A failure reply removes currentTime rather than leaving the previous value.
    roundTrip(R"({"code":5001,"msg":"m"})");
    EXPECT_FALSE(defaults.contains("currentTime"));
    // A null time is stored as an empty text.
    roundTrip(R"({"code":2001,"time":null})");
    EXPECT_EQ(defaults.stringForKey("currentTime"), "");
}

// A reply's "time" goes into the user-defaults file, which every launch reads and every change
// rewrites: only a time as the marketplace writes one is kept, on every road a reply takes (the
// named parser, a large reply parsed off the main thread, and a screen's call).
TEST_F(ParserTest, OnlyATimeOfTheExpectedKindAndSizeIsKept)
{
    auto &defaults = platform::UserDefaults::standard();
    // 2 MiB of digits, big enough that its reply is parsed on the worker thread.
    const QByteArray huge(2 * 1024 * 1024, '7');  // large enough for the worker thread
    const struct {
        const char *what;
        QByteArray time;
        // The expected stored value; invalid means the key is absent afterwards.
        QVariant kept;  // invalid: nothing is kept
    } cases[] = {
        {"milliseconds", "1700000000123", 1700000000123LL},
        {"seconds with a fraction", "1700000000.5", 1700000000.5},
        {"a text of digits", "\"1700000000123\"", QStringLiteral("1700000000123")},
        {"null", "null", QStringLiteral("")},
        {"a long text", "\"" + QByteArray(kLongestReplyTime + 1, '1') + "\"", {}},
        {"a text of megabytes", "\"" + huge + "\"", {}},
        {"a list", "[1,2,3]", {}},
        {"an object", "{\"n\":20}", {}},
        {"true", "true", {}},
    };
    // The three ways a reply reaches the parser: parseReply by name, parseReplyOffMainThread, and
    // a post with a callback.
    enum Road { Named, OffMainThread, Call };
    for (const auto &c : cases) {
        for (Road road : {Named, OffMainThread, Call}) {
            SCOPED_TRACE(std::string(c.what) + " road " + std::to_string(int(road)));
            // Seeded before every road; an invalid expectation then shows that a rejected time
            // also clears the earlier value.
            defaults.setObject(QStringLiteral("before"), "currentTime");
            // Padded past the off-main-thread bound on that road, whatever the time's size.
            QByteArray body = R"({"code":2001,"data":[],"time":)" + c.time;
            if (road == OffMainThread)
                body += R"(,"pad":")" + QByteArray(foundation::net::kLargeReplyBytes, 'p') + '"';
            body += '}';
            server.route("POST", "/main/api/parse", [body](const Request &) {
                return Reply::text(body, "application/json");
            });
            bool answered = false;
            // Uses the fixture's target, which is why its successes are cleared after each use.
            std::unique_ptr<ApiRequest> request = makeRequest();
            foundation::net::ApiCall call;
            if (road == Call) {
                call = foundation::net::post("~/api/parse", {},
                                             [&](const foundation::net::ApiResult &) { answered = true; });
            } else {
                request->addRequestWithUrlString("~/api/parse", {}, false, true, "req");
                ASSERT_TRUE(target.waitForOutcome());
                ASSERT_EQ(target.successes.size(), 1u);
                const auto done = [&](const auto &) { answered = true; };
                if (road == Named)
                    foundation::net::parseReply(target.successes[0], "req", done, done);
                else
                    foundation::net::parseReplyOffMainThread(target.successes[0], "req", &target,
                                                             done, done);
                // Cleared so the next iteration's check for exactly one success holds.
                target.successes.clear();
            }
            // The off-main-thread road answers later, so the check waits for a callback on every
            // road.
            ASSERT_TRUE(kwtest::waitUntil([&] { return answered; }));
            EXPECT_EQ(defaults.objectForKey("currentTime"), c.kept);
        }
    }
    // The file stays the size of what it holds.
    ASSERT_TRUE(defaults.flush());
    EXPECT_LT(QFileInfo(defaults.filePath()).size(), 64 * 1024);
}

TEST(ParserNumberText, NumbersPrintAsThePlatformDescribesThem)
{
    const struct {
        double v;
        const char *text;
    } cases[] = {{2001, "2001"},         {12.5, "12.5"},          {1234567.89, "1234567.89"},
                 {-3, "-3"},             {0, "0"},                {0.1, "0.1"},
                 {1e-05, "1e-05"},       {1700000000123.0, "1700000000123"},
                 {9007199254740992.0, "9007199254740992"},      {1e20, "1e+20"}};
    for (const auto &c : cases)
        EXPECT_EQ(platform::numberText(c.v), QString(c.text)) << c.text;
    // true prints as "1", a null JSON value as empty text, and a map as compact JSON.
    EXPECT_EQ(platform::valueText(QJsonValue(true)), "1");
    EXPECT_EQ(platform::valueText(QJsonValue()), "");
    EXPECT_EQ(platform::valueText(QVariant(qlonglong(42))), "42");
    EXPECT_EQ(platform::valueText(QVariant(QVariantMap{{"a", 1}})), R"({"a":1})");
}
