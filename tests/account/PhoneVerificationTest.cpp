/*
 * Tests the phone-verification screen in its three modes (login-password recovery, pay-password
 * recovery, phone change) and the new-number screen. Each test pushes a screen, types into its
 * fields, taps its buttons, then waits on what the dev server recorded to check request envelopes,
 * HUD and alert text, button titles and colours, and what the navigation stack shows next.
 * Countdowns move only when the test advances `clock`. The captcha tests make the server demand an
 * image captcha; the popup then appears as a direct child of the window, and an accepted answer
 * resends the code request.
 */
#include "PhoneFixture.h"

#include "account/CaptchaPopup.h"
#include "account/NewPhoneScreen.h"
#include "account/PasswordChangeScreen.h"
#include "account/PhoneVerificationScreen.h"
#include "account/RepeatingTimer.h"
#include "account/SmsCodeButton.h"
#include "devserver/handlers/Verification.h"
#include "foundation/ui/LoadingOverlay.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

using account::CaptchaPopup;
using account::NewPhoneScreen;
using account::PasswordChangeScreen;
using account::PhoneVerificationScreen;
using account::RepeatingTimer;
using foundation::model::UiState;
using foundation::model::SessionManager;

namespace {

// `sent()` and `waitForRequests()` prefix these with "~" through DevServer::path, so each test
// names only the bare service path.
constexpr const char *kVerificationCodePath = "/videvez/ubus/services/createobtainCode";
constexpr const char *kVerificationCheckPath = "/videvez/ubus/services/verificationSMSCode";
// Used in phone-change mode, where the screen asks the server whether the typed number is the
// bound one.
constexpr const char *kAccountPath = "/ubus/services/check/useraccount";
// The demo account's number: registered on the dev server, and after signInDemo the bound number
// that the labels show masked, e.g. "138****8000".
const QString kDemo = QString::fromLatin1(devserver::kDemoAccount);

// The colour comes back as a string such as "#50c291", which is what the button-state checks
// compare against.
QString colorOf(QPushButton *button) { return account::smsCodeButton::color(button); }

class PhoneVerificationTest : public PhoneScreenTest
{
protected:
    // Every call in this file passes exactly one true flag, so each screen is in exactly one mode.
    PhoneVerificationScreen *open(bool findPassword, bool findPayPwd, bool changePhone)
    {
        auto *screen = new PhoneVerificationScreen;
        screen->setIsFindPassword(findPassword);
        screen->setIsFindPayPwd(findPayPwd);
        screen->setChangePhoneNum(changePhone);
        push(screen);
        return screen;
    }

    // Taps the code button and waits for the stand-in's answer to reach the screen.
    void requestCode(PhoneVerificationScreen *screen)
    {
        // Counting from the requests already recorded lets requestCode be called again later: a
        // second call waits for a second request instead of returning at once.
        const int before = int(sent(kVerificationCodePath).size());
        tap(screen->codeButton());
        ASSERT_TRUE(waitForRequests(kVerificationCodePath, before + 1));
        // Either outcome ends the wait: a refusal, captcha demand or failure enables the button
        // again, while an accepted request starts the countdown timer.
        ASSERT_TRUE(kwtest::waitUntil([&] { return screen->codeButton()->isEnabled() ||
                                                   screen->timer()->isRunning(); }));
    }

    // Null while the top screen is anything else, so it can be polled inside waitUntil.
    PasswordChangeScreen *passwordScreen() const
    {
        return qobject_cast<PasswordChangeScreen *>(nav->topViewController());
    }

    // Counts calls of the recovery callback, which the password screen receives and calls back.
    int blockCalls = 0;

    // Only a popup placed directly on the window is found; null when none is showing.
    CaptchaPopup *captchaView() const
    {
        return window.findChild<CaptchaPopup *>(QString(), Qt::FindDirectChildrenOnly);
    }
};

}  // namespace

