// The me tab and the web pages in the whole client, as a teacher goes through them: the client
// launches against the stand-in and everything is reached by tapping what the screens show.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Profile.h"
#include "devserver/handlers/Wallet.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include "account/SignInScreen.h"
#include "foundation/model/UiState.h"
#include "mine/CertificationRow.h"
#include "mine/CountersRow.h"
#include "mine/MeTabScreen.h"
#include "mine/MenuRow.h"
#include "mine/SettingsScreen.h"
#include "mine/web/TeacherHomePageScreen.h"
#include "mine/web/WebPageScreen.h"
#include "shell/AppDelegate.h"
#include "shell/BannerPopup.h"
#include "shell/MainTabController.h"
#include "shell/TabButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using foundation::model::UiState;
using shell::AppDelegate;
using shell::MainTabController;

class JourneyTest : public ::testing::Test
{
protected:
    // The server has to start before its URLs go into Config, because every host the client uses
    // is read from it. Animation scale 0 makes transitions finish at once, so each tap lands on a
    // settled screen.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        platform::Config::set("server/directoryHost", server.baseUrl());
        platform::Config::set("server/teachBase", server.teachUrl());
        platform::Config::set("server/cmsBase", server.cmsUrl());
        platform::Config::set("im/server", QStringLiteral("ws://127.0.0.1:%1/im").arg(server.port()));
        platform::Config::set("analytics/server", server.baseUrl());
        platform::Config::set("app/openUrls", false);
        platform::Animation::setDurationScale(0);
        // Not the first launch: the main screen, not the guide.
        platform::UserDefaults::standard().setInteger(1, "times");
        // Clearing analytics means each test reads only its own events, as the share test does
        // with the last recorded event.
        platform::Analytics::shared().reset();
    }
    // Resetting Config keeps the server addresses of one test from reaching the next.
    void TearDown() override { platform::Config::reset(); }

    // Returns null until launch has installed the main tab controller, which is why the tests poll
    // it.
    MainTabController *tabs() const { return UiState::shared().mydelegateAs<MainTabController>(); }
    platform::NavigationController *nav() const { return UiState::shared().navAs<platform::NavigationController>(); }
    // Any pending push or pop is settled first, so the screen returned is the one a user would
    // see. Returns null when there is no navigation controller yet.
    platform::ViewController *top() const
    {
        if (auto *n = nav()) {
            n->finishTransition();
            return n->topViewController();
        }
        return nullptr;
    }
    mine::MeTabScreen *meTab()
    {
        if (!tabs())
            return nullptr;
        // Pressing the tab button selects the me tab. Its screen is then read as the navigation
        // root, and the cast gives null if that root is another screen.
        QTest::mousePress(tabs()->tabButton(MainTabController::MeTab), Qt::LeftButton);
        return qobject_cast<mine::MeTabScreen *>(nav()->rootViewController());
    }
    // Login completes asynchronously, so callers wait for the top screen to change after this.
    void signInOn(account::SignInScreen *screen)
    {
        screen->userNameField()->setText(devserver::kDemoAccount);
        screen->passwordField()->setText(devserver::kDemoPassword);
        QTest::mouseClick(screen->loginButton(), Qt::LeftButton);
    }
    platform::AlertController *alertOn(platform::Window *window) const
    {
        const auto all = platform::AlertController::visibleAlerts(window);
        // Returns the last of the window's visible alerts, or null when none shows.
        return all.isEmpty() ? nullptr : all.last();
    }
    static void clickLink(platform::WebView *web, const QString &id)
    {
        // The JavaScript result is ignored, so callers must wait for the click's effect
        // themselves.
        web->evaluateJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id), {});
    }
    static bool waitLoaded(platform::WebView *web)
    {
        // The spy records only signals emitted after this line, so a load that finished earlier is
        // missed and the wait times out.
        QSignalSpy finished(web, &platform::WebView::loadFinished);
        return kwtest::waitUntil([&] { return !finished.isEmpty(); });
    }

    devserver::DevServer server;
};

