// What a teacher does with the client, walked through the whole client in this process.
#include "JourneyFixture.h"

#include "account/NewPhoneScreen.h"
#include "account/PasswordChangeScreen.h"
#include "account/PhoneVerificationScreen.h"
#include "devserver/handlers/Verification.h"
#include "mine/CertificationRow.h"
#include "mine/MeTabScreen.h"
#include "mine/MenuRow.h"
#include "mine/SettingsScreen.h"
#include "mine/web/WebPageScreen.h"
#include "messaging/MessagesTabScreen.h"
#include "messaging/SegmentSwitch.h"
#include "platform/ui/WebView.h"
#include "shell/ScreenNames.h"
#include "shell/TabPush.h"
#include "students/ContactsScreen.h"
#include "foundation/ui/Kit.h"
#include "orders/CoursesTabScreen.h"
#include "orders/OrderAcceptanceScreen.h"
#include "orders/ReservationPopup.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SecretStore.h"
#include "platform/core/Reachability.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/BannerPopup.h"
#include "shell/FirstGuideScreen.h"
#include "shell/FourthGuideScreen.h"
#include "shell/ScreenFactory.h"
#include "support/NetworkWait.h"
#include "wallet/WalletScreen.h"

#include <QLabel>
#include <QPushButton>
#include <atomic>

using namespace journey;

using account::PasswordChangeScreen;
using account::PhoneVerificationScreen;
using account::SignInScreen;
using foundation::model::UiState;
using mine::MeTabScreen;
using orders::CoursesTabScreen;
using orders::OrderAcceptanceScreen;

namespace {

void swipeLeft(QWidget *page)
{
    const QPoint from(page->width() / 2, page->height() / 2);
    QTest::mousePress(page, Qt::LeftButton, {}, from);
    QTest::mouseRelease(page, Qt::LeftButton, {}, from - QPoint(150, 0));
}

}  // namespace

TEST_F(Journey, FirstLaunchWalksTheGuideToTheMainScreen)
{
    launch(0);
    auto *guide = qobject_cast<platform::NavigationController *>(window()->rootViewController());
    ASSERT_TRUE(guide);
    ASSERT_TRUE(qobject_cast<shell::FirstGuideScreen *>(guide->topViewController()));
    EXPECT_TRUE(guide->isNavigationBarHidden());
    for (int page = 1; page < 4; ++page) {
        swipeLeft(guide->topViewController());
        guide->finishTransition();
    }
    auto *last = qobject_cast<shell::FourthGuideScreen *>(guide->topViewController());
    ASSERT_TRUE(last);
    click(last->startButton());
    settle();

    // Signed out: the main screen opens on the me tab, with the tab bar and no popup.
    ASSERT_TRUE(mainScreen());
    EXPECT_TRUE(topAs<MeTabScreen>());
    EXPECT_TRUE(tabBarShown());
    EXPECT_TRUE(orderPopups().isEmpty());
}

// A launch count the defaults file holds as something else than a number ("abc") still says
// the client ran before: the main screen opens, not the guide, and the count is logged once.
TEST_F(Journey, ALaunchCountThatCannotBeReadIsNoFirstRun)
{
    kwtest::LogCapture log;
    defaults().setObject("abc", "times");
    delegate = std::make_unique<shell::AppDelegate>();
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions());
    settle();
    ASSERT_TRUE(mainScreen()) << "the main screen, not the guide";
    EXPECT_TRUE(topAs<MeTabScreen>());
    EXPECT_TRUE(tabBarShown());
    EXPECT_EQ(defaults().integerForKey("times"), 2);
    EXPECT_EQ(log.lines().filter("user defaults: times holds").size(), 1) << log.joined().toStdString();
}

