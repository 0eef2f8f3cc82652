// The web pages' bridge grammar and address filling, as tables.
#include "MineFixture.h"

#include "mine/web/Bridge.h"

using namespace mine::web;
using Kind = BridgeAction::Kind;

namespace {

QString b64(const QString &text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

QString kindName(Kind k)
{
    switch (k) {
    case Kind::None: return "none";
    case Kind::Close: return "close";
    case Kind::Share: return "share";
    case Kind::ShareOne: return "shareOne";
    case Kind::Login: return "login";
    case Kind::CheckPurse: return "checkPurse";
    }
    return {};
}

}  // namespace

TEST(BridgeTest, CommandsOfEachPage)
{
    struct Row {
        const char *address;
        const char *web, *teacher, *recommendation;  // what each page does
    };
    const Row rows[] = {
        {"kz:close", "close", "close", "close"},
        {"kz:close:", "none", "none", "none"},            // three parts: no close
        {"kz:login", "none", "none", "none"},             // two parts: nothing
        {"kz:login:", "login", "login", "none"},
        {"kz:checkPurse:", "checkPurse", "none", "none"},
        {"kz:share:a=1&b=2", "none", "none", "none"},     // two values
        {"kz:share:a=1&b=2&c=3", "share", "share", "share"},
        {"kz:shareOne:a=1&b=2&c=3", "shareOne", "none", "none"},
        {"kz:Share:a=1&b=2&c=3", "none", "none", "none"}, // case matters
        {"kz", "none", "none", "none"},
        {"http://127.0.0.1:8080/page", "none", "none", "none"},  // a port makes three parts
        {"kzz:close", "none", "none", "none"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.address);
        EXPECT_EQ(kindName(bridgeAction(r.address, BridgeCommands::WebPage).kind), r.web);
        EXPECT_EQ(kindName(bridgeAction(r.address, BridgeCommands::TeacherPage).kind), r.teacher);
        EXPECT_EQ(kindName(bridgeAction(r.address, BridgeCommands::RecommendationPage).kind),
                  r.recommendation);
    }
}

TEST(BridgeTest, ValuesAreReadByPositionAfterTheLastColon)
{
    // The in-app page: title, link, id, callback.
    const QString link = "http://127.0.0.1/a?x=1";
    BridgeAction a = bridgeAction("kz:share:t=%E7%9F%A5%E5%B1%BF=x&u=" + b64(link) + "&i=9&c=" + b64("https://cb.example/r"),
                                  BridgeCommands::WebPage);
    EXPECT_EQ(a.title, "知屿=x");  // everything after the first "="
    ASSERT_TRUE(a.link.has_value());
    EXPECT_EQ(*a.link, link);
    EXPECT_EQ(a.id.value_or("-"), "9");
    EXPECT_EQ(a.callback.value_or("-"), "https://cb.example/r");

    // A ":" inside the values: the values start after it.
    a = bridgeAction("kz:share:ignored=1&x=2:t=B&u=" + b64("http://z") + "&i=1", BridgeCommands::WebPage);
    EXPECT_EQ(a.title, "B");
    EXPECT_EQ(a.link.value_or("-"), "http://z");

    // Values without "=" keep the earlier link and callback (none here).
    a = bridgeAction("kz:share:title&link&id", BridgeCommands::WebPage);
    EXPECT_EQ(a.kind, Kind::Share);
    EXPECT_EQ(a.title, "");
    EXPECT_FALSE(a.link.has_value());
    EXPECT_FALSE(a.id.has_value());
    EXPECT_FALSE(a.callback.has_value());

    // Base64 that ends in "=" signs decodes whole; "shareOne" takes its link from the last value.
    const QString padded = "http://ab";  // "aHR0cDovL2Fi" has no padding; "http://abc" has one
    a = bridgeAction("kz:shareOne:t=x&u=" + b64("http://two") + "&z=1&l=" + b64(padded + "c"),
                     BridgeCommands::WebPage);
    EXPECT_TRUE(b64(padded + "c").endsWith('='));
    EXPECT_EQ(a.kind, Kind::ShareOne);
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.link.value_or("-"), "http://abc");
    a = bridgeAction("kz:shareOne:t=x", BridgeCommands::WebPage);
    EXPECT_EQ(a.kind, Kind::ShareOne);
    EXPECT_FALSE(a.complete);

