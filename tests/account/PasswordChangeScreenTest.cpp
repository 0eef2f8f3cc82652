// The password screen in its three modes: the checks in their order, the input bound, each
// mode's request and its success and refusal, the in-flight guard and the return to the root.
#include "AccountFixture.h"
#include "devserver/handlers/Verification.h"

#include "account/PasswordChangeScreen.h"
#include "devserver/handlers/Password.h"

#include <QCryptographicHash>
#include <QPushButton>
#include <QRegularExpression>

using account::PasswordChangeScreen;
using foundation::model::SessionManager;
using shell::BaseScreen;

using devserver::DevServer;
using devserver::Reply;

namespace {

// There is one endpoint per mode: Change posts here, FindLogin posts to kReset, and FindPay posts
// to kPay.
const QString kChange = DevServer::path('~', "/ubus/services/resetLoginPassPwd");
const QString kReset = DevServer::path('~', "/ubus/services/userinfo/resetLoginPwd/");
const QString kPay = DevServer::path('~', "/api/user/pay/setpayPwd/");

// MD5 of the salt followed by the password, hashed as UTF-8; toHex gives 32 lowercase hex digits,
// which the Change test matches with hex32. Salt first: swapping the order gives a different
// digest.
QString digest(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((devserver::passwordSalt() + password).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex());
}

class PasswordChangeScreenTest : public AccountScreenTest
{
protected:
    // Change leaves both flags false; each Find mode sets exactly one.
    enum Mode { Change, FindLogin, FindPay };

    // A root screen with the password screen pushed over a middle one (the phone screen's place).
    PasswordChangeScreen *open(Mode mode, const QString &phone = {})
    {
        // A new root on every open; with the middle screen and this one the stack is three deep,
        // which the Change test counts.
        root = new BaseScreen;
        showStack(root);
        push(new BaseScreen);
        screen = new PasswordChangeScreen;
        screen->setIsFindPassword(mode == FindLogin);
        screen->setIsFindPayPwd(mode == FindPay);
        screen->setPrimobile(phone);
        // Only FindLogin gets the block; blockCalls counts how often it runs.
        if (mode == FindLogin)
            screen->setLookForBackPassWordBlock([this] { ++blockCalls; });
        push(screen);
        return screen;
    }
    // Returns nullptr for a tag the mode does not show, e.g. the old-password field in FindLogin.
    QLineEdit *field(int tag) const { return screen->fieldWithTag(tag); }
    void fill(const QString &newPassword, const QString &confirm, const QString &old = {})
    {
        // The old password is typed only where that field exists, so one helper serves all three
        // modes.
        if (QLineEdit *o = field(PasswordChangeScreen::kOldPasswordTag))
            type(o, old);
        type(field(PasswordChangeScreen::kNewPasswordTag), newPassword);
        type(field(PasswordChangeScreen::kConfirmPasswordTag), confirm);
    }
    void submit() { click(screen->actionButton()); }
    bool waitForHud(const QString &text)
    {
        // Looks only at messages on this screen.
        return kwtest::waitUntil([&] { return huds(screen).contains(text); });
    }

    BaseScreen *root = nullptr;
    PasswordChangeScreen *screen = nullptr;
    int blockCalls = 0;
};

}  // namespace