TEST_F(PhoneVerificationTest, PasswordRecoveryCountsDownAndChecksTheCodeOfTheTypedNumber)
{
    auto *screen = open(true, false, false);
    screen->setLookForBackPassWordBlock([this] { ++blockCalls; });
    EXPECT_EQ(screen->title(), "找回密码");
    EXPECT_EQ(screen->phoneTextField()->placeholderText(), "请输入注册的手机号");
    EXPECT_EQ(screen->codeButton()->text(), "获取验证码");
    // Green before the first request, grey (#cdcdcd) while counting down, and a different colour
    // (#3fc9cb) once the countdown ends.
    EXPECT_EQ(colorOf(screen->codeButton()), "#50c291");

    type(screen->phoneTextField(), kDemo);
    requestCode(screen);
    // The first request carries yid and version but no yzmid; the resend after a captcha does the
    // opposite.
    const devserver::Request first = sent(kVerificationCodePath).last();
    const QJsonObject data = first.data().toObject();
    EXPECT_EQ(first.jsonObject().value("objId").toString(), "ReqCheckObjVO");
    EXPECT_EQ(first.jsonObject().value("yid").toString(), "device-7");
    EXPECT_EQ(data.value("outboundtelno").toString(), kDemo);
    EXPECT_EQ(data.value("type").toString(), "sms_regist");
    EXPECT_EQ(data.value("yid").toString(), "device-7");
    EXPECT_TRUE(data.contains("version"));
    EXPECT_FALSE(data.contains("yzmid"));

    // 60 at once, then one second apart down to 1, and "重新获取" a second after that.
    EXPECT_EQ(screen->codeButton()->text(), "60秒");
    EXPECT_FALSE(screen->codeButton()->isEnabled());
    EXPECT_EQ(colorOf(screen->codeButton()), "#cdcdcd");
    // Worked case: after 999 ms the title still reads 60; one more millisecond makes 59; 58000 ms
    // more makes 1; another 1000 ms ends the countdown.
    clock->advance(999);
    EXPECT_EQ(screen->codeButton()->text(), "60秒");
    clock->advance(1);
    EXPECT_EQ(screen->codeButton()->text(), "59秒");
    clock->advance(58000);
    EXPECT_EQ(screen->codeButton()->text(), "1秒");
    EXPECT_FALSE(screen->codeButton()->isEnabled());
    clock->advance(1000);
    EXPECT_EQ(screen->codeButton()->text(), "重新获取");
    EXPECT_TRUE(screen->codeButton()->isEnabled());
    EXPECT_EQ(colorOf(screen->codeButton()), "#3fc9cb");
    EXPECT_FALSE(screen->timer()->isRunning());

    // A wrong code: the server's message in an error HUD, the overlay gone.
    type(screen->codeTextField(), "0000" == devserver::lastSmsCode(server, kDemo) ? "1111" : "0000");
    tap(screen->nextButton());
    // The loading overlay appears at the tap, before the server answers, and must be gone once the
    // refusal HUD shows.
    EXPECT_NE(screen->loadingView(), nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !hudText(screen).isNull(); }));
    EXPECT_EQ(hudText(screen), "验证码错误");
    EXPECT_EQ(screen->loadingView(), nullptr);

    // The check goes to the number now in the field, with the code typed.
    screen->codeTextField()->clear();
    type(screen->codeTextField(), devserver::lastSmsCode(server, kDemo));
    tap(screen->nextButton());
    // Two checks are expected because the wrong code above sent the first one.
    ASSERT_TRUE(waitForRequests(kVerificationCheckPath, 2));
    const devserver::Request check = sent(kVerificationCheckPath).last();
    const QJsonObject envelope = check.jsonObject();
    EXPECT_EQ(envelope.value("objId").toString(), "SMSVO");
    EXPECT_EQ(envelope.value("fromid").toString(), "iOS");
    EXPECT_EQ(envelope.value("client_type").toString(), "teacher");
    EXPECT_EQ(check.data().toObject().value("primobile").toString(), kDemo);
    EXPECT_EQ(check.data().toObject().value("vericode").toString(),
              devserver::lastSmsCode(server, kDemo));
    // Accepted: the password screen resets the login password of that number and hands the
    // sign-in screen's callback back when it is done.
    ASSERT_TRUE(kwtest::waitUntil([&] { return passwordScreen() != nullptr; }));
    // The server records only numbers whose code was accepted, so the wrong attempt leaves no
    // trace here.
    EXPECT_EQ(devserver::verifiedPhones(server), QStringList{kDemo});
    EXPECT_EQ(screen->loadingView(), nullptr);
    PasswordChangeScreen *next = passwordScreen();
    EXPECT_TRUE(next->isFindPassword());
    EXPECT_FALSE(next->isFindPayPwd());
    EXPECT_EQ(next->primobile(), kDemo);
    EXPECT_EQ(next->title(), "重置密码");
    ASSERT_TRUE(next->lookForBackPassWordBlock());
    // Calling the block held by the password screen must reach the one set on this screen, hence
    // one call.
    next->lookForBackPassWordBlock()();
    EXPECT_EQ(blockCalls, 1);
    EXPECT_TRUE(labelledEvents().contains("zhaohuimima_enter|找回密码_进入"));
    // Both taps of the next button are logged, whatever the server answered.
    EXPECT_EQ(labelledEvents().count("zhaohuimima_xiayibu_click|找回密码_下一步_点击"), 2);
}

