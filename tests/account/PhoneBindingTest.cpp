// Phone binding after an outside sign-in, and the password screen for an outside account,
// against the loopback marketplace's binding handlers.
#include "OutsideFixture.h"

#include "account/OutsideAccountPasswordScreen.h"
#include "account/PhoneBindingScreen.h"
#include "account/SmsCodeButton.h"
#include "devserver/handlers/Verification.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPushButton>

using account::OutsideAccount;
using account::OutsideAccountPasswordScreen;
using account::PhoneBindingScreen;
using devserver::DevServer;
using devserver::Reply;
using foundation::model::SessionManager;

namespace {

// Asks for an SMS code, checks it, then binds with the sign-in; the last path is also what the
// fixture's checks() reads.
constexpr const char *kCodePath = "/api/bind/third/login";
constexpr const char *kCodeCheckPath = "/api/bind/third/smssign";
constexpr const char *kSignInPath = "/api/bind/third/login/signIn";
const QString kPhone = QStringLiteral("13912345678");

class PhoneBindingTest : public OutsideTestBase
{
protected:
    // Stores the unbound WeChat account that the binding body at the end of
    // ConfirmChecksTheCodeBindsAndSignsIn echoes field by field.
    void SetUp() override
    {
        OutsideTestBase::SetUp();
        // What the outside sign-in left: an unbound WeChat account.
        OutsideAccount account;
        account.type = 1;
        account.openid = "wx-new-demo";
        account.gender = "F";
        account.avatar = "/avatar/wechat/wx-new-demo.png";
        account.nickname = "小微";
        account.store();
    }
    PhoneBindingScreen *open()
    {
        auto *screen = new PhoneBindingScreen;
        push(screen);
        return screen;
    }
    // Types the phone, taps for a code and waits until the server has recorded one; the result is
    // empty if none arrived, so callers assert on it.
    QString sentCode(PhoneBindingScreen *screen)
    {
        type(screen->phoneField(), kPhone);
        click(screen->codeButton());
        kwtest::waitUntil([&] { return !devserver::lastSmsCode(server, kPhone).isEmpty(); });
        return devserver::lastSmsCode(server, kPhone);
    }
    bool overlayShown() { return foundation::ui::loadingOverlay(&window) != nullptr; }
    static QString colorOf(QPushButton *b) { return account::smsCodeButton::color(b); }
};

}  // namespace

TEST_F(PhoneBindingTest, TheCodeButtonChecksTheNumberAndCountsDown)
{
    PhoneBindingScreen *screen = open();
    EXPECT_EQ(screen->title(), "激活手机");
    EXPECT_TRUE(labelledEvents().contains("bangdingshoujihao_enter|绑定手机号_进入"));
    // Ten digits fail the format check, and no request is sent.
    type(screen->phoneField(), "1391234567");
    click(screen->codeButton());
    EXPECT_EQ(alerts(), QStringList{"请您输入格式正确的手机号!|"});
    closeAlerts();
    EXPECT_TRUE(sent(kCodePath).isEmpty());

    // `type` appends, so one more digit makes the eleven-digit kPhone seen in the body.
    type(screen->phoneField(), "8");
    click(screen->codeButton());
    ASSERT_TRUE(waitForRequests(kCodePath, 1));
    const QJsonObject body = sent(kCodePath).first().jsonObject();
    EXPECT_EQ(body.value("objId").toString(), "ThirdServerVO");
    EXPECT_EQ(body.value("yid").toString(), "device-7");
    EXPECT_EQ(body.value("data").toObject(),
              (QJsonObject{{"user_account", "13912345678"}, {"type", 1}}));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !screen->codeButton()->isEnabled(); }));
    EXPECT_TRUE(huds().contains("获取验证码成功"));
    // The countdown starts at 60 s; after 59 s one second is left and the button is still off; one
    // more second restores the text, the state and the colour.
    EXPECT_EQ(screen->codeButton()->text(), "重新获取60秒");
    EXPECT_EQ(colorOf(screen->codeButton()), "#c7c7c7");
    clock->advance(59000);
    EXPECT_EQ(screen->codeButton()->text(), "重新获取1秒");
    EXPECT_FALSE(screen->codeButton()->isEnabled());
    clock->advance(1000);
    EXPECT_EQ(screen->codeButton()->text(), "获取验证码");
    EXPECT_TRUE(screen->codeButton()->isEnabled());
    EXPECT_EQ(colorOf(screen->codeButton()), "#50c291");
}