TEST_F(Journey, SignInScreenAsAPersonReachesItHasItsBarOnEveryPushedScreen)
{
    launch();
    ASSERT_TRUE(topAs<MeTabScreen>());
    SignInScreen *signIn = openSignIn();
    ASSERT_TRUE(signIn);
    expectBarWithBack(signIn, "登录");
    auto *registration = qobject_cast<QAbstractButton *>(stack()->navigationBar()->rightItem());
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->text(), "注册");
    EXPECT_FALSE(tabBarShown());

    // Back leaves the screen without signing in: the me tab again, with its tab bar.
    tapBack(signIn);
    EXPECT_TRUE(topAs<MeTabScreen>());
    EXPECT_TRUE(tabBarShown());

    // Password recovery, each screen with its bar: 找回密码, then 重置密码 after the SMS code.
    signIn = openSignIn();
    ASSERT_TRUE(signIn);
    click(signIn->forgetButton());
    stack()->finishTransition();
    auto *verify = topAs<PhoneVerificationScreen>();
    expectBarWithBack(verify, "找回密码");
    type(verify->phoneTextField(), kDemoPhone);
    click(verify->codeButton());
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return !devserver::lastSmsCode(server, kDemoPhone).isEmpty(); }));
    type(verify->codeTextField(), devserver::lastSmsCode(server, kDemoPhone));
    click(verify->nextButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return topAs<PasswordChangeScreen>() != nullptr; }));
    stack()->finishTransition();
    expectBarWithBack(top(), "重置密码");
    tapBack(top());
    expectBarWithBack(topAs<PhoneVerificationScreen>(), "找回密码");
    tapBack(top());
    ASSERT_EQ(topAs<SignInScreen>(), signIn);
    expectBarWithBack(signIn, "登录");

    // And the sign-in itself: a new main screen on the courses tab, messaging signed in.
    signInOnScreen(kDemoPassword);
    EXPECT_TRUE(topAs<CoursesTabScreen>());
    EXPECT_TRUE(tabBarShown());
    EXPECT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
}

TEST_F(Journey, ASignInOnTheWayToTheWalletEndsOnTheWalletWithThePromptsTakingTurns)
{
    launch();
    ASSERT_TRUE(topAs<MeTabScreen>());
    // The banner of the run shows, and is taken away without being closed for good.
    ASSERT_TRUE(kwtest::waitUntil([&] { return banner() != nullptr; }));
    mainScreen()->prompts()->removeBanner();
    settle();

    // The wallet's shortcut, signed out: the sign-in first, then the wallet.
    delegate->performActionForShortcutItem("com.quorvia.myorder");
    settle();
    auto *signIn = topAs<SignInScreen>();
    ASSERT_TRUE(signIn);
    server.clearRequests();
    signInOnScreen(kDemoPassword);
    auto *wallet = waitForTop<wallet::WalletScreen>();
    ASSERT_TRUE(wallet);
    expectBarWithBack(wallet, "钱包");

    // The orders of the sign-in come one popup at a time, over the wallet; the banner shows
    // no second time in this run.
    bool bannerCame = false;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        bannerCame = bannerCame || banner() != nullptr;
        clock->advance(delegate->orderPopups()->timerInterval());
        return !orderPopups().isEmpty();
    }));
    for (int tick = 0; tick < 5; ++tick) {
        clock->advance(delegate->orderPopups()->timerInterval());
        QCoreApplication::processEvents();
        bannerCame = bannerCame || banner() != nullptr;
        EXPECT_EQ(orderPopups().size(), 1);
    }
    EXPECT_FALSE(bannerCame);
    EXPECT_TRUE(server.requestsTo(devserver::DevServer::path('~', "/api/teacherindex/banners/")).isEmpty());
    EXPECT_EQ(top(), wallet);
}

// Signed out, the me tab's 我的钱包 asks for the sign-in on the way to the wallet: signed in, the
// teacher is on the wallet, opened from the me tab of the new main screen (its back leads there),
// with the sign-in's order popups over it.
TEST_F(Journey, ASignInAskedForByTheMeTabsWalletRowEndsOnTheWallet)
{
    launch();
    auto *me = topAs<MeTabScreen>();
    ASSERT_TRUE(me);
    ASSERT_TRUE(kwtest::waitUntil([&] { return banner() != nullptr; }));
    QTest::mouseClick(banner()->skipButton(), Qt::LeftButton);
    settle();

    click(me->menuRow(MeTabScreen::Wallet));
    settle();
    ASSERT_TRUE(topAs<SignInScreen>());
    signInOnScreen(kDemoPassword);
    auto *wallet = waitForTop<wallet::WalletScreen>();
    ASSERT_TRUE(wallet);
    expectBarWithBack(wallet, "钱包");
    EXPECT_EQ(mainScreen()->selectedIndex(), shell::MainTabController::MeTab);
    EXPECT_TRUE(qobject_cast<MeTabScreen *>(stack()->rootViewController()));
    ASSERT_TRUE(kwtest::waitUntil([&] {
        clock->advance(delegate->orderPopups()->timerInterval());
        return !orderPopups().isEmpty();
    }));
    EXPECT_EQ(top(), wallet);

    tapBack(wallet);
    EXPECT_TRUE(topAs<MeTabScreen>());
    EXPECT_TRUE(tabBarShown());
}