TEST_F(PhoneVerificationTest, PasswordRecoveryRefusesBadInputWithoutSending)
{
    auto *screen = open(true, false, false);
    struct Case {
        QString phone;
        QString alert;
    };
    // Empty, too short (7 digits), and 11 digits that do not begin with 1; none may reach the
    // server.
    const Case cases[] = {{"", "手机号不能为空!"},
                          {"1380013", "手机号码不正确!"},
                          {"23800138000", "手机号码不正确!"}};
    for (const Case &c : cases) {
        screen->phoneTextField()->setText(c.phone);
        tap(screen->codeButton());
        EXPECT_EQ(alertMessage(), c.alert) << c.phone.toStdString();
        EXPECT_TRUE(screen->codeButton()->isEnabled());
        // Closing the alert keeps alertMessage from reading the previous case's message.
        closeAlerts();
    }
    tap(screen->nextButton());
    EXPECT_EQ(alertMessage(), "验证码不能为空!");
    closeAlerts();
    // A short spin gives any stray request time to arrive before asserting that none was sent.
    kwtest::spin(50);
    EXPECT_TRUE(sent(kVerificationCodePath).isEmpty());
    EXPECT_TRUE(sent(kVerificationCheckPath).isEmpty());

    // The server refuses a number that has no account: its message, the button usable again
    // with its title unchanged.
    screen->phoneTextField()->setText("13912345678");
    requestCode(screen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !hudText(screen).isNull(); }));
    EXPECT_EQ(hudText(screen), "该手机号未注册");
    EXPECT_TRUE(screen->codeButton()->isEnabled());
    EXPECT_EQ(screen->codeButton()->text(), "获取验证码");
}

TEST_F(PhoneVerificationTest, InputLimits)
{
    auto *screen = open(true, false, false);
    type(screen->codeTextField(), "123456");
    // The code field here takes 4 digits, and a backspace after the cut still works.
    EXPECT_EQ(screen->codeTextField()->text(), "1234");
    QTest::keyClick(screen->codeTextField(), Qt::Key_Backspace);
    EXPECT_EQ(screen->codeTextField()->text(), "123");

    // Twelve typed digits are cut to 11, which equals kDemo.
    type(screen->phoneTextField(), "138001380001");
    EXPECT_EQ(screen->phoneTextField()->text(), kDemo);
    // A paste longer than the number is cut to its first 11 characters.
    screen->phoneTextField()->clear();
    // The paste path is checked separately from typing, since pasted text arrives in one piece.
    QApplication::clipboard()->setText("13900139000123");
    QTest::keySequence(screen->phoneTextField(), QKeySequence::Paste);
    EXPECT_EQ(screen->phoneTextField()->text(), "13900139000");
}

