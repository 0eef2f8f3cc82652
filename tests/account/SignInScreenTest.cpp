// The sign-in screen: its two layouts, "切换账户", the input limits, the empty-field messages,
// the remember box, a sign-in in flight, success (a new main screen) and failure.
#include "AccountFixture.h"

#include "account/PasswordChangeScreen.h"
#include "account/PhoneVerificationScreen.h"
#include "account/SignInScreen.h"
#include "devserver/handlers/Verification.h"
#include "foundation/ui/HudMessages.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

using account::PasswordChangeScreen;
using account::PhoneVerificationScreen;
using account::SignInScreen;
using shell::AppDelegate;
using shell::BaseScreen;

using devserver::DevServer;
using devserver::Reply;

namespace {

const QString kSignIn = DevServer::path('~', "/videvez/ubus/second/services/signIn");

class SignInScreenTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        platform::NotificationCenter::defaultCenter().addObserver(
            QString(), &observer, [this](const platform::Notification &n) { posted << n.name; });
        // The application delegate's window, with the main screen as its root to begin with.
        app = std::make_unique<AppDelegate>();
        app->goToMainView();
    }
    void TearDown() override
    {
        screen = nullptr;
        app.reset();
        AccountScreenTest::TearDown();
    }

    // The sign-in screen pushed over a base screen, as the tabs push it.
    SignInScreen *open()
    {
        showStack(new BaseScreen, app->window());
        screen = new SignInScreen;
        screen->setHidesBottomBarWhenPushed(true);
        push(screen);
        return screen;
    }
    static void setLastAccount(const QString &account)
    {
        platform::UserDefaults::standard().setObject(account, "lastuseraccount");
    }
    bool waitForRequest() { return server.waitForRequest(kSignIn).has_value(); }

    std::unique_ptr<AppDelegate> app;
    SignInScreen *screen = nullptr;
    QObject observer;
    QStringList posted;
};

}  // namespace

TEST_F(SignInScreenTest, WithALastAccountTheScreenShowsItWithoutAnAccountField)
{
    setLastAccount(devserver::kDemoAccount);
    open();
    EXPECT_EQ(screen->title(), "登录");
    EXPECT_EQ(screen->userNameField(), nullptr);
    ASSERT_NE(screen->accountLabel(), nullptr);
    EXPECT_EQ(screen->accountLabel()->text(), devserver::kDemoAccount);
    ASSERT_NE(screen->switchButton(), nullptr);
    EXPECT_EQ(screen->switchButton()->text(), "切换账户");
    EXPECT_EQ(screen->loginButton()->text(), "登  录");
    EXPECT_EQ(screen->forgetButton()->text(), "忘记密码？");
    EXPECT_EQ(screen->registerButton()->text(), "注册");
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(screen->passwordField()->placeholderText(), "请输入密码");
    EXPECT_TRUE(screen->rememberBox()->isChecked());  // no stored choice: ticked
    EXPECT_TRUE(screen->otherLoginRow()->geometry().top() >
                screen->forgetButton()->geometry().bottom());
    EXPECT_TRUE(events().contains("dengluyemian_enter"));

    // The sign-in uses the label's account; the empty-account check cannot fire.
    type(screen->passwordField(), devserver::kDemoPassword);
    click(screen->loginButton());
    ASSERT_TRUE(waitForRequest());
    EXPECT_EQ(lastBody(kSignIn).value("data").toObject().value("useraccount").toString(),
              devserver::kDemoAccount);
}