// Every sign-in a signed-out teacher is sent to on the way somewhere ends there: on the tab the
// way was taken on, with what it led to open (the page that asked, the contacts).
TEST_F(Journey, EverySignInAskedForOnTheWayEndsWhereItLed)
{
    using messaging::MessagesTabScreen;
    const auto messagesTab = [&] {
        click(mainScreen()->tabButton(shell::MainTabController::MessagesTab));
        settle();
        return topAs<MessagesTabScreen>();
    };
    const QString page = server.wapUrl() + "/do/bridge/a";
    struct Case
    {
        const char *what;
        int tab;
        std::function<void()> askForSignIn;
        std::function<bool()> landed;
    };
    const Case cases[] = {
        {"the conversations' 登录", shell::MainTabController::MessagesTab,
         [&] {
             MessagesTabScreen *messages = messagesTab();
             ASSERT_TRUE(messages);
             click(messages->conversationList()->loginButton());
         },
         [&] {
             auto *messages = topAs<MessagesTabScreen>();
             return messages && messages->segmentSwitch()->selectedSegmentIndex() == 0;
         }},
        {"the contacts' 登录", shell::MainTabController::MessagesTab,
         [&] {
             MessagesTabScreen *messages = messagesTab();
             ASSERT_TRUE(messages);
             messaging::SegmentSwitch *segments = messages->segmentSwitch();
             QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(1).center());
             auto *contacts = qobject_cast<students::ContactsScreen *>(messages->contacts());
             ASSERT_TRUE(contacts);
             click(contacts->loginButton());
         },
         [&] {
             auto *messages = topAs<MessagesTabScreen>();
             return messages && messages->currentPage() == messages->contacts();
         }},
        {"a web page's sign-in", shell::MainTabController::MeTab,
         [&] {
             auto *web = new mine::web::WebPageScreen;
             web->setUrl(page);
             ASSERT_TRUE(shell::tabPush::push(web));
             ASSERT_TRUE(kwtest::waitUntil([&] { settle(); return web->webView() && !web->loadingView(); }, 30000));
             web->webView()->evaluateJavaScript("document.getElementById('login').click()", {});
             ASSERT_TRUE(kwtest::waitUntil([&] { settle(); return topAs<SignInScreen>() != nullptr; }));
         },
         [&] {
             auto *web = topAs<mine::web::WebPageScreen>();
             return web && web->url().startsWith(page);
         }},
        {"the wallet", shell::MainTabController::MeTab,
         [&] {
             ASSERT_TRUE(shell::tabPush::pushScreen(shell::screenNames::kWallet));
             ASSERT_TRUE(kwtest::waitUntil([&] { settle(); return topAs<SignInScreen>() != nullptr; }));
         },
         [&] { return topAs<wallet::WalletScreen>() != nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        foundation::model::SessionManager::shared().clearLoginInfo();
        defaults().setBool(false, "isLogin");
        delegate.reset();
        kwtest::flushDeletes();
        launch();
        ASSERT_TRUE(kwtest::waitUntil([&] { return banner() != nullptr; }));
        QTest::mouseClick(banner()->skipButton(), Qt::LeftButton);
        settle();

        c.askForSignIn();
        settle();
        ASSERT_TRUE(topAs<SignInScreen>());
        signInOnScreen(kDemoPassword);
        EXPECT_TRUE(kwtest::waitUntil([&] { settle(); return c.landed(); }));
        EXPECT_EQ(mainScreen()->selectedIndex(), c.tab);
    }
}

// The banner of a run shows once, and never over a screen the teacher opened: the shortcut's
// sign-in screen, opened before the banner's answer came, is left uncovered; back on the me tab
// the banner shows; read through its page, it does not come back.
TEST_F(Journey, TheBannerShowsOnceARunAndNeverOverAScreenTheTeacherOpened)
{
    launch();
    ASSERT_TRUE(topAs<MeTabScreen>());
    SignInScreen *signIn = openSignIn();
    ASSERT_TRUE(signIn);
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();
        return mainScreen()->prompts()->hasBanners();
    }));
    settle();
    EXPECT_EQ(banner(), nullptr) << "not over the sign-in screen";
    EXPECT_EQ(top(), signIn);

    tapBack(signIn);
    ASSERT_TRUE(topAs<MeTabScreen>());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();
        return banner() != nullptr;
    }));

    // Its page read, the teacher comes back: no banner again.
    QTest::mouseClick(banner()->pageButton(0), Qt::LeftButton);
    settle();
    platform::ViewController *page = top();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageName(), "KWWodeWebViewController");
    tapBack(page);
    ASSERT_TRUE(topAs<MeTabScreen>());
    settle();
    settle();
    EXPECT_EQ(banner(), nullptr);
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::CoursesTab), Qt::LeftButton);
    settle();
    settle();
    EXPECT_EQ(banner(), nullptr);
}