TEST_F(JourneyTest, SignInFillsTheMeTabAndSignOutEmptiesItAgain)
{
    // The demo teacher's records: certified, 36 lessons, and a wallet of 1280.50.
    const QString userId = QString::number(
        devserver::teacherRecord(server, devserver::kDemoAccount).value("user_id").toInteger());
    // Status "01" and count 36 are what the signed-in me tab later shows as "认证" and "36".
    devserver::setProfileFields(server, userId, {{"status", "01"}, {"count", 36}});
    // The balance is given in hundredths: 128050 shows as "1280.50元" below.
    devserver::setWalletBalance(server, userId, 128050);

    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    // Launch builds the main screen asynchronously.
    ASSERT_TRUE(kwtest::waitUntil([&] { return tabs() != nullptr; }));

    // Signed out, the me tab offers sign-in.
    mine::MeTabScreen *me = meTab();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->certificationRow()->textLabelCell()->text(), "去登录");
    EXPECT_EQ(me->countersRow()->classTimes()->text(), "-");
    QTest::mouseClick(me->certificationRow(), Qt::LeftButton);
    auto *signIn = qobject_cast<account::SignInScreen *>(top());
    ASSERT_NE(signIn, nullptr);
    signInOn(signIn);

    // A new main screen; its me tab fills from the stand-in.
    ASSERT_TRUE(kwtest::waitUntil([&] { return tabs() && tabs()->window() && top() && top() != signIn; }));
    // The earlier pointer belonged to the screen tree that sign-in replaced, so the me tab is
    // looked up anew.
    me = meTab();
    ASSERT_NE(me, nullptr);
    // The records arrive by separate requests, so the counters and the wallet row are each waited
    // for.
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->countersRow()->classTimes()->text() == "36"; }));
    EXPECT_EQ(me->certificationRow()->textLabelCell()->text(), "认证");
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->menuRow(mine::MeTabScreen::Wallet)->subTitleText() == "1280.50元"; }));

    // Settings → sign out → back on the me tab, signed out again.
    QTest::mouseClick(me->menuRow(mine::MeTabScreen::Settings), Qt::LeftButton);
    auto *settings = qobject_cast<mine::SettingsScreen *>(top());
    ASSERT_NE(settings, nullptr);
    // A pushed settings screen hides the custom tab bar, and the last check expects it back after
    // sign-out.
    EXPECT_TRUE(tabs()->isCustomTabBarHidden());
    QTest::mouseClick(settings->signOutButton(), Qt::LeftButton);
    // Sign-out only happens once the confirmation alert's "注销" button is tapped.
    QTest::mouseClick(alertOn(delegate.window())->button("注销"), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return top() == me; }));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("isLogin"));
    EXPECT_EQ(me->certificationRow()->textLabelCell()->text(), "去登录");
    EXPECT_EQ(me->countersRow()->classTimes()->text(), "-");
    EXPECT_EQ(me->menuRow(mine::MeTabScreen::Wallet)->subTitleText(), "--");  // nobody's wallet, no figure
    EXPECT_FALSE(tabs()->isCustomTabBarHidden());
}

TEST_F(JourneyTest, HomePageShareReachesTheShareServiceAndTheCallback)
{
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    ASSERT_TRUE(kwtest::waitUntil([&] { return tabs() != nullptr; }));
    mine::MeTabScreen *me = meTab();
    QTest::mouseClick(me->certificationRow(), Qt::LeftButton);
    auto *signIn = qobject_cast<account::SignInScreen *>(top());
    ASSERT_NE(signIn, nullptr);
    signInOn(signIn);
    ASSERT_TRUE(kwtest::waitUntil([&] { return tabs() && top() && top() != signIn; }));
    me = meTab();
    // With the teacher detail already read, the home-page tap acts on a known status instead of
    // waiting for one.
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->teacherDetail().has_value(); }));

    // The home-page button opens the teacher's own page.
    QTest::mouseClick(me->homePageButton(), Qt::LeftButton);
    auto *home = qobject_cast<mine::web::TeacherHomePageScreen *>(top());
    ASSERT_NE(home, nullptr);
    // The share link only exists once the page has loaded.
    ASSERT_TRUE(waitLoaded(home->webView()));
    clickLink(home->webView(), "share");
    // The share sheet appears as an alert, and its buttons are tapped like any other alert's.
    ASSERT_TRUE(kwtest::waitUntil([&] { return alertOn(delegate.window()) != nullptr; }));
    const auto sheet = platform::SocialShare::shared().lastSheet();
    EXPECT_EQ(sheet.platforms, (QStringList{"wxsession", "wxtimeline", "sina"}));
    // The wxsession share points at the server's wap host plus the home page's share path.
    EXPECT_EQ(platform::SocialShare::shared().shareContent("wxsession").url, server.wapUrl() + "/do/share/home");
    QTest::mouseClick(alertOn(delegate.window())->button("微信好友"), Qt::LeftButton);
    // The share button is expected to make the client report back on the '@' host, with a query
    // starting "from=home=".
    const auto report = server.waitForRequest(devserver::DevServer::path('@', "/share/callback"));
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->query.toString(QUrl::FullyDecoded).startsWith("from=home="));
    // A successful WeChat-friend share ends with this event being the latest analytics record.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return !platform::Analytics::shared().records("event").isEmpty()
               && platform::Analytics::shared().records("event").last().id == "fenxiangceng_weixin_chenggong";
    }));
}

TEST_F(JourneyTest, BannerPageAsksSignedOutTeachersToSignIn)
{
    // A single banner whose URL uses the '@' host, so its page is served by the dev server.
    server.setValue("prompts/banners",
                    QVariantList{QVariantMap{{"title", "推荐有奖"}, {"url", "@do/bridge/recommend"},
                                             {"image_new", "/banner/r.png"}, {"remark", "推荐老师拿奖励"}}});
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    platform::Window *window = delegate.window();
    shell::BannerPopup *banner = nullptr;
    // The banner popup is found among the window's overlays, and only once it is visible, since it
    // can exist before being shown.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        for (QWidget *o : window->overlays())
            if (auto *b = qobject_cast<shell::BannerPopup *>(o); b && b->isVisible())
                banner = b;
        return banner != nullptr;
    }));
    // Tapping the first banner page opens a web screen titled with the banner's title.
    QTest::mouseClick(banner->pageButton(0), Qt::LeftButton);
    auto *page = qobject_cast<mine::web::WebPageScreen *>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->atitle(), "推荐有奖");
    ASSERT_TRUE(waitLoaded(page->webView()));
    // The teacher is signed out, so the page's login link has to lead to the sign-in screen.
    clickLink(page->webView(), "login");
    ASSERT_TRUE(kwtest::waitUntil([&] { return qobject_cast<account::SignInScreen *>(top()) != nullptr; }));
}
