// Sign-in with WeChat, QQ and Weibo accounts from the sign-in screen, against the stand-in
// applications and the loopback marketplace: the row, bound and unbound accounts, cancel and
// failure, the state check and WeChat's token refresh.
#include "OutsideFixture.h"

#include "account/OutsideSignIn.h"
#include "account/PhoneBindingScreen.h"
#include "account/SignInScreen.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

using account::OutsideAccount;
using account::PhoneBindingScreen;
using account::SignInScreen;
using devserver::DevServer;
using devserver::Reply;
using foundation::model::UiState;
using foundation::model::SessionManager;
using Outcome = platform::AuthorizationAnswer::Outcome;

namespace {

// Each row drives the per-service loops below; `type` is the number that both the marketplace
// request body and the stored OutsideAccount carry for that service (1, 3 and 2 here, in table
// order).
struct Service {
    const char *name;         // the settings group of its stand-in
    const char *button;       // the name on its button
    // An account the loopback marketplace already has bound, so signing in with it returns
    // straight to the root.
    const char *boundAccount;
    // An account the marketplace has not bound, so signing in with it goes on to
    // PhoneBindingScreen.
    const char *newAccount;
    int type;
    // Type 3 sends "wbtoken-" plus the account, so "5800000001" becomes "wbtoken-5800000001";
    // every other type sends the account unchanged.
    QString openidOf(const char *account) const
    {
        // The marketplace knows a Weibo account by its access token.
        return type == 3 ? QStringLiteral("wbtoken-") + QString::fromLatin1(account)
                         : QString::fromLatin1(account);
    }
};

// Order matters: kServices[0] is used as WeChat below, and the genders array in
// AnUnboundAccountGoesOnToPhoneBinding follows this exact order.
const Service kServices[] = {
    {"wechat", "微信", "wx-bound-demo", "wx-new-demo", 1},
    {"weibo", "微博", "5800000001", "5800000002", 3},
    {"qq", "QQ", "qq-bound-demo", "qq-new-demo", 2},
};

class OutsideSignInTest : public OutsideTestBase
{
protected:
    // Builds a new SignInScreen on each call and pushes it; `screen` is a QPointer, so it becomes
    // null once a popped screen is deleted.
    SignInScreen *open()
    {
        screen = new SignInScreen;
        push(screen.data());
        return screen;
    }
    // Matches on the accessible name, the same text the row test collects; returns nullptr when no
    // shown button carries that name, e.g. for a service marked not installed.
    QPushButton *button(const char *name) const
    {
        for (QPushButton *b : screen->outsideButtons())
            if (b->accessibleName() == QString::fromUtf8(name))
                return b;
        return nullptr;
    }
    // Taps the service's button and waits for the flow to end with "获取信息失败".
    bool failsToGetInformation(const Service &service)
    {
        click(button(service.button));
        // The result is waitUntil's, so the caller's ASSERT_TRUE reports a flow that never showed
        // the message.
        return kwtest::waitUntil([&] { return huds().contains("获取信息失败"); });
    }
    // Each flow test checks this is false at its end, i.e. the loading overlay came down on that
    // path, success or failure.
    bool overlayShown() { return foundation::ui::loadingOverlay(&window) != nullptr; }

    QPointer<SignInScreen> screen;
};

}  // namespace