// A bound-phone change started from 设置 ends on 设置, which shows the new number.
TEST_F(Journey, ABoundPhoneChangeEndsOnTheSettingsItStartedFrom)
{
    noPendingOrders();
    launchSignedIn();
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    auto *me = topAs<MeTabScreen>();
    ASSERT_TRUE(me);
    click(me->menuRow(MeTabScreen::Settings));
    auto *settings = waitForTop<mine::SettingsScreen>();
    ASSERT_TRUE(settings);
    click(settings->row(mine::SettingsScreen::Phone));
    auto *check = waitForTop<PhoneVerificationScreen>();
    ASSERT_TRUE(check);
    type(check->currentPhoneTextField(), kDemoPhone);
    click(check->nextButton());
    auto *fresh = waitForTop<account::NewPhoneScreen>();
    ASSERT_TRUE(fresh);

    const QString number = QStringLiteral("13912345678");
    type(fresh->newTelTextField(), number);
    click(fresh->verBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !devserver::lastSmsCode(server, number).isEmpty(); }));
    type(fresh->verifyCode(), devserver::lastSmsCode(server, number));
    click(fresh->doneButton());
    ASSERT_EQ(waitForTop<mine::SettingsScreen>(), settings);
    EXPECT_TRUE(showsMessage("手机号更换成功"));
    EXPECT_EQ(settings->row(mine::SettingsScreen::Phone)->valueLabel()->text(), "139****5678");
    tapBack(settings);
    EXPECT_EQ(top(), me);
}

TEST_F(Journey, ARefusedPasswordOrNoNetworkLeavesTheSignInScreenWhereItWas)
{
    launch();
    SignInScreen *signIn = openSignIn();
    ASSERT_TRUE(signIn);
    struct Case {
        const char *what;
        bool offline;
        QString message;
    } cases[] = {
        {"wrong password", false, "账号或密码错误"},
        {"no network", true, "网络连接失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::Reachability::setForcedOffline(c.offline);
        if (signIn->userNameField())
            type(signIn->userNameField(), kDemoPhone);
        type(signIn->passwordField(), "wrong-one");
        click(signIn->loginButton());
        ASSERT_TRUE(kwtest::waitUntil([&] { return showsMessage(c.message); }))
            << messages().join(", ").toStdString();
        ASSERT_TRUE(kwtest::waitUntil([&] { return signIn->loginButton()->isEnabled(); }));
        // The screen stays put under its bar: no band opens above it, twice out of twice.
        expectBarWithBack(signIn, "登录");
        EXPECT_NE(colourAt(QPoint(187, 40)), QColor(Qt::black));
        EXPECT_NE(colourAt(QPoint(187, 70)), QColor(Qt::black));
        EXPECT_FALSE(defaults().boolForKey("isLogin"));
        clock->advance(2000);  // the message goes
    }
    platform::Reachability::setForcedOffline(false);
}

TEST_F(Journey, ANewOrderPopsUpAndContactingTheStudentOpensTheAcceptanceScreen)
{
    noPendingOrders();
    launchSignedIn();
    ASSERT_TRUE(topAs<CoursesTabScreen>());
    const QJsonObject order = postNewOrder({{"student_nick_name", "小李"}});
    QWidget *popup = waitForOrderPopup();
    ASSERT_TRUE(popup);
    auto *reservation = qobject_cast<orders::ReservationPopup *>(popup);
    ASSERT_TRUE(reservation);
    EXPECT_EQ(reservation->order().orderid,
              order.value("orderid").toString());
    EXPECT_TRUE(popup->findChild<QLabel *>() != nullptr);

    click(childOf(popup, "nowContactBtn"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return topAs<OrderAcceptanceScreen>() != nullptr; }));
    auto *accept = topAs<OrderAcceptanceScreen>();
    EXPECT_EQ(accept->ordStr(), order.value("orderid").toString());
    expectBarWithBack(accept, "设置课时");
    EXPECT_FALSE(tabBarShown());
    // The popup stands still a moment, then goes.
    EXPECT_TRUE(kwtest::waitUntil([&] {
        kwtest::flushDeletes();
        return orderPopups().isEmpty();
    }));

    tapBack(accept);
    EXPECT_TRUE(topAs<CoursesTabScreen>());
    EXPECT_TRUE(tabBarShown());
    EXPECT_FALSE(UiState::shared().isShowBool()) << "the next popup may come";
}