TEST_F(PhoneBindingTest, ARefusedOrLostCodeRequestStartsNoCountdown)
{
    PhoneBindingScreen *screen = open();
    type(screen->phoneField(), kPhone);
    const QString path = DevServer::path('~', kCodePath);
    // A refusal shows the server's message and starts no countdown; a dropped request shows the
    // network message instead.
    server.route("POST", path, [](const devserver::Request &) {
        return Reply::failure(3001, "发送过于频繁");
    });
    click(screen->codeButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("发送过于频繁"); }));
    EXPECT_TRUE(screen->codeButton()->isEnabled());
    EXPECT_EQ(screen->codeButton()->text(), "获取验证码");
    clock->advance(3000);
    server.route("POST", path, [](const devserver::Request &) { return Reply::drop(); });
    click(screen->codeButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("获取验证码失败,请检查网络连接!"); }));
    EXPECT_TRUE(screen->codeButton()->isEnabled());
}

TEST_F(PhoneBindingTest, ConfirmChecksTheCodeBindsAndSignsIn)
{
    PhoneBindingScreen *screen = open();
    click(screen->nextButton());
    EXPECT_EQ(alerts(), QStringList{"请输入手机号!|"});
    closeAlerts();
    // Pasting 15 digits leaves 11.
    QApplication::clipboard()->setText("139123456789999");
    screen->phoneField()->setFocus();
    QTest::keyClick(screen->phoneField(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(screen->phoneField()->text(), kPhone);
    click(screen->nextButton());
    EXPECT_EQ(alerts(), QStringList{"请输入验证码!|"});
    closeAlerts();
    EXPECT_TRUE(events().contains("bangdingshoujihao_queding_click"));

    const QString code = sentCode(screen);
    ASSERT_FALSE(code.isEmpty());
    // A wrong code: the marketplace answers 2001 with 0.
    type(screen->codeField(), code == "0000" ? "1111" : "0000");
    EXPECT_EQ(screen->phoneField()->text(), kPhone);
    click(screen->nextButton());
    // While the check is pending the overlay is up and "确定" is off; both are restored after the
    // refusal.
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !alerts().isEmpty(); }));
    EXPECT_EQ(alerts(), QStringList{"验证码错误|"});
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(screen->nextButton()->isEnabled());
    closeAlerts();

    // The right code: the binding sign-in follows at once, without a password, and the token
    // it returns signs the teacher in; no password screen comes between.
    screen->codeField()->setText(code);
    click(screen->nextButton());
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(kwtest::waitUntil([&] { return top<shell::BaseScreen>() == root; }));
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(nav->count(), 1);
    // No password screen was pushed anywhere on the stack.
    for (platform::ViewController *c : nav->viewControllers())
        EXPECT_EQ(qobject_cast<OutsideAccountPasswordScreen *>(c), nullptr);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
    EXPECT_EQ(SessionManager::shared().userInfoValueForKey("user_account"), kPhone);
    // The server now has the WeChat account bound to the phone.
    EXPECT_EQ(devserver::boundAccount(server, 1, "wx-new-demo"), kPhone);
    const QJsonObject check = sent(kCodeCheckPath).last().data().toObject();
    EXPECT_EQ(check, (QJsonObject{{"user_account", kPhone}, {"content", code}}));
    ASSERT_EQ(sent(kSignInPath).size(), 1);
    const QJsonObject bindBody = sent(kSignInPath).last().jsonObject();
    EXPECT_EQ(bindBody.value("objId").toString(), "ThirdServerVO");
    EXPECT_EQ(bindBody.value("yid").toString(), "device-7");
    // The binding carries the phone plus all five stored fields from SetUp, and no password.
    EXPECT_EQ(bindBody.value("data").toObject(), (QJsonObject{{"user_account", kPhone},
                                                             {"type", 1},
                                                             {"openid", "wx-new-demo"},
                                                             {"avatar", "/avatar/wechat/wx-new-demo.png"},
                                                             {"nickname", "小微"},
                                                             {"gender", "F"}}));
}