// The install flags live on shared singletons, so each case sets all three before opening;
// otherwise the previous case's flags would leak in.
TEST_F(OutsideSignInTest, TheRowOffersTheInstalledApplicationsInOrder)
{
    struct Case {
        bool wechat, weibo, qq;
        QStringList buttons;
    };
    const Case cases[] = {
        {true, true, true, {"微信", "微博", "QQ"}},
        {false, false, true, {"QQ"}},
        {false, true, false, {"微博"}},
        {false, false, false, {}},
    };
    // Each case opens its own screen and pops it again, without animation, so the next case starts
    // from the same stack.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buttons.join(",").toStdString());
        platform::WeChat::shared().setInstalledForTesting(c.wechat);
        platform::Weibo::shared().setInstalledForTesting(c.weibo);
        platform::QQ::shared().setInstalledForTesting(c.qq);
        open();
        QStringList names;
        for (QPushButton *b : screen->outsideButtons())
            names << b->accessibleName();
        EXPECT_EQ(names, c.buttons);
        // Without a service there is no row, and no "其他方式登录" either.
        EXPECT_EQ(screen->otherLoginRow()->isVisible(), !c.buttons.isEmpty());
        // The title label has no accessor, so every QLabel on the screen is scanned for that exact
        // visible text.
        bool labelShown = false;
        for (QLabel *l : screen->findChildren<QLabel *>())
            labelShown = labelShown || (l->text() == "其他方式登录" && l->isVisible());
        EXPECT_EQ(labelShown, !c.buttons.isEmpty());
        // finishTransition settles the pop at once; without it the next open would push onto a
        // stack still in transition.
        nav->popViewController(false);
        nav->finishTransition();
    }
    // With only QQ, its one button starts the QQ flow.
    platform::QQ::shared().setInstalledForTesting(1);
    platform::WeChat::shared().setInstalledForTesting(0);
    platform::Weibo::shared().setInstalledForTesting(0);
    open();
    answer("qq", Outcome::Allow, "qq-bound-demo");
    click(button("QQ"));
    // The journal shows exactly one "qq.authorize", i.e. one tap asks QQ once.
    EXPECT_EQ(platform::ServiceJournal::entries().filter("qq.authorize").size(), 1);
    // "qq-bound-demo" is already bound, so the flow ends back at the root.
    ASSERT_TRUE(kwtest::waitUntil([&] { return top<shell::BaseScreen>() == root; }));
    EXPECT_TRUE(labelledEvents().contains("dengluyemian_qq_click  |登陆页面_QQ_点击"));
}

TEST_F(OutsideSignInTest, TheSeparatorLinesBesideTheRowTitleArePainted)
{
    // "其他方式登录" stands between two thin grey lines that reach out to either side of it.
    platform::WeChat::shared().setInstalledForTesting(true);
    open();
    QWidget *row = screen->otherLoginRow();
    ASSERT_TRUE(kwtest::waitUntil([&] { return row->isVisible() && row->width() > 0; }));
    QLabel *title = nullptr;
    for (QLabel *l : row->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("其他方式登录"))
            title = l;
    ASSERT_NE(title, nullptr);
    const QImage painted = row->grab().toImage();
    // Pixels are sampled in device pixels, so logical points are scaled: with a ratio of 2, a line
    // centred at (40, 20) is read at (80, 40).
    const qreal ratio = painted.devicePixelRatio();
    const QRect label(title->mapTo(row, QPoint(0, 0)), title->size());
    int lines = 0;
    // Separators are the visible QFrames exactly one pixel high; QLabel derives from QFrame, so
    // labels are skipped explicitly.
    for (QFrame *line : row->findChildren<QFrame *>()) {
        if (qobject_cast<QLabel *>(line) || !line->isVisible() || line->height() != 1)
            continue;
        ++lines;
        const QRect at(line->mapTo(row, QPoint(0, 0)), line->size());
        EXPECT_GE(at.width(), 30);
        // The line lies wholly left or wholly right of the title, never across it.
        EXPECT_TRUE(at.right() < label.left() || at.left() > label.right());
        // Together with the next check, the line's top lies within the title's vertical span.
        EXPECT_GE(at.top(), label.top());
        EXPECT_LE(at.top(), label.bottom());
        const QPoint middle = at.center();
        EXPECT_EQ(painted.pixelColor(int(middle.x() * ratio), int(middle.y() * ratio)).name(),
                  QStringLiteral("#888888"));
    }
    // Exactly two lines pass the filter, one on each side.
    EXPECT_EQ(lines, 2);
}

TEST_F(OutsideSignInTest, ABoundAccountSignsInByTokenAndReturnsToTheRoot)
{
    for (const Service &service : kServices) {
        SCOPED_TRACE(service.name);
        // The previous service's sign-in would otherwise still be active when this one starts.
        SessionManager::shared().logOffCompleted();
        open();
        answer(service.name, Outcome::Allow, service.boundAccount);
        // Cleared so that checks() counts only this service's request.
        server.clearRequests();
        click(button(service.button));
        ASSERT_TRUE(kwtest::waitUntil([&] { return top<shell::BaseScreen>() == root; }));
        EXPECT_FALSE(overlayShown());
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
        EXPECT_EQ(SessionManager::shared().userInfoValueForKey("user_account"),
                  devserver::kDemoAccount);
        EXPECT_EQ(UiState::shared().navCenter(), nullptr);
        // A bound account needs exactly one check call, with nothing after it.
        ASSERT_EQ(checks().size(), 1);
        const QJsonObject body = checks().first().jsonObject();
        EXPECT_EQ(body.value("objId").toString(), "ThirdServerVO");
        // For Weibo the openid sent is the "wbtoken-" form from openidOf, not the raw account.
        EXPECT_EQ(body.value("data").toObject(),
                  (QJsonObject{{"openid", service.openidOf(service.boundAccount)},
                               {"type", service.type}}));
        // The outside account is stored even when it is already bound.
        const OutsideAccount stored = OutsideAccount::stored();
        EXPECT_EQ(stored.type, service.type);
        EXPECT_EQ(stored.openid, service.openidOf(service.boundAccount));
        EXPECT_FALSE(stored.nickname.isEmpty());
    }
}