// The password shows as dots apart from one another, one for each character typed; dots that
// touch run together into a bar that says nothing of how much was typed.
TEST_F(SignInScreenTest, ThePasswordShowsOneDotApartForEachCharacter)
{
    // In the client's own font, whose circles are as wide as they stand apart.
    const QFont before = QApplication::font();
    platform::installAppFont();
    open();
    QLineEdit *field = screen->passwordField();
    type(field, QStringLiteral("123456"));
    field->clearFocus();  // no caret blinks among the dots
    const QImage shot = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grey of the dots, their soft edges included (not the green of the field's icon): dots
    // whose edges meet make one run.
    const auto ink = [&](int x, int y) {
        const QRgb p = shot.pixel(x, y);
        const int spread = std::max({qRed(p), qGreen(p), qBlue(p)}) -
                           std::min({qRed(p), qGreen(p), qBlue(p)});
        return spread < 24 && qGray(p) < 230;
    };
    // Along the line through the dots' middles (the row with the most of them, short of the
    // clear button at the right end): the runs of ink, each a dot.
    const int width = shot.width() - 40;
    int middle = 0;
    int most = 0;
    for (int y = 0; y < shot.height(); ++y) {
        int inked = 0;
        for (int x = 0; x < width; ++x)
            inked += ink(x, y);
        if (inked > most) {
            most = inked;
            middle = y;
        }
    }
    int dots = 0;
    bool inDot = false;
    for (int x = 0; x < width; ++x) {
        const bool dark = ink(x, middle);
        if (dark && !inDot)
            ++dots;
        inDot = dark;
    }
    EXPECT_EQ(dots, 6);
    QApplication::setFont(before);
}

TEST_F(SignInScreenTest, WithoutALastAccountTheScreenAsksForOne)
{
    platform::UserDefaults::standard().setObject(QVariantMap{{"isRememberPass", false}},
                                                 "passDict");
    open();
    ASSERT_NE(screen->userNameField(), nullptr);
    EXPECT_EQ(screen->accountLabel(), nullptr);
    EXPECT_EQ(screen->switchButton(), nullptr);
    EXPECT_EQ(screen->userNameField()->placeholderText(), "手机号/账号");
    EXPECT_EQ(screen->userNameField()->text(), "");
    EXPECT_TRUE(screen->userNameField()->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
    EXPECT_LT(screen->userNameField()->geometry().top(), screen->passwordField()->geometry().top());
    // The stored choice "no" unticks the box; a tap ticks it again.
    EXPECT_FALSE(screen->rememberBox()->isChecked());
    EXPECT_FALSE(screen->rememberPassword());
    click(screen->rememberBox());
    EXPECT_TRUE(screen->rememberBox()->isChecked());
    EXPECT_TRUE(screen->rememberPassword());
}

TEST_F(SignInScreenTest, SwitchAccountShowsTheFieldFilledWithTheLastAccount)
{
    setLastAccount("13911112222");
    open();
    click(screen->switchButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->userNameField() != nullptr; }));
    ASSERT_NE(screen->userNameField(), nullptr);
    EXPECT_EQ(screen->accountLabel(), nullptr);
    EXPECT_EQ(screen->switchButton(), nullptr);
    EXPECT_EQ(screen->userNameField()->text(), "13911112222");
    EXPECT_TRUE(screen->userNameField()->inputMethodHints() & Qt::ImhDigitsOnly);
    EXPECT_TRUE(screen->userNameField()->isVisible());
    EXPECT_LT(screen->userNameField()->geometry().bottom(),
              screen->passwordField()->geometry().top());
    EXPECT_NE(screen->otherLoginRow(), nullptr);
}

TEST_F(SignInScreenTest, AccountAndPasswordLimits)
{
    open();
    QLineEdit *account = screen->userNameField();
    QLineEdit *password = screen->passwordField();
    type(account, "139111122223");  // a 12th character is refused
    EXPECT_EQ(account->text(), "13911112222");
    type(password, "abcdefghijklmnopq");  // a 17th too
    EXPECT_EQ(password->text(), "abcdefghijklmnop");
    QTest::keyClick(password, Qt::Key_Backspace);  // deleting is always possible
    EXPECT_EQ(password->text(), "abcdefghijklmno");

    // Typing over a selection in a full field puts a character in: refused, password kept.
    account->selectAll();
    QTest::keyClick(account, Qt::Key_5);
    EXPECT_EQ(account->text(), "13911112222");
    EXPECT_EQ(password->text(), "abcdefghijklmno");
    account->end(false);

    // Deleting one character of the account empties the password.
    QTest::keyClick(account, Qt::Key_Backspace);
    EXPECT_EQ(account->text(), "1391111222");
    EXPECT_EQ(password->text(), "");
    // Text the program puts in is no deletion by the teacher.
    type(password, "secret");
    account->setText("139");
    EXPECT_EQ(password->text(), "secret");

    // Only the length before a change counts: one paste into a shorter field goes in whole.
    account->clear();
    type(account, "12345678");
    account->setFocus();
    account->insert("98765");
    EXPECT_EQ(account->text(), "1234567898765");
    account->insert("0");
    EXPECT_EQ(account->text(), "1234567898765");
}

TEST_F(SignInScreenTest, EmptyFieldsSayWhatIsMissingAndSendNothing)
{
    open();
    type(screen->passwordField(), "123456");
    click(screen->loginButton());
    EXPECT_EQ(huds(), QStringList{"手机号不能为空"});
    clock->advance(foundation::hud::readingMs("手机号不能为空"));

    screen->passwordField()->clear();
    type(screen->userNameField(), devserver::kDemoAccount);
    click(screen->loginButton());
    EXPECT_EQ(huds(), QStringList{"密码不能为空"});
    kwtest::spin(50);
    EXPECT_TRUE(server.requestsTo(kSignIn).isEmpty());
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    EXPECT_FALSE(events().contains("dengluyemian_denglu_click"));
}

TEST_F(SignInScreenTest, ASignInInFlightHoldsTheButtonAndAFailureShowsTheMessage)
{
    server.route("POST", kSignIn, [](const devserver::Request &) {
        return Reply::failure(5001, QStringLiteral("账号或密码错误")).after(300);
    });
    open();
    type(screen->userNameField(), devserver::kDemoAccount);
    type(screen->passwordField(), "wrongpw");
    click(screen->loginButton());
    EXPECT_FALSE(screen->loginButton()->isEnabled());
    EXPECT_TRUE(posted.contains("resetPopDataNoty"));
    click(screen->loginButton());  // a second tap does nothing
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->loginButton()->isEnabled(); }));
    EXPECT_EQ(server.requestsTo(kSignIn).size(), 1);
    EXPECT_EQ(huds(screen), QStringList{"账号或密码错误"});
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_FALSE(posted.contains("updateMessagePopData"));
}

