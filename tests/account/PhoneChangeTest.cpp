// The phone-change dialog (presented over the basic-information editor) and the new-number
// screen's end when the session cannot follow the number.
#include "PhoneFixture.h"

#include "account/NewPhoneScreen.h"
#include "account/PhoneChangeDialog.h"
#include "account/SmsCodeButton.h"
#include "devserver/handlers/Verification.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"
#include "platform/ui/Popup.h"

#include <QPushButton>

using account::NewPhoneScreen;
using account::PhoneChangeDialog;
using devserver::DevServer;
using devserver::Reply;
using foundation::model::SessionManager;

namespace {

constexpr const char *kChangeCodePath = "/videvez/ubus/services/obtainCode";
constexpr const char *kCheckPath = "/videvez/ubus/services/verificationSMSCode";
const QString kNewPhone = QStringLiteral("13912345678");

class PhoneChangeTest : public PhoneScreenTest
{
protected:
    // The dialog as the basic-information editor (`root`) presents it.
    PhoneChangeDialog *present()
    {
        dialog = new PhoneChangeDialog;
        dialog->setPresenter(
            root, [this](const QString &phone) { chosen << phone; },
            [this] {
                ++closes;
                platform::PopupPresenter::dismiss(dialog, false);
            });
        platform::PopupPresenter::present(dialog, false, true, &window);
        kwtest::spin(0);
        return dialog;
    }
    static void typeInto(foundation::ui::PlaceholderTextEdit *view, const QString &text)
    {
        view->setFocus();
        kwtest::typeText(view, text);
    }
    static QString colorOf(QPushButton *b) { return account::smsCodeButton::color(b); }

    QPointer<PhoneChangeDialog> dialog;
    QStringList chosen;
    int closes = 0;
};

}  // namespace

TEST_F(PhoneChangeTest, DialogSendsACodeCountsDownAndHandsTheNumberBack)
{
    present();
    // Typing limits: 11 for the number, 6 for the code.
    typeInto(dialog->phoneTextView(), "139123456789");
    EXPECT_EQ(dialog->phoneTextView()->text(), kNewPhone);
    typeInto(dialog->codeTextView(), "1234567");
    EXPECT_EQ(dialog->codeTextView()->text(), "123456");
    EXPECT_TRUE(dialog->isKeyBoardUp());

    click(dialog->codeButton());
    ASSERT_TRUE(waitForRequests(kChangeCodePath, 1));
    const QJsonObject data = sent(kChangeCodePath).first().data().toObject();
    EXPECT_EQ(data.value("outboundtelno").toString(), kNewPhone);
    EXPECT_EQ(data.value("type").toString(), "sms_regist");
    EXPECT_EQ(data.value("yid").toString(), "device-7");
    EXPECT_TRUE(data.contains("version"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !dialog->codeButton()->isEnabled(); }));
    EXPECT_EQ(dialog->codeButton()->text(), "重新获取 60秒");
    EXPECT_EQ(colorOf(dialog->codeButton()), "#50c291");
    clock->advance(59000);
    EXPECT_EQ(dialog->codeButton()->text(), "重新获取 1秒");
    clock->advance(1000);
    EXPECT_TRUE(dialog->codeButton()->isEnabled());
    EXPECT_EQ(dialog->codeButton()->text(), "获取验证码");
    EXPECT_EQ(colorOf(dialog->codeButton()), "#f39800");

    // A wrong code is refused in the dialog; the right one goes back to the presenter.
    const QString code = devserver::lastSmsCode(server, kNewPhone);
    dialog->codeTextView()->setText(code == "0000" ? "1111" : "0000");
    click(dialog->determineButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudText(dialog) == "验证码错误"; }));
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(closes, 0);
    dialog->codeTextView()->setText(code);
    click(dialog->determineButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return closes == 1; }));
    EXPECT_EQ(chosen, QStringList{kNewPhone});
    const QJsonObject check = sent(kCheckPath).last().jsonObject();
    EXPECT_EQ(check.value("fromid").toString(), "iOS");
    EXPECT_EQ(check.value("data").toObject().value("vericode").toString(), code);
    EXPECT_TRUE(events().contains("baseInfo_phoneDialog_ok"));
}

TEST_F(PhoneChangeTest, DialogInputChecksAndCancel)
{
    present();
    struct Case {
        const char *phone;
        const char *code;
        bool codeButton;  // else the confirm button
        const char *message;
    };
    const Case cases[] = {
        {"", "", true, "手机号码不能为空"},
        {"23912345678", "", true, "请输入正确的手机号码"},
        {"", "1234", false, "手机号码不能为空"},
        {"13912345678", "", false, "验证码不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        dialog->phoneTextView()->setText(c.phone);
        dialog->codeTextView()->setText(c.code);
        click(c.codeButton ? dialog->codeButton() : dialog->determineButton());
        EXPECT_EQ(hudText(nullptr), c.message);
        // A refusal of what was typed shows as an error, never with the success tick.
        platform::Hud *hud = platform::Hud::HUDForView(nullptr);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->customImage().toImage(),
                  platform::Images::named("error.png").toImage());
        clock->advance(3000);
    }
    // The confirm button checks only that both are there: a number not beginning with 1 goes
    // to the marketplace, which refuses the code.
    dialog->phoneTextView()->setText("23912345678");
    dialog->codeTextView()->setText("1234");
    click(dialog->determineButton());
    ASSERT_TRUE(waitForRequests(kCheckPath, 1));
    EXPECT_TRUE(sent(kChangeCodePath).isEmpty());
    // A 5555 for the code is a refusal like any other: the dialog has no captcha.
    devserver::requireImageCaptcha(server, kNewPhone);
    dialog->phoneTextView()->setText(kNewPhone);
    click(dialog->codeButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudText(dialog) == "请输入图片验证码"; }));
    EXPECT_TRUE(dialog->codeButton()->isEnabled());

    click(dialog->cancelButton());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(chosen.isEmpty());
    kwtest::flushDeletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(PhoneChangeTest, NewNumberWhoseSessionCannotFollowSignsOut)
{
    signInDemo();
    auto *screen = new NewPhoneScreen;
    push(screen);
    type(screen->newTelTextField(), kNewPhone);
    click(screen->verBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !devserver::lastSmsCode(server, kNewPhone).isEmpty(); }));
    type(screen->verifyCode(), devserver::lastSmsCode(server, kNewPhone));
    // The number moves, then the token sign-in is refused.
    server.route("POST", DevServer::path('~', "/videvez/ubus/second/services/signIn"),
                 [](const devserver::Request &) { return Reply::failure(3000, "登录已失效"); });
    click(screen->doneButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudText(screen) == "手机号已更换，请重新登录"; }));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("isLogin"));
    EXPECT_TRUE(platform::UserDefaults::standard().dictionaryForKey("userInfo").isEmpty());
    EXPECT_TRUE(SessionManager::shared().userInfoValueForKey("token").isEmpty());
    EXPECT_EQ(nav->topViewController(), screen);
}