TEST_F(PasswordChangeScreenTest, ChecksRunInOrderAndStopAtTheFirstFailure)
{
    open(FindLogin, devserver::kDemoAccount);
    struct Case
    {
        const char *newPassword;
        const char *confirm;
        const char *alert;  // "title|message"
    };
    // Each case passes every check before the one it fails, so together the cases prove the order.
    const Case cases[] = {
        {"", "", "新密码不能为空!|"},
        {"12345", "", "密码长度不能小于6位!|"},    // five characters
        {"abc def", "", "|密码中不可包含空格!"},   // the only one without a title
        {"123456", "", "再次输入密码不能为空!|"},  // six characters pass the length check
        {"123456", "1234567", "两次密码输入不一致！|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alert);
        // `type` appends (the binding test builds its phone number in two calls), so both fields
        // are cleared before each case.
        field(PasswordChangeScreen::kNewPasswordTag)->clear();
        field(PasswordChangeScreen::kConfirmPasswordTag)->clear();
        fill(QString::fromUtf8(c.newPassword), QString::fromUtf8(c.confirm));
        submit();
        EXPECT_EQ(alerts(), QStringList{QString::fromUtf8(c.alert)});
        auto list = platform::AlertController::visibleAlerts(activeWindow);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.first()->buttonCount(), 1);
        EXPECT_EQ(list.first()->button(0)->text(), "确定");
        closeAlerts();
    }
    kwtest::spin(50);
    // No failed check sent a request or logged the completion event.
    EXPECT_TRUE(server.requestsTo(kReset).isEmpty());
    EXPECT_FALSE(events().contains("xiugaimima_wancheng_click"));
}

TEST_F(PasswordChangeScreenTest, NoFieldHoldsMoreThanSixteenCharacters)
{
    open(Change);
    for (int tag : {PasswordChangeScreen::kOldPasswordTag, PasswordChangeScreen::kNewPasswordTag,
                    PasswordChangeScreen::kConfirmPasswordTag}) {
        QLineEdit *f = field(tag);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->echoMode(), QLineEdit::Password);
        // Seventeen characters are typed and sixteen are kept.
        type(f, "abcdefghijklmnopq");  // 17 typed
        EXPECT_EQ(f->text(), "abcdefghijklmnop");
        // A paste past the bound is cut too, and an emoji is never split in half.
        f->clear();
        // Fifteen letters plus the emoji would be 17 UTF-16 units; the field keeps 15 instead of
        // splitting the surrogate pair, and drops the trailing "x" too.
        f->insert(QStringLiteral("abcdefghijklmno😀x"));
        EXPECT_EQ(f->text(), "abcdefghijklmno");
        // One backspace removes one whole character: 15 becomes 14.
        QTest::keyClick(f, Qt::Key_Backspace);
        EXPECT_EQ(f->text(), "abcdefghijklmn");
    }
}