    // The home and recommendation pages: title, text, link, id, callback, picture.
    a = bridgeAction("kz:share:t=%E6%A0%87%E9%A2%98&s=%E6%96%87%E5%AD%97&u=" + b64("http://l") + "&i=4&c=" +
                         b64("http://cb") + "&p=" + b64("http://img/p.png"),
                     BridgeCommands::TeacherPage);
    EXPECT_EQ(a.title, "标题");
    EXPECT_EQ(a.text, "文字");
    EXPECT_EQ(a.link.value_or("-"), "http://l");
    EXPECT_EQ(a.id.value_or("-"), "4");
    EXPECT_EQ(a.callback.value_or("-"), "http://cb");
    EXPECT_EQ(a.image, "http://img/p.png");
    a = bridgeAction("kz:share:t=a&s=b&u=" + b64("http://l"), BridgeCommands::RecommendationPage);
    EXPECT_EQ(a.kind, Kind::Share);
    EXPECT_FALSE(a.callback.has_value());
    EXPECT_EQ(a.image, "");
}

TEST(BridgeTest, UndecodableAndUnsafeValues)
{
    // Not UTF-8: no title, an empty link.
    BridgeAction a = bridgeAction("kz:share:t=%FF%FE&u=" + QString::fromLatin1(QByteArray("\xff\xfe").toBase64()) + "&i=1",
                                  BridgeCommands::WebPage);
    EXPECT_EQ(a.title, "");
    ASSERT_TRUE(a.link.has_value());
    EXPECT_EQ(*a.link, "");
    // Callback and picture addresses are used only when they are web addresses.
    a = bridgeAction("kz:share:t=a&s=b&u=" + b64("http://l") + "&i=1&c=" + b64("file:///etc/passwd") + "&p=" +
                         b64("javascript:alert(1)"),
                     BridgeCommands::TeacherPage);
    EXPECT_EQ(a.callback.value_or("-"), "");
    EXPECT_EQ(a.image, "");
}

TEST(BridgeTest, TemplateParametersArePercentEncoded)
{
    TemplateValues v;
    v.clientVersion = "2.1";
    v.token = "a b&c";
    v.city = "110105";
    v.longitude = "";
    v.latitude = "39.9";
    v.yid = "dev";
    v.osVersion = "12";
    EXPECT_EQ(fillTemplate("p?v=#client_version#&t=#token#&c=#city#&lon=#longitude#&lat=#latitude#"
                           "&y=#yid#&os=#os#&osv=#os_version#&k=#unknown#",
                           v),
              "p?v=2.1&t=a%20b%26c&c=110105&lon=&lat=39.9&y=dev&os=ios&osv=12&k=#unknown#");
}

TEST_F(MineTest, AddressesGetTheTokenOnlyOnTheMarketplacesPages)
{
    signInLocally();
    platform::UserDefaults::standard().setObject("116.300000", "mylon");
    // Every "@" becomes the page base.
    EXPECT_EQ(finishAddress("@do/a?t=#token#&lon=#longitude#&lat=#latitude#&x=@"),
              server.wapUrl() + "do/a?t=" + token + "&lon=116.300000&lat=&x=" + server.wapUrl());
    // Another host loads without the token.
    EXPECT_EQ(finishAddress("http://elsewhere.example/p?t=#token#&c=#city#"),
              "http://elsewhere.example/p?t=&c=110105");
    EXPECT_TRUE(isMarketplaceAddress(QUrl(server.wapUrl() + "/x")));
    EXPECT_FALSE(isMarketplaceAddress(QUrl(QString(server.wapUrl()).replace("127.0.0.1", "localhost"))));
    EXPECT_FALSE(isMarketplaceAddress(QUrl("file:///tmp/x")));

    // Signed out: no token, no city; the page still loads its address.
    foundation::model::SessionManager::shared().clearLoginInfo();
    EXPECT_EQ(finishAddress("@p?t=#token#&c=#city#"), server.wapUrl() + "p?t=&c=");
}