TEST_F(PhoneVerificationTest, CaptchaBeforeTheCodeResendsWithItsAnswer)
{
    auto *screen = open(true, false, false);
    // From here the server answers the code request for kDemo with a captcha demand instead of
    // sending an SMS.
    devserver::requireImageCaptcha(server, kDemo);
    // Marker and URL characters in the id must reach the server unchanged.
    const QString id = "a+b/c@d~=";
    devserver::setNextCaptchaId(server, id);

    type(screen->phoneTextField(), kDemo);
    requestCode(screen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return captchaView() != nullptr; }));
    EXPECT_TRUE(screen->codeButton()->isEnabled());
    EXPECT_EQ(screen->codeButton()->text(), "获取验证码");
    // The captcha id the server returned is kept in UiState, where the popup reads it.
    EXPECT_EQ(UiState::shared().tokenidStr(), id);

    CaptchaPopup *captcha = captchaView();
    const QString picturePath = devserver::DevServer::path('~', "/api/imagecode/createcode");
    // Waits for both the picture and exactly one picture request, so a second fetch would fail
    // here.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !captcha->imageV()->pixmap().isNull() &&
                                               server.requestsTo(picturePath).size() == 1; }));
    EXPECT_EQ(server.requestsTo(picturePath).first().query.queryItemValue("yzmid", QUrl::FullyDecoded), id);
    // The width check confirms the server's image, not a blank placeholder, reached the popup.
    ASSERT_TRUE(kwtest::waitUntil([&] { return captcha->imageV()->pixmap().width() == 120; }));

    // A wrong answer: the server's message on the window, the view stays with the text.
    type(captcha->imaCodeTF(), "1");
    tap(captcha->trueBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudText(nullptr) == "图片验证码错误"; }));
    EXPECT_EQ(captchaView(), captcha);
    EXPECT_EQ(captcha->imaCodeTF()->text(), "1");

    // The right one (in any case) goes to the server; its acceptance resends the code request.
    const QString answer = devserver::captchaText(server, id).toLower();
    captcha->imaCodeTF()->clear();
    type(captcha->imaCodeTF(), answer);
    tap(captcha->trueBtn());
    // The second code request is the resend triggered by the accepted captcha.
    ASSERT_TRUE(waitForRequests(kVerificationCodePath, 2));
    const QJsonObject check =
        server.requestsTo(devserver::DevServer::path('~', "/api/imagecode/checkcode")).last().jsonObject();
    EXPECT_EQ(check.value("objId").toString(), "ImageCode");
    EXPECT_EQ(check.value("data").toObject(), (QJsonObject{{"yzmid", id}, {"code", answer}}));
    const QJsonObject data = sent(kVerificationCodePath).last().data().toObject();
    EXPECT_EQ(data.value("yzmid").toString(), id);
    EXPECT_EQ(data.value("code").toString(), answer);
    EXPECT_EQ(data.value("outboundtelno").toString(), kDemo);
    // The resend carries yzmid and code in place of yid and version.
    EXPECT_FALSE(data.contains("yid"));
    EXPECT_FALSE(data.contains("version"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->codeButton()->text() == "60秒"; }));
    // The popup is deleted later rather than at once, so deletes are flushed before checking it is
    // gone.
    kwtest::flushDeletes();
    EXPECT_EQ(captchaView(), nullptr);
    EXPECT_FALSE(devserver::lastSmsCode(server, kDemo).isEmpty());
}

