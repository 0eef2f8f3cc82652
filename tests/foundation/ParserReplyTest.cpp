// The reply parser on replies that really came over loopback HTTP.
#include "TransportFixture.h"

#include "foundation/net/ReplyParser.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

#include <QJsonDocument>

using foundation::net::ApiRequest;

using devserver::Reply;
using devserver::Request;

namespace {

struct Parsed {
    bool succeeded = false;
    bool failed = false;
    QVariantList data;
    QString msg;
    bool neither() const { return !succeeded && !failed; }
};

class ParserTest : public TransportTest
{
protected:
    // Serves `body` once and parses the finished request under `expectedName`.
    Parsed roundTrip(const QByteArray &body, const QString &expectedName = "req",
                     int status = 200)
    {
        server.route("POST", "/main/api/parse", [body, status](const Request &) {
            return Reply::text(body, "application/json", status);
        });
        RecordingTarget local;
        ApiRequest request(&local, &RecordingTarget::succeeded, &RecordingTarget::failed);
        request.addRequestWithUrlString("~/api/parse", {}, false, true, "req");
        EXPECT_TRUE(local.waitForOutcome());
        Parsed p;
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

QByteArray json(const QVariant &v)
{
    return QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact);
}

}  // namespace

TEST_F(ParserTest, DataBecomesAnArrayByItsKind)
{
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
    for (const char *reply : {"", "<html><body>502 Bad Gateway</body></html>", "{\"code\":2001",
                              "[1,2]", "\"text\"", "2001"}) {
        const Parsed p = roundTrip(reply, "req", 502);
        EXPECT_TRUE(p.neither()) << reply;
    }
}

TEST_F(ParserTest, OnlyTheMatchingNameActs)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(QStringLiteral("kept"), "currentTime");
    Parsed p = roundTrip(R"({"code":2001,"data":[1]})", "other");
    EXPECT_TRUE(p.neither());
    EXPECT_EQ(defaults.stringForKey("currentTime"), "kept") << "not even the time is stored";

    // A request sent without a name matches no name.
    RecordingTarget local;
    ApiRequest request(&local, &RecordingTarget::succeeded, &RecordingTarget::failed);
    request.addRequestWithUrlString("~/api/parse", {}, false, true);
    ASSERT_TRUE(local.waitForOutcome());
    bool called = false;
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
    EXPECT_EQ(defaults.integerForKey("currentTime"), 1700000000123LL);
    EXPECT_EQ(platform::valueText(defaults.objectForKey("currentTime")), "1700000000123");
    roundTrip(R"({"code":5001,"msg":"m"})");
    EXPECT_FALSE(defaults.contains("currentTime"));
    roundTrip(R"({"code":2001,"time":null})");
    EXPECT_EQ(defaults.stringForKey("currentTime"), "");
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
    EXPECT_EQ(platform::valueText(QJsonValue(true)), "1");
    EXPECT_EQ(platform::valueText(QJsonValue()), "");
    EXPECT_EQ(platform::valueText(QVariant(qlonglong(42))), "42");
    EXPECT_EQ(platform::valueText(QVariant(QVariantMap{{"a", 1}})), R"({"a":1})");
}
