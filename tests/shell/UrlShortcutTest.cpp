// Incoming URLs (payment results, outside sign-in answers, the companion client) and the
// home-screen shortcut items.
#include "RoutingTestSupport.h"

#include "devserver/handlers/Profile.h"

#include "platform/services/QQ.h"
#include "platform/services/WeChat.h"
#include "platform/services/Weibo.h"

using foundation::model::SessionManager;
using shell::MainTabController;

using namespace routingtest;

namespace {

// Every notification name the URL and shortcut paths are checked for. Each Posted recorder is
// given this list, and an empty expected list in a case means none of these went out.
const QStringList kResultNames = {"alipayCallback", "weiXinPayCallback", "postRequestNot",
                                  "SinaPostRequestNot", "resetPopDataNoty",
                                  "notifactionChangeView"};

}  // namespace

class UrlShortcutTest : public RoutingFixture
{
protected:
    // The app id is read from the running service, so the WeChat URL scheme follows the
    // configuration. The first test asserts it is non-empty before building URLs from it.
    QString weChat() const { return platform::WeChat::shared().appId(); }
};

TEST_F(UrlShortcutTest, PaymentAndSignInAnswersBecomeNotifications)
{
    ASSERT_FALSE(weChat().isEmpty());
    // The Weibo scheme is "wb" plus the app key, and the QQ scheme is "tencent" plus the app id.
    // These are the schemes the cases below expect the delegate to accept.
    const QString weibo = "wb" + platform::Weibo::shared().appKey();
    const QString qq = "tencent" + platform::QQ::shared().appId();

    struct Case {
        QString url;
        QString source;
        bool handled;
        QStringList posted;
    } cases[] = {
        {"kzteacher://safepay/?resultStatus=9000&memo=&result=ok", "com.alipay.iphoneclient",
         true, {"alipayCallback"}},
        {weChat() + "://pay/?errCode=-2", "com.tencent.xin", true, {"weiXinPayCallback"}},
        {weChat() + "://pay/?errCode=-1&errStr=%E6%94%AF%E4%BB%98%E5%A4%B1%E8%B4%A5&type=5",
         "com.tencent.xin", true, {"weiXinPayCallback"}},
        {weChat() + "://oauth?code=abc&state=s1", "com.tencent.xin", true, {"postRequestNot"}},
        {weibo + "://authorize?statusCode=0&uid=42&access_token=secret", "com.sina.weibo", true,
         {"SinaPostRequestNot"}},
        {qq + "://qzapp/mqzone/0", "com.tencent.mqq", true, {}},
        // Nobody's URL: not handled, nothing said.
        {"https://example.com/pay", "com.apple.mobilesafari", false, {}},
        {"kzteacher://unknown/thing", "", false, {}},
        // The companion client without a host goes down the chain like any other.
        {"kzteacher:logout", "com.quorvia", false, {}},
    };
    // Each case gets a fresh recorder, and the clock moves 1000 ms so that posts the delegate
    // delays also land before the names are compared.
    for (const Case &c : cases) {
        Posted posted(kResultNames);
        EXPECT_EQ(delegate->openURL(QUrl(c.url), c.source), c.handled) << qPrintable(c.url);
        clock->advance(1000);
        EXPECT_EQ(posted.names(), c.posted) << qPrintable(c.url);
    }

    // What each notification carries.
    Posted posted(kResultNames);
    // From here on, one recorder spans several calls, so each check reads the last entry.
    delegate->openURL(QUrl(cases[0].url), cases[0].source);
    ASSERT_EQ(posted.list.size(), 1);
    // Query items become string values in userInfo. An empty memo stays as a key with an empty
    // string.
    EXPECT_EQ(posted.list[0].userInfo,
              (QVariantMap{{"resultStatus", "9000"}, {"memo", ""}, {"result", "ok"}}));

    delegate->openURL(QUrl(cases[1].url), cases[1].source);
    EXPECT_EQ(posted.list.last().userInfo, (QVariantMap{{"errCode", "-2"}}));
    delegate->openURL(QUrl(cases[2].url), cases[2].source);
    EXPECT_EQ(posted.list.last().userInfo,
              (QVariantMap{{"errCode", "-1"}, {"errStr", "支付失败"}, {"type", "5"}}));

    delegate->openURL(QUrl(cases[3].url), cases[3].source);
    // The oauth answer is carried as a typed response object on the notification, not as userInfo.
    ASSERT_TRUE(posted.list.last().object.canConvert<platform::WeChatResponse>());
    const auto auth = posted.list.last().object.value<platform::WeChatResponse>();
    EXPECT_EQ(auth.kind, platform::WeChatResponse::Kind::Auth);
    EXPECT_EQ(auth.code, "abc");

    delegate->openURL(QUrl(cases[4].url), cases[4].source);
    const auto weiboAnswer = posted.list.last().object.value<platform::WeiboResponse>();
    EXPECT_EQ(weiboAnswer.kind, platform::WeiboResponse::Kind::Authorize);
    EXPECT_EQ(weiboAnswer.statusCode, 0);
    EXPECT_EQ(weiboAnswer.userID, "42");

    // The older entry knows no payment results of "safepay": the chain has no taker.
    const int before = int(posted.list.size());
    // handleOpenURL takes no source application. It refuses the safepay URL but accepts the WeChat
    // pay URL, adding exactly one notification.
    EXPECT_FALSE(delegate->handleOpenURL(QUrl(cases[0].url)));
    EXPECT_TRUE(delegate->handleOpenURL(QUrl(cases[1].url)));
    EXPECT_EQ(posted.list.size(), before + 1);
    EXPECT_EQ(posted.list.last().name, "weiXinPayCallback");
}