TEST_F(PhoneVerificationTest, CancelledCaptchaLeavesTheButtonAsItWas)
{
    auto *screen = open(true, false, false);
    devserver::requireImageCaptcha(server, kDemo);
    type(screen->phoneTextField(), kDemo);
    requestCode(screen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return captchaView() != nullptr; }));
    tap(captchaView()->cancelBtn());
    kwtest::flushDeletes();
    EXPECT_EQ(captchaView(), nullptr);
    // No captcha answer is stored after a cancel.
    EXPECT_TRUE(UiState::shared().codeStr().isNull());
    EXPECT_TRUE(screen->codeButton()->isEnabled());
    EXPECT_EQ(screen->codeButton()->text(), "获取验证码");
    kwtest::spin(50);
    // Still the single original request: cancelling never resends.
    EXPECT_EQ(sent(kVerificationCodePath).size(), 1);
}

TEST_F(PhoneVerificationTest, PayPasswordRecoveryUsesOnlyTheStoredNumber)
{
    signInDemo();
    auto *screen = open(false, true, false);
    EXPECT_EQ(screen->title(), "找回支付密码");
    // Pay mode shows no number field, only the stored number masked with three stars.
    EXPECT_EQ(screen->phoneTextField(), nullptr);
    EXPECT_EQ(screen->phoneLabel()->text(), "验证码将发送到注册手机号：138***8000");
    requestCode(screen);
    EXPECT_EQ(sent(kVerificationCodePath).last().data().toObject().value("outboundtelno").toString(), kDemo);
    EXPECT_EQ(screen->codeButton()->text(), "60秒");

    type(screen->codeTextField(), devserver::lastSmsCode(server, kDemo));
    tap(screen->nextButton());
    ASSERT_TRUE(waitForRequests(kVerificationCheckPath, 1));
    EXPECT_EQ(sent(kVerificationCheckPath).last().data().toObject().value("primobile").toString(), kDemo);
    // Unlike the login-password check, this check carries the session token.
    EXPECT_FALSE(sent(kVerificationCheckPath).last().jsonObject().value("token").toString().isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return passwordScreen() != nullptr; }));
    EXPECT_TRUE(passwordScreen()->isFindPayPwd());
    EXPECT_FALSE(passwordScreen()->isFindPassword());
    EXPECT_EQ(passwordScreen()->title(), "重置支付密码");

    // No events on entering or leaving in this mode.
    nav->popViewController(false);
    kwtest::flushDeletes();
    const QStringList before = labelledEvents();
    EXPECT_TRUE(before.contains("zhaohuimima_xiayibu_click|找回密码_下一步_点击"));
    EXPECT_FALSE(before.join(",").contains("zhaohuimima_enter"));
    tap(qobject_cast<QAbstractButton *>(screen->navigationItem()->leftBarItem()));
    EXPECT_EQ(labelledEvents(), before);
}