TEST_F(OutsideSignInTest, AnUnboundAccountGoesOnToPhoneBinding)
{
    // Profiles that exercise each service's gender coding.
    devserver::setWeChatProfile(server, "wx-new-demo", {{"sex", 2}, {"nickname", "小微"}});
    devserver::setWeiboProfile(server, "5800000002", {{"gender", "n"}, {"screen_name", "小博"}});
    platform::Config::set("qq/gender", "男");
    // Indexed in kServices order: WeChat's sex 2 gives "F", Weibo's "n" gives "U", QQ's "男" gives
    // "M".
    const char *genders[] = {"F", "U", "M"};
    int i = 0;
    for (const Service &service : kServices) {
        SCOPED_TRACE(service.name);
        open();
        answer(service.name, Outcome::Allow, service.newAccount);
        click(button(service.button));
        ASSERT_TRUE(kwtest::waitUntil([&] { return top<PhoneBindingScreen>() != nullptr; }));
        EXPECT_FALSE(overlayShown());
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("isLogin"));
        const OutsideAccount stored = OutsideAccount::stored();
        EXPECT_EQ(stored.type, service.type);
        EXPECT_EQ(stored.openid, service.openidOf(service.newAccount));
        EXPECT_EQ(stored.gender, genders[i++]);
        // The binding screen sits on the sign-in screen's stack.
        EXPECT_EQ(nav->viewControllers().at(nav->count() - 2), screen.data());
        // Pops to the root without animation so the next service opens on a clean stack.
        nav->popToRootViewController(false);
        nav->finishTransition();
    }
}

TEST_F(OutsideSignInTest, CancelAndFailureLeaveTheScreenUsableWithAMessage)
{
    // One screen serves all six tries, so it must stay usable after each cancel or failure.
    open();
    for (const Service &service : kServices) {
        for (Outcome outcome : {Outcome::Cancel, Outcome::Fail}) {
            const bool cancelled = outcome == Outcome::Cancel;
            SCOPED_TRACE(std::string(service.name) + (cancelled ? " cancel" : " fail"));
            answer(service.name, outcome);
            click(button(service.button));
            const QString message = cancelled ? "已取消登录" : "登录失败";
            ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains(message); }));
            EXPECT_FALSE(overlayShown());
            EXPECT_EQ(nav->topViewController(), screen);
            EXPECT_TRUE(button(service.button)->isEnabled());
            // Moves the test clock 3 s on before the next try, as this file does after every
            // message.
            clock->advance(3000);
        }
    }
    // Neither a cancel nor a failure ever reaches the marketplace check.
    EXPECT_TRUE(checks().isEmpty());
    // And the next try goes through.
    answer("wechat", Outcome::Allow, "wx-bound-demo");
    click(button("微信"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return top<shell::BaseScreen>() == root; }));
}

TEST_F(OutsideSignInTest, WeChatTakesOnlyTheAnswerToItsOwnState)
{
    open();
    // An answer nobody asked for, then one with another state: both ignored.
    const QString scheme = platform::WeChat::configuredAppId();
    // Sent before any tap, so no request is waiting for it; the flow must drop it.
    app->openURL(QUrl(scheme + "://oauth?code=abc.wx-bound-demo&state=forged"), "com.tencent.xin");
    click(button("微信"));  // the real answer is on its way (allowed by default)
    // Arrives while the real request is pending but carries another state; it must not stand in
    // for the real answer, which carries the bound account.
    app->openURL(QUrl(scheme + "://oauth?code=abc.wx-new-demo&state=forged"), "com.tencent.xin");
    ASSERT_TRUE(kwtest::waitUntil([&] { return top<shell::BaseScreen>() == root; }));
    // One check whose openid is "wx-bound-demo" shows neither forged code was used.
    ASSERT_EQ(checks().size(), 1);
    EXPECT_EQ(checks().first().data().toObject().value("openid").toString(), "wx-bound-demo");
    // Its token request named the application and the code it got, never in a log line.
    const auto tokens = server.requestsTo("/wechat-api/sns/oauth2/access_token");
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens.first().query.queryItemValue("appid"), scheme);
    EXPECT_EQ(tokens.first().query.queryItemValue("grant_type"), "authorization_code");
    // The code ends with ".wx-bound-demo", the account carried by the real answer rather than by a
    // forged one.
    EXPECT_TRUE(tokens.first().query.queryItemValue("code").endsWith(".wx-bound-demo"));
}

