// The teacher's session across what the servers do to it: a sign-out the server no longer
// knows about, a sign-in that expires during use.
#include "JourneyFixture.h"

#include "account/SignInScreen.h"
#include "mine/MeTabScreen.h"
#include "mine/MenuRow.h"
#include "mine/SettingsScreen.h"
#include "platform/ui/Alert.h"

#include <QPushButton>

using namespace journey;

using account::SignInScreen;
using devserver::DevServer;
using foundation::model::SessionManager;

namespace {

QString sessionToken() { return SessionManager::shared().userInfoValueForKey("token"); }

}  // namespace

TEST_F(Journey, ASignOutTheServerNoLongerKnowsStillEndsTheSessionHere)
{
    noPendingOrders();
    launchSignedIn();
    // The server has forgotten the session when the teacher signs out (it answers so, as the
    // marketplace does for a token it no longer knows).
    server.route("POST", DevServer::path('~', "/ubus/services/signOut"), [](const devserver::Request &) {
        return devserver::Reply::json(QJsonObject{{"status", "error"}, {"Error_msg", "用户未登录"}});
    });

    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    auto *me = topAs<mine::MeTabScreen>();
    ASSERT_TRUE(me);
    click(me->menuRow(mine::MeTabScreen::Settings));
    settle();
    auto *settings = topAs<mine::SettingsScreen>();
    ASSERT_TRUE(settings);
    click(settings->signOutButton());
    platform::AlertController *sheet = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        const auto alerts = platform::AlertController::visibleAlerts(window());
        sheet = alerts.isEmpty() ? nullptr : alerts.last();
        return sheet != nullptr;
    }));
    EXPECT_EQ(sheet->title(), "确认要注销吗？");
    click(sheet->button(QStringLiteral("注销")));

    // The server answers "用户未登录"; the session ends here all the same.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !defaults().boolForKey("isLogin"); }, 10000));
    EXPECT_TRUE(server.waitForRequest(DevServer::path('~', "/ubus/services/signOut"), 100).has_value());
    EXPECT_TRUE(sessionToken().isEmpty());
    EXPECT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
    EXPECT_FALSE(showsMessage("用户未登录"));
    settle();
    EXPECT_TRUE(topAs<mine::MeTabScreen>()) << "back on the root of the tab";

    // The sign-in screen is reachable again, and signing in works.
    ASSERT_TRUE(openSignIn());
    signInOnScreen(kDemoPassword);
    EXPECT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }, 10000));
}

TEST_F(Journey, ASignInThatExpiresDuringUseSignsOutAndOffersTheSignInScreen)
{
    noPendingOrders();
    launchSignedIn();
    devserver::revokeToken(server, sessionToken());

    // The me tab asks for the teacher's account: "登录已失效，请重新登录" (3000).
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    platform::AlertController *alert = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        for (auto *a : platform::AlertController::visibleAlerts(window()))
            if (a->message() == "登录已失效，请重新登录")
                alert = a;
        return alert != nullptr;
    }, 10000));
    EXPECT_FALSE(defaults().boolForKey("isLogin"));
    EXPECT_TRUE(sessionToken().isEmpty());
    EXPECT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
    // One alert, however many replies said so.
    clock->advance(100);
    settle();
    EXPECT_EQ(platform::AlertController::visibleAlerts(window()).size(), 1);

    click(alert->button(QStringLiteral("确定")));
    clock->advance(500);
    settle();
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();
        return topAs<SignInScreen>() != nullptr;
    }));
    signInOnScreen(kDemoPassword);
    EXPECT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }, 10000));
}
