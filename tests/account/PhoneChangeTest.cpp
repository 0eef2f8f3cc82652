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
#include "platform/core/SecretStore.h"
#include "support/NetworkWait.h"

#include <QMutex>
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

// After the number moved, the token sign-in that brings the new record decides the session as
// the start-up's does: only a refusal of the session signs the teacher out; a server error keeps
// the teacher signed in with the new number, and the sign-in is tried again.
TEST_F(PhoneChangeTest, NewNumberWhoseSessionCannotFollowSignsOutOnlyWhenRefused)
{
    const QString signInPath = DevServer::path('~', "/videvez/ubus/second/services/signIn");
    const struct {
        const char *what;
        std::function<Reply()> answer;
        bool signsOut;
    } cases[] = {
        {"session over (3000)", [] { return Reply::failure(3000, "登录已失效"); }, true},
        {"account refused (5001)", [] { return Reply::failure(5001, "账号已被禁用"); }, true},
        {"busy (5000)", [] { return Reply::failure(5000, "服务器繁忙"); }, false},
        {"an HTTP error page", [] { return Reply::html("<html>502</html>", 502); }, false},
        {"no answer", [] { return Reply::drop(); }, false},
    };
    // The sign-in's answer while one is set; the marketplace's own otherwise.
    auto forced = std::make_shared<std::function<Reply()>>();
    auto mutex = std::make_shared<QMutex>();
    server.route("POST", signInPath, [forced, mutex](const devserver::Request &) {
        QMutexLocker lock(mutex.get());
        return *forced ? (*forced)() : Reply::passOn();
    });
    const auto force = [&](std::function<Reply()> answer) {
        QMutexLocker lock(mutex.get());
        *forced = std::move(answer);
    };
    int round = 0;
    QString current = QString::fromLatin1(devserver::kDemoAccount);  // the account's number now
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString phone = QStringLiteral("1391234%1").arg(5600 + round++);
        force({});
        bool signedIn = false;
        SessionManager::shared().loginWithUsername(current, devserver::kDemoPassword, true,
                                                   [&] { signedIn = true; }, {});
        ASSERT_TRUE(kwtest::waitUntil([&] { return signedIn; }));
        current = phone;
        const QString token = SessionManager::shared().userInfoValueForKey("token");
        // The screen goes when the change is through.
        QPointer<NewPhoneScreen> screen = new NewPhoneScreen;
        push(screen);
        type(screen->newTelTextField(), phone);
        click(screen->verBtn());
        ASSERT_TRUE(kwtest::waitUntil([&] { return !devserver::lastSmsCode(server, phone).isEmpty(); }));
        type(screen->verifyCode(), devserver::lastSmsCode(server, phone));
        // The number moves, then the token sign-in is answered so.
        force(c.answer);
        server.clearRequests();
        click(screen->doneButton());
        ASSERT_TRUE(kwtest::waitUntil([&] {
            const QString said = (screen ? hudText(screen) : QString()) + hudText(nullptr);
            return said.contains("手机号已更换，请重新登录") || said.contains("手机号更换成功");
        }));
        const int asked = int(server.requestsTo(signInPath).size());
        if (c.signsOut) {
            ASSERT_TRUE(screen);
            EXPECT_EQ(hudText(screen), "手机号已更换，请重新登录");
            EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("isLogin"));
            EXPECT_TRUE(platform::UserDefaults::standard().dictionaryForKey("userInfo").isEmpty());
            EXPECT_TRUE(SessionManager::shared().userInfoValueForKey("token").isEmpty());
            continue;
        }
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
        EXPECT_EQ(SessionManager::shared().userInfoValueForKey("token"), token);
        EXPECT_EQ(platform::SecretStore::shared().value("token"), token);
        EXPECT_EQ(SessionManager::shared().userInfoValueForKey("priMobile"), phone);
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("lastuseraccount"), phone);
        // The sign-in is tried again a little later; once answered, the server's record is kept.
        force({});
        clock->advance(SessionManager::kFirstRenewalDelayMs);
        ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo(signInPath).size() > asked; }));
        kwtest::finishExchanges();
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
        EXPECT_EQ(SessionManager::shared().userInfoValueForKey("priMobile"), phone);
        SessionManager::shared().logOffCompleted();
    }
}