TEST_F(SignInScreenTest, SuccessReplacesTheRootWithTheMainScreen)
{
    open();
    type(screen->userNameField(), devserver::kDemoAccount);
    type(screen->passwordField(), devserver::kDemoPassword);
    click(screen->rememberBox());  // do not remember
    click(screen->loginButton());
    QPointer<platform::NavigationController> old(nav);
    ASSERT_TRUE(kwtest::waitUntil([&] { return activeWindow->rootViewController() != old; }));
    kwtest::flushDeletes();
    EXPECT_STREQ(activeWindow->rootViewController()->metaObject()->className(),
                 "shell::MainTabController");
    EXPECT_TRUE(old.isNull());  // the sign-in screen went with the old root
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
    EXPECT_EQ(platform::UserDefaults::standard().dictionaryForKey("passDict"),
              (QVariantMap{{"isRememberPass", false}}));
    // After the reply: "updateMessagePopData", then "resetPopDataNoty".
    const QStringList popNotices = posted.filter(QRegularExpression("PopData"));
    EXPECT_EQ(popNotices,
              QStringList({"resetPopDataNoty", "updateMessagePopData", "resetPopDataNoty"}));
    const QStringList ev = events();
    EXPECT_TRUE(ev.contains("dengluyemian_denglu_click"));
    // Only the password sign-in went out: no second sign-in with an empty token.
    EXPECT_EQ(server.requestsTo(kSignIn).size(), 1);
}

TEST_F(SignInScreenTest, RecoveryEndsOnTheSignInScreenWithTheRecoveredNumber)
{
    const QString phone = QStringLiteral("13911112222");
    devserver::addTeacherAccount(server, phone, "oldpass1");
    setLastAccount(devserver::kDemoAccount);
    // The sign-in screen pushed over the signed-out me tab, as the client opens it: the
    // recovery ends on it, not on the tab under it.
    auto *meTab = new shell::BaseScreen;
    showStack(meTab, app->window());
    screen = new SignInScreen;
    push(screen);

    // "忘记密码？" opens the phone screen in its password-recovery mode.
    click(screen->forgetButton());
    nav->finishTransition();
    auto *phoneScreen = qobject_cast<PhoneVerificationScreen *>(nav->topViewController());
    ASSERT_NE(phoneScreen, nullptr);
    EXPECT_TRUE(phoneScreen->isFindPassword());
    EXPECT_EQ(phoneScreen->navigationItem()->title(), "找回密码");
    EXPECT_TRUE(events().contains("dengluyemian_wangjimima_click"));

    // The number and its SMS code.
    type(phoneScreen->phoneTextField(), phone);
    click(phoneScreen->codeButton());
    ASSERT_TRUE(
        kwtest::waitUntil([&] { return !devserver::lastSmsCode(server, phone).isEmpty(); }));
    type(phoneScreen->codeTextField(), devserver::lastSmsCode(server, phone));
    click(phoneScreen->nextButton());
    PasswordChangeScreen *reset = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        nav->finishTransition();
        reset = qobject_cast<PasswordChangeScreen *>(nav->topViewController());
        return reset != nullptr;
    }));
    EXPECT_EQ(reset->primobile(), phone);

    // The new password.
    type(reset->fieldWithTag(PasswordChangeScreen::kNewPasswordTag), "newpass1");
    type(reset->fieldWithTag(PasswordChangeScreen::kConfirmPasswordTag), "newpass1");
    click(reset->actionButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds(reset).contains("密码重置成功"); }));
    clock->advance(1000);
    nav->finishTransition();

    // Back on the sign-in screen, now asking for the account, filled with the recovered number.
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == screen; }));
    ASSERT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(nav->viewControllers(), (QList<platform::ViewController *>{meTab, screen}));
    ASSERT_NE(screen->userNameField(), nullptr);
    EXPECT_EQ(screen->accountLabel(), nullptr);
    EXPECT_EQ(screen->userNameField()->text(), phone);
    // Another sign-in screen offers the last account that signed in: the recovered number has
    // not signed in yet, and a wrong password typed for it changes nothing of that.
    type(screen->passwordField(), "wrongpass");
    click(screen->loginButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->loginButton()->isEnabled(); }));
    auto *another = new SignInScreen;
    push(another);
    ASSERT_NE(another->accountLabel(), nullptr);
    EXPECT_EQ(another->accountLabel()->text(), devserver::kDemoAccount);
    nav->popViewController(false);
    nav->finishTransition();
    ASSERT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->userNameField()->text(), phone);

    // The new password signs in.
    screen->passwordField()->clear();
    type(screen->passwordField(), "newpass1");
    click(screen->loginButton());
    QPointer<platform::NavigationController> old(nav);
    ASSERT_TRUE(kwtest::waitUntil([&] { return activeWindow->rootViewController() != old; }));
    EXPECT_EQ(lastBody(kSignIn).value("data").toObject().value("useraccount").toString(), phone);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("lastuseraccount"), phone);
}