TEST_F(PhoneBindingTest, EveryFailedConfirmTakesTheOverlayDownAndKeepsTheTexts)
{
    PhoneBindingScreen *screen = open();
    const QString code = sentCode(screen);
    type(screen->codeField(), code);
    struct Case {
        const char *what;
        Reply check;
        const char *message;
    };
    const Case cases[] = {
        {"check lost", Reply::drop(), "请求失败,请检查网络连接！"},
        {"check refused", Reply::failure(3001, "验证码已过期"), "验证码已过期"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Copied so that the route owns its own reply.
        const Reply check = c.check;
        server.route("POST", DevServer::path('~', kCodeCheckPath),
                     [check](const devserver::Request &) { return check; });
        click(screen->nextButton());
        ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains(c.message); }));
        EXPECT_FALSE(overlayShown());
        EXPECT_TRUE(screen->nextButton()->isEnabled());
        // Neither a lost nor a refused check clears what was typed.
        EXPECT_EQ(screen->phoneField()->text(), kPhone);
        EXPECT_EQ(screen->codeField()->text(), code);
        EXPECT_EQ(nav->topViewController(), screen);
        clock->advance(3000);
    }
}

TEST_F(PhoneBindingTest, EveryFailedBindingTakesTheOverlayDownAndSaysWhy)
{
    PhoneBindingScreen *screen = open();
    type(screen->phoneField(), kPhone);
    type(screen->codeField(), "1234");
    // The code is right; what fails is the binding sign-in that follows it.
    server.route("POST", DevServer::path('~', kCodeCheckPath),
                 [](const devserver::Request &) { return Reply::envelope(QJsonValue(1)); });
    struct Case {
        const char *what;
        Reply bind;
        const char *message;
    };
    const Case cases[] = {
        {"binding refused", Reply::failure(3001, "该手机号已绑定其他账号"), "该手机号已绑定其他账号"},
        // 2001 without a token to sign in with.
        {"binding without token", Reply::envelope(QJsonValue(QJsonValue::Undefined)), "绑定失败"},
        {"binding lost", Reply::drop(), "发送失败,请检查网络！"},
        {"binding answered with an error page", Reply::html("<html>502 Bad Gateway</html>", 502),
         "发送失败,请检查网络！"},
        {"token refused", Reply::envelope(QJsonValue("no-such-token")), "登录已失效，请重新登录"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Reply bind = c.bind;
        server.route("POST", DevServer::path('~', kSignInPath),
                     [bind](const devserver::Request &) { return bind; });
        // Counted before the tap so the check below sees this tap's send.
        const int binds = int(sent(kSignInPath).size());
        click(screen->nextButton());
        ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains(c.message); }));
        // Sent (a dropped connection may carry it twice: the network layer sends it again once).
        EXPECT_GT(sent(kSignInPath).size(), binds);
        EXPECT_FALSE(overlayShown());
        EXPECT_TRUE(screen->nextButton()->isEnabled());
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(screen->phoneField()->text(), kPhone);
        EXPECT_EQ(screen->codeField()->text(), "1234");
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("isLogin"));
        clock->advance(3000);
    }

    // While the binding is on its way the window is covered and "确定" is off.
    const QString token = devserver::issueToken(server, devserver::kDemoAccount);
    server.route("POST", DevServer::path('~', kSignInPath), [token](const devserver::Request &) {
        // The 200 ms delay keeps the binding in flight long enough to see the overlay up and the
        // button off.
        return Reply::envelope(QJsonValue(token)).after(200);
    });
    const int before = int(sent(kSignInPath).size());
    click(screen->nextButton());
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    ASSERT_TRUE(kwtest::waitUntil([&] { return top<shell::BaseScreen>() == root; }));
    // The delayed success was sent exactly once.
    EXPECT_EQ(sent(kSignInPath).size(), before + 1);
    EXPECT_FALSE(overlayShown());
}