TEST_F(Journey, RefusingAnOrderWithAReasonTellsTheMarketplace)
{
    noPendingOrders();
    launchSignedIn();
    const QJsonObject order = postNewOrder({{"student_nick_name", "小周"}});
    QWidget *popup = waitForOrderPopup();
    ASSERT_TRUE(popup);
    click(childOf(popup, "noContactBtn"));
    QWidget *refusal = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        for (QWidget *o : window()->overlays())
            if (childOf(o, "tureBtn") && o->isVisible())
                refusal = o;
        return refusal != nullptr;
    }));
    click(childOf(refusal, "selectButton2"));
    click(childOf(refusal, "tureBtn"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return server.value("orders/refused").isValid(); }));
    const QVariantMap refused = server.value("orders/refused").toList().value(0).toMap();
    EXPECT_EQ(refused.value("orderid").toString(), order.value("orderid").toString());
    EXPECT_EQ(refused.value("cancel_reason").toString(), "距离太远");
    ASSERT_TRUE(kwtest::waitUntil([&] { return orderPopups().isEmpty(); }));
    EXPECT_FALSE(UiState::shared().isShowBool());
    EXPECT_TRUE(tabBarShown());
}

TEST_F(Journey, SignedInOnAnotherDeviceEndsOnTheSignInScreenWithNoPopupLeft)
{
    launchSignedIn();
    // One of the demo orders is on screen when the same account signs in elsewhere.
    QPointer<QWidget> popup = waitForOrderPopup();
    ASSERT_TRUE(popup);
    auto elsewhere = im::Client::create(kwtest::testRoot() + "/elsewhere");
    bool done = false;
    elsewhere->loginWithUsername(
        chatName(), foundation::model::SessionManager::shared().userInfoValueForKey("chatPassword"),
        [&](const QVariantMap &, const im::OptionalError &error) {
            EXPECT_FALSE(error);
            done = true;
        });
    ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));

    platform::AlertController *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "您的帐号已在另外一个设备登录，请重新登录");
    kwtest::flushDeletes();
    EXPECT_TRUE(popup.isNull() || !popup->isVisible()) << "the popup went with the sign-out";
    EXPECT_TRUE(orderPopups().isEmpty());
    EXPECT_FALSE(defaults().boolForKey("isLogin"));

    click(alert->button("确定"));
    settle();
    clock->advance(500);
    settle();
    SignInScreen *signIn = topAs<SignInScreen>();
    ASSERT_TRUE(signIn);
    expectBarWithBack(signIn, "登录");
    EXPECT_TRUE(orderPopups().isEmpty());
    EXPECT_FALSE(UiState::shared().isShowBool());
    tapBack(signIn);
    EXPECT_TRUE(topAs<MeTabScreen>());
    EXPECT_TRUE(tabBarShown());
}

namespace {

// Whether a request the stand-in received carries `token` anywhere (body, path or query).
bool carries(const devserver::Request &r, const QString &token)
{
    const QByteArray t = token.toUtf8();
    return r.body.contains(t) || r.rawPath.toUtf8().contains(t) ||
           r.query.toString(QUrl::FullyEncoded).toUtf8().contains(t);
}

// The alert shown now whose message is `text`; null when there is none.
platform::AlertController *alertSaying(platform::Window *window, const QString &text)
{
    for (auto *a : platform::AlertController::visibleAlerts(window))
        if (a->message() == text)
            return a;
    return nullptr;
}

}  // namespace