TEST_F(UrlShortcutTest, CompanionClientSignsTheTeacherOutHalfASecondLater)
{
    // The companion client only signs out a session that exists. The last part of this test shows
    // that, when signed out, the same URL is handled with no effect.
    signIn();
    Posted posted(kResultNames);
    // A host is all it takes, even "safepay": no payment result is read from it.
    EXPECT_TRUE(delegate->openURL(QUrl("kzteacher://safepay/?resultStatus=9000"), "com.quorvia"));
    // At 499 ms nothing has happened yet. The sign-out and its two notifications come at exactly
    // 500 ms.
    clock->advance(499);
    EXPECT_TRUE(signedIn());
    EXPECT_TRUE(posted.list.isEmpty());
    clock->advance(1);
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(posted.names(), (QStringList{"resetPopDataNoty", "notifactionChangeView"}));
    // The change-view notification carries "2", the same tab index the shortcut cases call the me
    // tab.
    EXPECT_EQ(posted.list.last().object.toString(), "2");
    EXPECT_EQ(mainTabs()->selectedIndex(), MainTabController::MeTab);

    // Signed out: handled, and nothing happens.
    Posted later(kResultNames);
    // Even a plain logout host is reported as handled when no one is signed in.
    EXPECT_TRUE(delegate->openURL(QUrl("kzteacher://logout"), "com.quorvia"));
    clock->advance(1000);
    EXPECT_TRUE(later.list.isEmpty());
}

TEST_F(UrlShortcutTest, ShortcutItemsOpenTheirScreenOrTabBySignInAndStatus)
{
    // Each class that a case can push is set up by name before the loop.
    for (const char *name : {"KWLoginViewController", "MyStudentsViewController",
                             "KWMyWalletViewController"})
        ensureScreen(name);
    // Outcomes starting with "tab " give the index the notification must carry; mid(4) extracts
    // the number.
    const QString me = "tab 2", courses = "tab 1";
    struct Case {
        const char *state;
        QString item;
        QString outcome;  // the class pushed, or the tab chosen
    } cases[] = {
        {"signed out", "com.quorvia.findteacher", "KWLoginViewController"},
        {"signed out", "com.quorvia.myorder", "KWLoginViewController"},
        {"signed out", "com.quorvia.mycourses", "KWLoginViewController"},
        {"status 1", "com.quorvia.findteacher", "MyStudentsViewController"},
        {"status 1", "com.quorvia.myorder", "KWMyWalletViewController"},
        {"status 1", "com.quorvia.mycourses", courses},
        {"status 2", "com.quorvia.findteacher", me},
        {"status 2", "com.quorvia.myorder", me},
        {"status 2", "com.quorvia.mycourses", courses},
        {"status 1", "com.quorvia.unknown", ""},
    };
    for (const Case &c : cases) {
        const QString what = QString("%1, %2").arg(c.state, c.item);
        // The state string picks the setup: signed out logs off, while "status 1" and "status 2"
        // sign in with the status taken from the final character.
        if (QString(c.state) == "signed out") {
            SessionManager::shared().logOffCompleted();
        } else {
            const int status = QString(c.state).endsWith('1') ? 1 : 2;
            signIn(status);
            // The marketplace says the same: the me tab, once shown, stores what it says.
            devserver::setProfileFields(server, "7", {{"status", status}});
        }
        // Each case starts from the main view, and the stack depth and selected tab are recorded
        // before the shortcut runs.
        delegate->goToMainView();
        QCoreApplication::processEvents();
        ASSERT_NE(nav(), nullptr) << qPrintable(what);
        const int depth = nav()->count();
        const int tabBefore = mainTabs()->selectedIndex();
        Posted posted({"notifactionChangeView"});

        delegate->performActionForShortcutItem(c.item);
        QCoreApplication::processEvents();
        // There are three kinds of outcome: a tab change with no push, a single push of the named
        // screen, or nothing at all for an unknown item.
        if (c.outcome.startsWith("tab ")) {
            ASSERT_EQ(posted.list.size(), 1) << qPrintable(what);
            EXPECT_EQ("tab " + posted.list[0].object.toString(), c.outcome) << qPrintable(what);
            EXPECT_EQ(mainTabs()->selectedIndex(), c.outcome.mid(4).toInt()) << qPrintable(what);
            EXPECT_EQ(nav()->count(), depth) << qPrintable(what);
        } else if (!c.outcome.isEmpty()) {
            EXPECT_TRUE(posted.list.isEmpty()) << qPrintable(what);
            EXPECT_EQ(nav()->count(), depth + 1) << qPrintable(what);
            EXPECT_EQ(topScreen(), c.outcome) << qPrintable(what);
            EXPECT_TRUE(nav()->viewControllers().last()->hidesBottomBarWhenPushed());
            EXPECT_TRUE(mainTabs()->isCustomTabBarHidden()) << qPrintable(what);
        } else {
            EXPECT_TRUE(posted.list.isEmpty());
            EXPECT_EQ(nav()->count(), depth);
            EXPECT_EQ(mainTabs()->selectedIndex(), tabBefore);
        }
    }
}