TEST_F(PhoneVerificationTest, PhoneChangeChecksTheBoundNumberThenOpensTheNewNumberScreen)
{
    signInDemo();
    auto *screen = open(false, false, true);
    EXPECT_EQ(screen->title(), "修改手机号");
    // Phone-change mode has no code button; the next button checks the number against the bound
    // one.
    EXPECT_EQ(screen->codeButton(), nullptr);
    EXPECT_EQ(screen->phoneLabel()->text(), "当前绑定手机号：138****8000");

    // Ten digits are refused locally with an alert; no account check is sent.
    type(screen->currentPhoneTextField(), "1380013800");
    tap(screen->nextButton());
    EXPECT_EQ(alertMessage(), "手机号不正确");
    closeAlerts();

    // Appending "1" makes a well-formed 11-digit number, so only the server can tell it differs
    // from the bound one.
    type(screen->currentPhoneTextField(), "1");  // 13800138001: not the bound number
    tap(screen->nextButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !hudText(screen).isNull(); }));
    EXPECT_EQ(hudText(screen), "手机号与当前绑定手机号不一致");
    EXPECT_EQ(screen->loadingView(), nullptr);

    // setText replaces the wrong number instead of appending to it.
    screen->currentPhoneTextField()->setText(kDemo);
    tap(screen->nextButton());
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return qobject_cast<NewPhoneScreen *>(nav->topViewController()) != nullptr; }));
    const devserver::Request check = sent(kAccountPath).last();
    const QJsonObject envelope = check.jsonObject();
    EXPECT_EQ(envelope.value("objId").toString(), "UserAccountVO");
    EXPECT_EQ(envelope.value("fromid").toString(), "iOS");
    EXPECT_EQ(envelope.value("version").toString(), "29");
    EXPECT_EQ(check.data().toObject(),
              (QJsonObject{{"user_account", kDemo}, {"idcardnum", "0"}, {"achievenum", "0"}}));
    EXPECT_TRUE(static_cast<NewPhoneScreen *>(nav->topViewController())->vercode().isEmpty());
    // Three taps of next were made, but only two click events were logged.
    EXPECT_EQ(labelledEvents(), (QStringList{"bangdingshouji_enter|绑定手机_进入",
                                     "bangdingshouji_xiayibu_click|绑定手机_下一步_点击",
                                     "bangdingshouji_xiayibu_click|绑定手机_下一步_点击",
                                     "huoquyanzhengma_enter|获取验证码_进入"}));
}

TEST_F(PhoneVerificationTest, PhoneChangeWithoutAStoredNumberShowsAnEmptyOne)
{
    auto *screen = open(false, false, true);
    // With no one signed in, the label ends right after the colon.
    EXPECT_EQ(screen->phoneLabel()->text(), "当前绑定手机号：");
    tap(qobject_cast<QAbstractButton *>(screen->navigationItem()->leftBarItem()));
    EXPECT_TRUE(labelledEvents().contains("bangdingshouji_back|绑定手机_返回"));
}

TEST_F(PhoneVerificationTest, TransportFailureAndLeavingDuringTheCountdown)
{
    auto *screen = open(true, false, false);
    // Dropping the request means no answer arrives at all, only a transport failure.
    server.route("POST", devserver::DevServer::path('~', kVerificationCodePath),
                 [](const devserver::Request &) { return devserver::Reply::drop(); });
    type(screen->phoneTextField(), kDemo);
    tap(screen->codeButton());
    // The button is disabled at the tap, before any answer, so it cannot be tapped twice.
    EXPECT_FALSE(screen->codeButton()->isEnabled());
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->codeButton()->isEnabled(); }));
    // A transport failure shows no HUD; only the button returns.
    EXPECT_TRUE(hudText(screen).isNull());
    EXPECT_EQ(screen->codeButton()->text(), "获取验证码");

    // The countdown ends with the screen: time moving on afterwards reaches nothing.
    screen->startGetVer();
    QPointer<RepeatingTimer> timer = screen->timer();
    tap(qobject_cast<QAbstractButton *>(screen->navigationItem()->leftBarItem()));
    EXPECT_TRUE(labelledEvents().contains("zhaohuimima_back|找回密码_返回"));
    kwtest::flushDeletes();
    // The timer is deleted along with the screen, so the later advance must reach nothing; the
    // test passes if it does not crash.
    EXPECT_TRUE(timer.isNull());
    clock->advance(5000);
}