// A signed-in home whose token the marketplace no longer knows (it never issued it): the
// teacher is told as when a session expires during use, with the sign-in screen one tap away;
// every tab drops what belonged to the session, and nothing more goes out with that token.
TEST_F(Journey, ARefusedRememberedSignInSignsOutAndSaysSo)
{
    const QString refused = QStringLiteral("a-token-the-marketplace-never-issued");
    rememberedTeacher(refused);
    // The stand-in's refusal of the token comes a little after the first screen asked for its
    // lists; a password sign-in is the stand-in's own.
    const auto refuseTheToken = [](const devserver::Request &r) {
        if (!r.data().toObject().value("useraccount").toString().isEmpty())
            return devserver::Reply::passOn();
        return devserver::Reply::failure(3000, QStringLiteral("登录已失效，请重新登录")).after(300);
    };
    server.route("POST", devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn"),
                 refuseTheToken);
    launch();
    // The courses tab of the remembered teacher comes first, asking for the old session's lists.
    QPointer<CoursesTabScreen> before = topAs<CoursesTabScreen>();
    ASSERT_TRUE(before);
    platform::AlertController *alert = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();
        return (alert = alertSaying(window(), "登录已失效，请重新登录")) != nullptr;
    }));
    EXPECT_FALSE(defaults().boolForKey("isLogin"));
    EXPECT_FALSE(defaults().contains("userInfo"));
    EXPECT_TRUE(foundation::model::SessionManager::shared().userInfoValueForKey("token").isEmpty());
    EXPECT_TRUE(platform::SecretStore::shared().value("token").isEmpty());
    EXPECT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
    // Whatever the launch had sent before the answer is through; from here on nothing may
    // carry the refused token.
    kwtest::finishExchanges();
    const qint64 seen = server.requests().isEmpty() ? 0 : server.requests().last().sequence;

    // The pull of the launch went out before the refusal came: nothing of it shows, now or
    // later.
    clock->advance(1000);
    settle();
    EXPECT_TRUE(orderPopups().isEmpty());
    EXPECT_EQ(delegate->orderPopups()->count(), 0);
    // Nothing covers the alert (a banner of the main screen stays under it).
    const QObjectList stacked = window()->children();
    for (auto *banner : window()->findChildren<shell::BannerPopup *>())
        EXPECT_TRUE(!banner->isVisible() || stacked.indexOf(banner) < stacked.indexOf(alert));

    // One tap: the tabs start again, signed out (the old courses tab with the old session's
    // orders is gone), and the sign-in screen.
    click(alert->button(QStringLiteral("确定")));
    settle();
    EXPECT_TRUE(before.isNull());
    clock->advance(500);
    ASSERT_TRUE(waitForTop<SignInScreen>());
    tapBack(top());
    auto *me = topAs<MeTabScreen>();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->certificationRow()->textLabelCell()->text(), "去登录");
    // The courses tab has no order of the old session to act on.
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::CoursesTab), Qt::LeftButton);
    settle();
    auto *courses = topAs<CoursesTabScreen>();
    ASSERT_TRUE(courses);
    EXPECT_TRUE(courses->orderMessages().isEmpty());
    EXPECT_TRUE(courses->courseCards().isEmpty());
    EXPECT_TRUE(courses->noLoginStateView() && courses->noLoginStateView()->isVisible());
    clock->advance(1000);
    kwtest::finishExchanges();
    for (const devserver::Request &r : server.requests())
        EXPECT_FALSE(r.sequence > seen && carries(r, refused)) << r.path.toStdString();

    // Signing in again works.
    ASSERT_TRUE(openSignIn());
    signInOnScreen(kDemoPassword);
    EXPECT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
}