TEST_F(UrlShortcutTest, ShortcutGoesBackOneScreenFirstAndHidesTheBarASecondLater)
{
    ensureScreen("MyStudentsViewController");
    signIn(1);
    delegate->goToMainView();
    QCoreApplication::processEvents();
    ASSERT_NE(nav(), nullptr);
    auto *stack = nav();
    auto *root = stack->viewControllers().first();
    // The bar is hidden first so that the later steps can show it again and watch when it is
    // hidden.
    mainTabs()->isHiddenCustomTabBarByBoolean(true);
    stack->pushViewController(new StandInScreen("CourseCardDetail"), false);
    ASSERT_EQ(stack->count(), 2);

    // The detail screen goes, the students list comes onto the same stack.
    delegate->performActionForShortcutItem("com.quorvia.findteacher");
    QCoreApplication::processEvents();
    // The count stays at 2 because the detail screen was popped and the students list pushed in
    // its place above the same root.
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->viewControllers().first(), root);
    EXPECT_EQ(topScreen(), "MyStudentsViewController");

    // Courses: the screen on top goes, and a second later the bar is hidden.
    stack->pushViewController(new StandInScreen("CourseCardDetail"), false);
    delegate->performActionForShortcutItem("com.quorvia.mycourses");
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->count(), 2);
    EXPECT_EQ(mainTabs()->selectedIndex(), MainTabController::CoursesTab);
    mainTabs()->isHiddenCustomTabBarByBoolean(false);
    // At 999 ms the bar, shown again just before, is still visible. The delayed hiding fires at
    // exactly 1000 ms.
    clock->advance(999);
    EXPECT_FALSE(mainTabs()->isCustomTabBarHidden());
    clock->advance(1);
    EXPECT_TRUE(mainTabs()->isCustomTabBarHidden());

    // Only the tab's root on the stack: nothing is popped and no delayed hiding follows.
    stack->popToRootViewController(false);
    mainTabs()->isHiddenCustomTabBarByBoolean(false);
    delegate->performActionForShortcutItem("com.quorvia.mycourses");
    clock->advance(2000);
    EXPECT_EQ(stack->count(), 1);
    EXPECT_FALSE(mainTabs()->isCustomTabBarHidden());
}

TEST_F(UrlShortcutTest, AnIncomingUrlIsLoggedWithItsSecretsMasked)
{
    // Collects log output while it is in scope, so the checks below see only what these two calls
    // log.
    kwtest::LogCapture log;
    delegate->openURL(QUrl("kzteacher://login?token=abc123secret&from=web"), "com.apple.mobilesafari");
    delegate->openURL(QUrl(weChat() + "://oauth?code=c0de&access_token=abc123secret"), "");
    EXPECT_TRUE(log.contains("incoming URL")) << log.joined().toStdString();
    // Only the token's value is masked; the other query item is kept as it was.
    EXPECT_TRUE(log.contains("token=***&from=web")) << log.joined().toStdString();
    EXPECT_FALSE(log.contains("abc123secret")) << log.joined().toStdString();
    // The OAuth code is masked as well, not just token values.
    EXPECT_FALSE(log.contains("c0de")) << log.joined().toStdString();
}