TEST_F(OutsideSignInTest, WeChatRefreshesAnExpiredTokenOnceThenGivesUp)
{
    open();
    // The first userinfo call fails, so the flow refreshes once and the second userinfo call
    // succeeds: one refresh and two userinfo calls in total.
    devserver::failWeChatUserInfo(server, 1);
    click(button("微信"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return top<shell::BaseScreen>() == root; }));
    EXPECT_EQ(server.requestsTo("/wechat-api/sns/oauth2/refresh_token").size(), 1);
    EXPECT_EQ(server.requestsTo("/wechat-api/sns/userinfo").size(), 2);

    // Twice expired: one refresh, then "获取信息失败" and the overlay down.
    SessionManager::shared().logOffCompleted();
    open();
    // Two failures: after its single refresh the second userinfo call fails too, and the flow
    // gives up.
    devserver::failWeChatUserInfo(server, 2);
    ASSERT_TRUE(failsToGetInformation(kServices[0]));
    EXPECT_FALSE(overlayShown());
    // The counts accumulate across runs: one refresh from the first run plus one from this run
    // makes 2.
    EXPECT_EQ(server.requestsTo("/wechat-api/sns/oauth2/refresh_token").size(), 2);
    EXPECT_EQ(nav->topViewController(), screen);
    clock->advance(3000);

    // A code WeChat refuses ends the same way.
    devserver::failWeChatToken(server);
    ASSERT_TRUE(failsToGetInformation(kServices[0]));
    EXPECT_FALSE(overlayShown());
}

TEST_F(OutsideSignInTest, FailuresAtTheMarketplaceOrWeiboTakeTheOverlayDown)
{
    open();
    struct Case {
        const char *what;
        QString path;
        Reply reply;
        int service;
    };
    const Case cases[] = {
        {"check refused", DevServer::path('~', "/api/bind/third/login/signIn"),
         Reply::failure(3001, "系统繁忙"), 0},
        {"check lost", DevServer::path('~', "/api/bind/third/login/signIn"), Reply::drop(), 2},
        // A token the login manager then refuses.
        {"token refused", DevServer::path('~', "/api/bind/third/login/signIn"),
         Reply::envelope(QJsonValue("no-such-token")), 2},
        {"weibo profile refused", "/weibo-api/2/users/show.json",
         Reply::json(QJsonObject{{"error", "expired_token"}, {"error_code", 21327}}, 403), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Copied so that the lambda captures its own Reply by value rather than pointing into the
        // case array.
        const Reply reply = c.reply;
        // An empty method routes every method on that path; the route is removed after each case
        // so the default handler answers again.
        server.route("", c.path, [reply](const devserver::Request &) { return reply; });
        // c.service indexes kServices: 0 is WeChat, 1 is Weibo and 2 is QQ.
        ASSERT_TRUE(failsToGetInformation(kServices[c.service]));
        EXPECT_FALSE(overlayShown());
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("isLogin"));
        server.removeRoutes(c.path);
        clock->advance(3000);
    }
}

TEST_F(OutsideSignInTest, OfflineNothingIsAsked)
{
    open();
    // While forced offline, every tap is expected to stop at the network message.
    platform::Reachability::setForcedOffline(true);
    for (const Service &service : kServices) {
        SCOPED_TRACE(service.name);
        click(button(service.button));
        EXPECT_TRUE(huds().contains("当前网络不可用，请检查网络连接!"));
        clock->advance(3000);
    }
    kwtest::spin(50);
    // No journal entry even contains "auth", and the server saw no request, so nothing left the
    // app.
    EXPECT_TRUE(platform::ServiceJournal::entries().filter(QRegularExpression("auth")).isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
}