TEST_F(Journey, AMalformedAnswerToTheRememberedSignInKeepsTheTeacherSignedIn)
{
    const QString token = devserver::issueToken(server, kDemoPhone);
    rememberedTeacher(token);
    // The first token sign-in is answered with a success that carries no user record; every
    // later one goes to the stand-in's own route.
    const QString signInPath =
        devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn");
    auto answered = std::make_shared<std::atomic<int>>(0);
    server.route("POST", signInPath, [answered](const devserver::Request &) {
        if (answered->fetch_add(1) > 0)
            return devserver::Reply::passOn();
        return devserver::Reply::text(R"({"code":2001,"msg":"ok","data":5})", "application/json");
    });
    int failures = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        "LOGIN_FAILED_NOTIFICATION", &observer, [&](const platform::Notification &) { ++failures; });

    launch();
    ASSERT_TRUE(kwtest::waitUntil([&] { return failures > 0; }));
    settle();
    // Still signed in, with the token and the record of the earlier run, and told nothing.
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    EXPECT_EQ(foundation::model::SessionManager::shared().userInfoValueForKey("token"), token);
    EXPECT_EQ(foundation::model::SessionManager::shared().userInfoValueForKey("priMobile"),
              kDemoPhone);
    EXPECT_FALSE(showsMessage("登录已失效，请重新登录")) << messages().join(", ").toStdString();
    EXPECT_FALSE(openSignIn()) << "the courses shortcut of a signed-in teacher opens no sign-in";

    // The next launch signs in with the same token, and this time the answer is a good one.
    delegate.reset();
    kwtest::flushDeletes();
    server.clearRequests();
    launch();
    const auto request = server.waitForRequest(signInPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->data().toObject().value("token").toString(), token);
    EXPECT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
}

TEST_F(Journey, ScreensThatAreNotPartOfThisBuildChangeNothing)
{
    noPendingOrders();
    launchSignedIn();
    ASSERT_TRUE(topAs<CoursesTabScreen>());
    postNewOrder({{"student_nick_name", "小吴"}});
    // The reservation popup's chat icon in a build without the chat screen (taken out of the
    // registry for this test, as the students list is): the popup stays and so does the tab bar.
    struct PutBack {
        QString name;
        shell::ScreenFactory::Maker maker = shell::ScreenFactory::maker(name);
        ~PutBack()
        {
            if (maker)
                shell::ScreenFactory::add(name, std::move(maker));
        }
    } chatScreen{"ChatViewController"}, studentsScreen{"MyStudentsViewController"};
    shell::ScreenFactory::remove("ChatViewController");
    shell::ScreenFactory::remove("MyStudentsViewController");
    QWidget *popup = waitForOrderPopup();
    ASSERT_TRUE(popup);
    kwtest::LogCapture log;
    click(childOf(popup, "messageClickBtn"));
    settle();
    EXPECT_TRUE(orderPopups().contains(popup));
    EXPECT_TRUE(tabBarShown());
    EXPECT_TRUE(topAs<CoursesTabScreen>());

    // The shortcut item whose screen is not here yet (status 1: my students).
    for (const char *item : {"com.quorvia.findteacher"}) {
        SCOPED_TRACE(item);
        delegate->performActionForShortcutItem(item);
        clock->advance(1000);
        settle();
        EXPECT_TRUE(topAs<CoursesTabScreen>());
        EXPECT_TRUE(tabBarShown());
    }
    EXPECT_TRUE(log.contains("MyStudentsViewController")) << log.joined().toStdString();
}

TEST_F(Journey, TheScreensToolPushesThroughTheSameStackAsTheClient)
{
    // What the tool draws for the sign-in screen is what a signed-out person gets.
    platform::Window toolWindow;
    toolWindow.makeKeyAndVisible();
    platform::ScreenStage stage(&toolWindow);
    auto *drawn = new SignInScreen;
    stage.push(drawn);
    ASSERT_TRUE(qobject_cast<shell::MainTabController *>(toolWindow.rootViewController()));
    ASSERT_EQ(drawn->navigationController()->topViewController(), drawn);
    platform::NavigationBar *bar = drawn->navigationController()->navigationBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->titleText(), "登录");
    ASSERT_TRUE(bar->leftItem());
    EXPECT_TRUE(bar->leftItem()->isVisible());
    EXPECT_EQ(drawn->mapTo(&toolWindow, QPoint()).y(), platform::NavigationBar::kHeight);
}

TEST_F(Journey, AShortcutDuringTheGuideOpensTheSignInScreenWithItsBar)
{
    launch(0);
    auto *guide = qobject_cast<platform::NavigationController *>(window()->rootViewController());
    ASSERT_TRUE(guide);
    SignInScreen *signIn = openSignIn();
    ASSERT_TRUE(signIn);
    expectBarWithBack(signIn, "登录");
    tapBack(signIn);
    ASSERT_TRUE(qobject_cast<shell::FirstGuideScreen *>(guide->topViewController()));
    EXPECT_TRUE(guide->isNavigationBarHidden()) << "the guide runs without the bar again";
}