TEST_F(PasswordChangeScreenTest, ChangeModeSendsBothDigestsAndReturnsToTheRoot)
{
    signInDemo();
    open(Change);
    EXPECT_EQ(screen->title(), "修改密码");
    EXPECT_EQ(screen->actionButton()->text(), "完成");
    EXPECT_EQ(field(PasswordChangeScreen::kOldPasswordTag)->placeholderText(),
              "请输入旧密码(6到16个字符，区分大小写)");
    EXPECT_TRUE(events().contains("xiugaimima_enter"));

    fill("654321", "654321", devserver::kDemoPassword);
    submit();
    // The button is disabled right after submit, before the reply comes.
    EXPECT_FALSE(screen->actionButton()->isEnabled());  // no second change while in flight
    ASSERT_TRUE(waitForHud("密码重置成功"));

    const QJsonObject body = lastBody(kChange);
    const QRegularExpression hex32("^[0-9a-f]{32}$");
    EXPECT_TRUE(hex32.match(body.value("newpwd").toString()).hasMatch());
    // Both passwords are sent as salted digests, never as the typed text.
    EXPECT_EQ(body.value("newpwd").toString(), digest("654321"));
    EXPECT_EQ(body.value("oldpwd").toString(), digest(devserver::kDemoPassword));
    EXPECT_EQ(body.value("type").toString(), "login");
    EXPECT_EQ(body.value("userid").toString(),
              SessionManager::shared().userInfoValueForKey("user_id"));
    EXPECT_FALSE(body.value("token").toString().isEmpty());
    // The server now accepts the new password for the demo account.
    EXPECT_TRUE(devserver::checkLoginPassword(server, devserver::kDemoAccount, "654321"));
    EXPECT_TRUE(events().contains("xiugaimima_wancheng_click"));
    // The typed password is kept nowhere on disk.
    EXPECT_FALSE(
        platform::UserDefaults::standard().dictionaryForKey("passDict").contains("password"));

    // A second later the whole stack is back at its root.
    EXPECT_EQ(nav->count(), 3);
    // At 999 ms nothing has moved; at exactly 1000 ms the pop to the root starts.
    clock->advance(999);
    EXPECT_EQ(nav->count(), 3);
    clock->advance(1);
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(PasswordChangeScreenTest, ChangeModeRefusalSaysWhichFixedMessage)
{
    signInDemo();
    open(Change);
    // A wrong old password.
    fill("654321", "654321", "000000");
    submit();
    ASSERT_TRUE(waitForHud("密码输入不正确，请再次输入!"));
    // After a refusal the button is enabled again and the typed texts stay.
    EXPECT_TRUE(screen->actionButton()->isEnabled());
    EXPECT_EQ(field(PasswordChangeScreen::kNewPasswordTag)->text(), "654321");

    // The same text in old and new: the server refuses and the screen says why.
    field(PasswordChangeScreen::kOldPasswordTag)->clear();
    type(field(PasswordChangeScreen::kOldPasswordTag), "654321");
    // Cleared so the size check below counts only this submit.
    server.clearRequests();
    submit();
    ASSERT_TRUE(waitForHud("新旧密码一致，请重新输入!"));
    EXPECT_EQ(server.requestsTo(kChange).size(), 1);
    // Even 2 s after a refusal the screen stays on top.
    clock->advance(2000);
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(PasswordChangeScreenTest, FindLoginModeResetsByPhoneOnceAndHandsTheNumberBack)
{
    const QString phone = QStringLiteral("13911112222");
    devserver::addTeacherAccount(server, phone, "oldpass1");
    // A slow reply, so that a second tap lands while the first is in flight.
    server.route("POST", kReset, [&](const devserver::Request &) {
        return Reply::json(QJsonObject{{"status", "ok"}}).after(300);
    });
    open(FindLogin, phone);
    EXPECT_EQ(screen->actionButton()->text(), "确认");
    EXPECT_EQ(field(PasswordChangeScreen::kOldPasswordTag), nullptr);
    EXPECT_EQ(field(PasswordChangeScreen::kNewPasswordTag)->geometry().top(), 15);
    EXPECT_TRUE(events().contains("shezhixinmima_enter"));

    fill("newpass1", "newpass1");
    submit();
    EXPECT_TRUE(screen->isPostRequest());
    // Called directly, bypassing the button, so only the isPostRequest guard can stop a second
    // request.
    screen->alterPwdAction();  // a second tap, whatever the button's state
    ASSERT_TRUE(waitForHud("密码重置成功"));
    // One request despite two calls, and the guard is released after the reply.
    EXPECT_EQ(server.requestsTo(kReset).size(), 1);
    EXPECT_FALSE(screen->isPostRequest());

    const QJsonObject body = lastBody(kReset);
    EXPECT_EQ(body.value("useraccount").toString(), phone);
    EXPECT_EQ(body.value("newpwd").toString(), digest("newpass1"));
    EXPECT_EQ(blockCalls, 1);
    // The last account stays the last one that signed in; the number goes to the sign-in
    // screen through the block.
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("lastuseraccount").isValid());
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("passDict").isValid());
    const QStringList ev = events();
    // The completion event is logged before the save event.
    EXPECT_LT(ev.indexOf("xiugaimima_wancheng_click"), ev.indexOf("shezhixinmima_baocun_click"));

    clock->advance(1000);
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), root);
    // The whole stack, middle screen included, is back at the root.
    EXPECT_EQ(nav->count(), 1);
}