TEST_F(PhoneVerificationTest, NewNumberCountsDownFrom59AndMovesTheAccount)
{
    signInDemo();
    auto *screen = new NewPhoneScreen;
    push(screen);
    EXPECT_EQ(screen->title(), "绑定新手机号");

    // A 5-digit number is refused locally with an alert.
    type(screen->newTelTextField(), "13912");
    tap(screen->verBtn());
    EXPECT_EQ(alertMessage(), "手机号码不正确!");
    EXPECT_TRUE(screen->verBtn()->isEnabled());
    closeAlerts();

    const QString fresh = "13912345678";
    // Appended to "13912", this completes the number held in `fresh`.
    type(screen->newTelTextField(), "3456789");
    type(screen->verifyCode(), "12345");
    // This screen's code field also keeps only 4 digits.
    EXPECT_EQ(screen->verifyCode()->text(), "1234");
    tap(screen->verBtn());
    ASSERT_TRUE(waitForRequests("/videvez/ubus/services/obtainCode", 1));
    EXPECT_EQ(sent("/videvez/ubus/services/obtainCode").last().data().toObject(),
              (QJsonObject{{"type", "sms_regist"}, {"outboundtelno", fresh}}));
    // Counting starts at 59, one below the recovery screen's 60.
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->verBtn()->text() == "59秒"; }));
    EXPECT_EQ(hudText(screen), "发送成功");
    EXPECT_FALSE(screen->verBtn()->isEnabled());
    EXPECT_EQ(colorOf(screen->verBtn()), "#cdcdcd");
    // 59 − 57 s leaves 2; two more seconds end the countdown and restore the title "验证码".
    clock->advance(57000);
    EXPECT_EQ(screen->verBtn()->text(), "2秒");
    clock->advance(2000);
    EXPECT_EQ(screen->verBtn()->text(), "验证码");
    EXPECT_TRUE(screen->verBtn()->isEnabled());
    EXPECT_EQ(colorOf(screen->verBtn()), "#50c291");

    // A wrong code is refused and the fields stay; the right one moves the account and the
    // token sign-in brings the new number home.
    screen->verifyCode()->setText(devserver::lastSmsCode(server, fresh) == "0000" ? "1111" : "0000");
    tap(screen->doneButton());
    // The done button stays disabled while the check is pending and returns after the refusal.
    EXPECT_FALSE(screen->doneButton()->isEnabled());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudText(screen) == "验证码错误"; }));
    EXPECT_TRUE(screen->doneButton()->isEnabled());
    screen->verifyCode()->setText(devserver::lastSmsCode(server, fresh));
    tap(screen->doneButton());
    // The accepted change pops back to the root screen.
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == root; }));
    EXPECT_EQ(hudText(nullptr), "手机号更换成功") << "the change is told, not only done";
    EXPECT_EQ(SessionManager::shared().userInfoValueForKey("priMobile"), fresh);
    const QJsonObject update = sent("/ubus/services/update/useraccount").last().jsonObject();
    // This request sends "ios" in lower case and an empty version, unlike the other requests'
    // "iOS".
    EXPECT_EQ(update.value("fromid").toString(), "ios");
    EXPECT_EQ(update.value("version").toString(), "");
    EXPECT_TRUE(labelledEvents().contains("huoquyanzhengma_baocun_click|获取验证码_保存_点击"));
}

TEST_F(PhoneVerificationTest, NewNumberCodeAnswerThatIsNoEnvelopeLeavesTheButtonTappable)
{
    signInDemo();
    auto *screen = new NewPhoneScreen;
    push(screen);
    constexpr const char *obtainPath = "/videvez/ubus/services/obtainCode";
    // A plain-text reply is no JSON envelope, so the screen cannot read a result from it.
    server.route("POST", devserver::DevServer::path('~', obtainPath), [](const devserver::Request &) {
        return devserver::Reply::text("busy");
    });
    type(screen->newTelTextField(), "13912345678");
    tap(screen->verBtn());
    EXPECT_FALSE(screen->verBtn()->isEnabled());
    ASSERT_TRUE(waitForRequests(obtainPath, 1));
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->verBtn()->isEnabled(); }));
    EXPECT_EQ(screen->verBtn()->text(), "验证码");
    // Such an answer shows no HUD and leaves the button tappable with its idle title.
    EXPECT_TRUE(hudText(screen).isNull());

    // The next tap sends again.
    server.removeRoutes(devserver::DevServer::path('~', obtainPath));
    tap(screen->verBtn());
    ASSERT_TRUE(waitForRequests(obtainPath, 2));
}