TEST_F(PhoneBindingTest, OutsideAccountPasswordBindsWithAPasswordOrSkips)
{
    auto *screen = new OutsideAccountPasswordScreen;
    screen->setPhoneNumber(kPhone);
    push(screen);
    EXPECT_EQ(screen->title(), "设置密码");
    // Unequal texts: each button refuses with its own message.
    type(screen->passwordField(), "abc123");
    type(screen->confirmField(), "abc124");
    click(screen->doneButton());
    // Each button rejects unequal texts with its own message, and neither sends anything.
    EXPECT_EQ(alerts(), QStringList{"|您两次输入的密码不一致"});
    closeAlerts();
    click(screen->skipButton());
    EXPECT_EQ(alerts(), QStringList{"|您输入的密码不一致"});
    closeAlerts();
    EXPECT_TRUE(sent(kSignInPath).isEmpty());

    // Both empty: "完成" sets no empty password; it says so and sends nothing.
    screen->passwordField()->clear();
    screen->confirmField()->clear();
    // Empty fields are refused by "完成" alone, before any request.
    click(screen->doneButton());
    EXPECT_EQ(alerts(), QStringList{"|密码不能为空!"});
    closeAlerts();
    EXPECT_TRUE(sent(kSignInPath).isEmpty());
    EXPECT_TRUE(events().contains("shezhimima_wancheng_click"));

    // A password typed twice: "完成" sends it as typed; the refusal is told to the teacher.
    type(screen->passwordField(), "abc123");
    type(screen->confirmField(), "abc123");
    click(screen->doneButton());
    ASSERT_TRUE(waitForRequests(kSignInPath, 1));
    // The password goes out as typed, not as a digest.
    EXPECT_EQ(sent(kSignInPath).last().data().toObject().value("pwd"), QJsonValue("abc123"));
    // The phone was never proved on the server, so the binding is refused and its message is
    // shown.
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudText(screen) == "请先验证手机号"; }));

    // "跳过" sends no password; an accepted binding signs in by its token.
    const QString token = devserver::issueToken(server, devserver::kDemoAccount);
    server.route("POST", DevServer::path('~', kSignInPath),
                 [token](const devserver::Request &) { return Reply::envelope(QJsonValue(token)); });
    click(screen->skipButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return top<shell::BaseScreen>() == root; }));
    const QJsonObject data = sent(kSignInPath).last().data().toObject();
    EXPECT_FALSE(data.contains("pwd"));
    // Six fields: the same six as the code-confirmed binding, with no password.
    EXPECT_EQ(data.size(), 6);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
    EXPECT_TRUE(events().contains("bangdingshoujihao_tiaoguo_click"));
}

// A sign-out forgets the outside account of the sign-in: its id alone signs in at the
// marketplace, so nothing of it stays in the defaults for a later start to use.
TEST_F(PhoneBindingTest, ASignOutLeavesNothingOfTheOutsideAccount)
{
    PhoneBindingScreen *screen = open();
    screen->codeField()->setText(sentCode(screen));
    click(screen->nextButton());
    // Confirms with the code that was sent, then waits until the binding has signed the teacher
    // in.
    ASSERT_TRUE(kwtest::waitUntil([] { return SessionManager::checkLoginStatus(); }));

    bool signedOut = false;
    SessionManager::shared().logOffWithSuccessBlock([&] { signedOut = true; }, {});
    ASSERT_TRUE(kwtest::waitUntil([&] { return signedOut; }));
    auto &defaults = platform::UserDefaults::standard();
    // None of the outside account's keys is left in the defaults.
    for (const char *key : {"type", "openid", "gender", "avatar", "nickname"})
        EXPECT_FALSE(defaults.contains(key)) << key;
    // Flushed and read back as raw bytes, so the id is proved absent from the file itself and not
    // only from memory.
    ASSERT_TRUE(defaults.flush());
    QFile file(defaults.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("wx-new-demo"));

    // The next start signs nobody in, and has no account to bind.
    SessionManager::shared().reset();
    SessionManager::shared().autoLoginWithSuccess({}, {});
    EXPECT_FALSE(SessionManager::checkLoginStatus());
    EXPECT_TRUE(OutsideAccount::stored().openid.isEmpty());
}