TEST_F(PasswordChangeScreenTest, FindLoginModeNeedsThePhoneProvedOncePerReset)
{
    const QString phone = QStringLiteral("13911113333");
    devserver::addTeacherAccount(server, phone, "oldpass1");
    open(FindLogin, phone);
    fill("newpass1", "newpass1");
    submit();
    // The phone was not proved, so the server refuses and the old password still works.
    ASSERT_TRUE(waitForHud("请先验证手机号"));
    EXPECT_TRUE(devserver::checkLoginPassword(server, phone, "oldpass1"));
    EXPECT_EQ(blockCalls, 0);

    // A right SMS code check is the proof; it serves one reset.
    devserver::markPhoneVerified(server, phone);
    // Moves past the previous message so the next wait sees the new one.
    clock->advance(2000);
    submit();
    ASSERT_TRUE(waitForHud("密码重置成功"));
    EXPECT_TRUE(devserver::checkLoginPassword(server, phone, "newpass1"));
    // The proof is used up by this one reset.
    EXPECT_FALSE(devserver::verifiedPhones(server).contains(phone));
}

TEST_F(PasswordChangeScreenTest, FindLoginModeShowsTheServersErrorAndATransportFailureNothing)
{
    // Not registered, so the server refuses with its own message, which the screen shows as it
    // stands.
    open(FindLogin, "13700000000");  // not registered
    fill("newpass1", "newpass1");
    submit();
    ASSERT_TRUE(waitForHud("该手机号未注册"));
    EXPECT_EQ(blockCalls, 0);
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("lastuseraccount").isValid());
    EXPECT_TRUE(screen->actionButton()->isEnabled());

    // A dropped connection releases the guard and shows nothing.
    clock->advance(2000);
    // From here on every reset request is dropped.
    server.route("POST", kReset, [](const devserver::Request &) { return Reply::drop(); });
    submit();
    // A transport failure also releases the guard, but shows no message and never calls the block.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !screen->isPostRequest(); }));
    EXPECT_TRUE(screen->actionButton()->isEnabled());
    EXPECT_TRUE(huds(screen).isEmpty());
    EXPECT_EQ(blockCalls, 0);
}

TEST_F(PasswordChangeScreenTest, FindPayModeSetsThePayPasswordOfTheSignedInTeacher)
{
    signInDemo();
    const QString userId = SessionManager::shared().userInfoValueForKey("user_id");
    open(FindPay);
    // Pay mode logs neither screen-entry event.
    EXPECT_FALSE(events().contains("xiugaimima_enter"));
    EXPECT_FALSE(events().contains("shezhixinmima_enter"));
    fill("246810", "246810");
    submit();
    ASSERT_TRUE(waitForHud("密码重置成功"));
    const QJsonObject body = lastBody(kPay);
    // Pay mode wraps its fields in an objId/token/data envelope, unlike the flat bodies of the
    // other two modes.
    EXPECT_EQ(body.value("objId").toString(), "SetpayPwdRequest");
    EXPECT_EQ(body.value("token").toString(),
              SessionManager::shared().userInfoValueForKey("token"));
    EXPECT_EQ(body.value("data").toObject().value("userid").toString(), userId);
    EXPECT_EQ(body.value("data").toObject().value("newpaypwd").toString(), digest("246810"));
    // The server now holds the digest as the teacher's pay password.
    EXPECT_TRUE(devserver::isPayPassword(server, userId, digest("246810")));
    EXPECT_FALSE(
        platform::UserDefaults::standard().dictionaryForKey("passDict").contains("password"));
    clock->advance(1000);
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(PasswordChangeScreenTest, FindPayModeSamePasswordSaysSo)
{
    signInDemo();
    open(FindPay);
    fill("246810", "246810");
    submit();
    ASSERT_TRUE(waitForHud("密码重置成功"));
    clock->advance(1000);
    nav->finishTransition();

    // The same password a second time is refused with its own message, and the screen stays.
    open(FindPay);
    fill("246810", "246810");
    submit();
    ASSERT_TRUE(waitForHud("新密码与旧密码一致，请重新输入"));
    clock->advance(1000);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(screen->actionButton()->isEnabled());
}
