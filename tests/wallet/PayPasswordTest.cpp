// The pay-password check (typed, or Touch ID), the SMS step and the setting, with where the
// flow lands for each screen that opens it.
#include "WalletFixture.h"

#include "account/CaptchaPopup.h"
#include "devserver/handlers/Password.h"
#include "devserver/handlers/Verification.h"
#include "wallet/AddCardScreen.h"
#include "wallet/BankCardsScreen.h"
#include "wallet/PayPasswordCheckScreen.h"
#include "wallet/PayPasswordPhoneScreen.h"
#include "wallet/PayPasswordSetScreen.h"
#include "wallet/WalletScreen.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>

using namespace wallet;
using foundation::model::SessionManager;

namespace {

// Reads the "touchIdPay" user-defaults flag. The checks below use it to see whether a confirmed
// typed password switched the fingerprint shortcut on.
bool touchIdPay() { return platform::UserDefaults::standard().boolForKey("touchIdPay"); }

}  // namespace

// An empty subclass that gives these tests their own gtest suite name while sharing WalletTest's
// server, window, clock and signed-in user.
class PayPasswordTest : public WalletTest
{
};

TEST_F(PayPasswordTest, TheTypedPasswordIsCheckedByItsHash)
{
    setPayPassword("135790");
    auto *check = open(new PayPasswordCheckScreen);
    QSignalSpy verified(check, &PayPasswordCheckScreen::verified);

    // A click with an empty field is refused on the client: the HUD shows on the check screen and
    // no verification request goes out.
    click(check->nextButton());
    EXPECT_TRUE(huds(check).contains("请输入支付密码"));
    EXPECT_EQ(requestCount(walletApi::kVerifyPayPasswordPath), 0);

    type(check->passwordTextField(), "000000");
    click(check->nextButton());
    // The button stays disabled while the verification request is out, so a second click cannot
    // send it twice.
    EXPECT_FALSE(check->nextButton()->isEnabled());
    waitFor(walletApi::kVerifyPayPasswordPath);
    EXPECT_TRUE(huds().contains("支付密码错误"));
    EXPECT_FALSE(touchIdPay());
    // A wrong answer keeps the typed text, which is why the next step clears the field before
    // typing again.
    EXPECT_EQ(check->passwordTextField()->text(), "000000");

    check->passwordTextField()->clear();
    type(check->passwordTextField(), "135790");
    click(check->nextButton());
    // The count is 2 because requestCount and waitFor count every request to the path since the
    // server started, including the wrong attempt.
    waitFor(walletApi::kVerifyPayPasswordPath, 2);
    const QJsonObject data = lastBody(walletApi::kVerifyPayPasswordPath).value("data").toObject();
    // The paypwd field carries the salted hash of the typed digits. Comparing against
    // SessionManager::saltedPasswordHash ties the client and the server to the same function that
    // setPayPassword used.
    EXPECT_EQ(data.value("paypwd").toString(), SessionManager::saltedPasswordHash("135790"));
    EXPECT_EQ(verified.count(), 1);
    EXPECT_TRUE(touchIdPay());
    EXPECT_EQ(top(), check);  // without adding a card the screen stays

    // A refusal with its message.
    devserver::forceWalletReply(server, walletApi::kVerifyPayPasswordPath,
                                {{"code", 5001}, {"msg", "请先设置支付密码"}});
    // The field still holds "135790", so this click sends a right password. The forced reply makes
    // the server refuse anyway, and its msg is what the HUD shows.
    click(check->nextButton());
    waitFor(walletApi::kVerifyPayPasswordPath, 3);
    EXPECT_TRUE(huds().contains("请先设置支付密码"));
}

TEST_F(PayPasswordTest, SeventeenCharactersAtMost)
{
    auto *check = open(new PayPasswordCheckScreen);
    // Eighteen characters are typed and the field keeps 17, so the cap drops the eighteenth
    // keystroke. Backspace then still removes one, leaving 16.
    type(check->passwordTextField(), QString(18, QLatin1Char('7')));
    EXPECT_EQ(check->passwordTextField()->text().size(), 17);
    QTest::keyClick(check->passwordTextField(), Qt::Key_Backspace);
    EXPECT_EQ(check->passwordTextField()->text().size(), 16);
}

TEST_F(PayPasswordTest, TouchIdStandsInForTheTypedPasswordFromAnotherThread)
{
    auto &auth = platform::LocalAuth::shared();
    // Never asked before a password was confirmed on this device.
    auth.setAvailableForTesting(true);
    open(new PayPasswordCheckScreen);
    // prompts() records each fingerprint prompt. It is empty here because the touchIdPay flag is
    // unset, even though authentication is available.
    EXPECT_TRUE(auth.prompts().isEmpty());

    // Setting the flag directly marks a typed password as confirmed earlier, so later screens may
    // prompt if authentication is available.
    platform::UserDefaults::standard().setBool(true, "touchIdPay");
    // Unavailable: no prompt.
    auth.setAvailableForTesting(false);
    open(new PayPasswordCheckScreen);
    EXPECT_TRUE(auth.prompts().isEmpty());

    // A failed finger: only the log; the screen stays.
    auth.setAvailableForTesting(true);
    auth.setAnswerForTesting(false);
    auto *failing = open(new PayPasswordCheckScreen);
    // One opened screen gives exactly one prompt with this text.
    EXPECT_EQ(auth.prompts(), QStringList({"使用指纹验证支付"}));
    // The answer has come from its thread and anything it posted has run.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(top(), failing);

    // A recognised finger opens the card-adding screen without asking the server.
    auth.setAnswerForTesting(true);
    auto *check = new PayPasswordCheckScreen;
    check->setAddCardOnSuccess(true);
    open(check);
    // With addCardOnSuccess set, a recognised finger pushes AddCardScreen. The zero request count
    // shows this path skips the server's password check.
    EXPECT_NE(waitForTop<AddCardScreen>(), nullptr);
    EXPECT_EQ(requestCount(walletApi::kVerifyPayPasswordPath), 0);

    // Without adding a card the finger is reported.
    auto *plain = new PayPasswordCheckScreen;
    QSignalSpy verified(plain, &PayPasswordCheckScreen::verified);
    open(plain);
    // The fingerprint answer is asynchronous, so the test waits for verified to be emitted once
    // instead of checking at once.
    ASSERT_TRUE(kwtest::waitUntil([&] { return verified.count() == 1; }));
}

TEST_F(PayPasswordTest, SmsCodeWithItsCaptchaThenTheNewPassword)
{
    const QString phone = devserver::kDemoAccount;
    // The server demands an image captcha for this phone and will hand out a known captcha id. The
    // test can then check that the id comes back as yzmid.
    devserver::requireImageCaptcha(server, phone);
    devserver::setNextCaptchaId(server, "cap+1=");
    auto *sms = open(new PayPasswordPhoneScreen);
    EXPECT_EQ(sms->phoneLabel()->text(), phone);

    click(sms->getCodeButton());
    EXPECT_FALSE(sms->getCodeButton()->isEnabled());  // no second request while one is out
    waitFor(walletApi::kSmsCodePath);
    // The button is enabled again once the first answer is handled. That answer demands a captcha,
    // so no code was sent and no countdown has started yet.
    EXPECT_TRUE(sms->getCodeButton()->isEnabled());
    EXPECT_EQ(lastBody(walletApi::kSmsCodePath).value("data").toObject().value("type").toString(),
              "sms_regist");
    // 5555: the captcha, then the request again with it.
    account::CaptchaPopup *captcha = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        // Scans the window's overlays and keeps the popup in captcha for the steps below.
        for (QWidget *o : window.overlays())
            if ((captcha = qobject_cast<account::CaptchaPopup *>(o)))
                return true;
        return false;
    }));
    // The answer is what the picture shows once it has come (each picture asked for has new
    // characters).
    ASSERT_TRUE(kwtest::waitUntil([&] { return captcha->imageV()->pixmap().width() == 120; }));
    // captchaText reads the server's answer for this id, so the typed code is always right.
    type(captcha->imaCodeTF(), devserver::captchaText(server, "cap+1="));
    click(captcha->trueBtn());
    waitFor(walletApi::kSmsCodePath, 2);
    const QJsonObject again = lastBody(walletApi::kSmsCodePath).value("data").toObject();
    EXPECT_EQ(again.value("yzmid").toString(), "cap+1=");
    EXPECT_FALSE(again.value("code").toString().isEmpty());
    // The countdown.
    EXPECT_EQ(sms->getCodeButton()->text(), "60秒");
    EXPECT_FALSE(sms->getCodeButton()->isEnabled());
    clock->advance(1000);
    EXPECT_EQ(sms->getCodeButton()->text(), "59秒");
    clock->advance(59000);
    EXPECT_EQ(sms->getCodeButton()->text(), "获取验证码");
    EXPECT_TRUE(sms->getCodeButton()->isEnabled());

    click(sms->nextButton());
    // An empty code is refused locally, with a HUD on the SMS screen.
    EXPECT_TRUE(huds(sms).contains("请输入验证码"));
    type(sms->textField(), "0000");
    click(sms->nextButton());
    waitFor(walletApi::kSmsCheckPath);
    EXPECT_TRUE(huds(sms).contains("验证码错误"));
    sms->textField()->clear();
    // lastSmsCode reads the code the server generated for this phone.
    type(sms->textField(), devserver::lastSmsCode(server, phone));
    click(sms->nextButton());
    // fromid is read at the top level of the body, not inside data.
    EXPECT_EQ(lastBody(walletApi::kSmsCheckPath).value("fromid").toString(), "iOS");
    auto *set = waitForTop<PayPasswordSetScreen>();
    ASSERT_NE(set, nullptr);

    // Each case is typed into the set screen and must raise one alert, read as "title|message".
    // "12 3" is four characters and also contains a space, yet it gets the space message, so the
    // space rule is checked before the length rule.
    struct Case {
        const char *typed;
        QString alert;
    } cases[] = {
        {"12 3", "|密码中不可包含空格!"},
        {"1234 67", "|密码中不可包含空格!"},
        {"12345", "密码长度不可小于6位|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        set->pwdTextField()->clear();
        type(set->pwdTextField(), QString::fromUtf8(c.typed));
        click(set->okButton());
        EXPECT_EQ(alerts(), QStringList{c.alert});
        closeAlerts();
    }
    // None of the refused passwords reached the server.
    EXPECT_EQ(requestCount(walletApi::kSetPayPasswordPath), 0);
}

TEST_F(PayPasswordTest, WhereTheSettingLandsForEachOpener)
{
    struct Case {
        const char *name;
        std::function<QList<platform::ViewController *>()> stack;
        int landing;  // index in the stack the flow ends on
    };
    // Each case's stack lambda reassigns wallet, so the landing check compares against this
    // round's WalletScreen.
    WalletScreen *wallet = nullptr;
    const Case cases[] = {
        {"from the check over the wallet",
         [&] {
             wallet = new WalletScreen;
             return QList<platform::ViewController *>{wallet, new PayPasswordCheckScreen};
         },
         1},
        {"from the card list over the wallet",
         [&] {
             wallet = new WalletScreen;
             return QList<platform::ViewController *>{wallet, new BankCardsScreen};
         },
         1},
        {"from the wallet's own prompt", [&] {
             wallet = new WalletScreen;
             return QList<platform::ViewController *>{wallet};
         },
         0},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round builds a new stack on the window, so no screen from an earlier round is left
        // on it.
        nav = nullptr;
        auto *root = new platform::ViewController;
        nav = new platform::NavigationController(root);
        window.setRootViewController(nav);
        // stack() is called once here, which creates fresh screens and sets wallet.
        for (auto *screen : c.stack())
            push(screen);
        push(new PayPasswordPhoneScreen);
        auto *set = new PayPasswordSetScreen;
        push(set);
        // The typed password differs each round ("987650", "987651", "987652"), so the server-side
        // hash check proves this round's save.
        const QString typed = QStringLiteral("98765%1").arg(round++);
        type(set->pwdTextField(), typed);
        click(set->okButton());
        // Transitions are finished inside the loop because the pops after saving may be animated
        // or queued.
        ASSERT_TRUE(kwtest::waitUntil([&] {
            nav->finishTransition();
            return !qobject_cast<PayPasswordSetScreen *>(nav->topViewController());
        }));
        nav->finishTransition();
        const QList<platform::ViewController *> stack = nav->viewControllers();
        // The stack keeps landing + 1 entries. For landing 1 that is [root, wallet], so the check
        // or card list above the wallet is popped too. For landing 0 only root remains, and the
        // wallet is popped as well.
        EXPECT_EQ(stack.size(), c.landing + 1);
        // The cast gives both branches of the conditional the same pointer type.
        EXPECT_EQ(nav->topViewController(), c.landing == 0 ? root : static_cast<platform::ViewController *>(wallet));
        EXPECT_TRUE(devserver::isPayPassword(server, userId, SessionManager::saltedPasswordHash(typed)));
        // The save records the signed-in user's id under payPasswordFirstSetUserId.
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("payPasswordFirstSetUserId"), userId);
        EXPECT_TRUE(huds().contains("密码设置成功"));
    }
}

TEST_F(PayPasswordTest, OnTheWayToANewCardTheSettingLandsOnTheCardForm)
{
    // The card list's "添加" without a pay password, and the check's "忘记支付密码?" on the way
    // to a card: once the password is set, the card form the teacher was going to fill, over
    // the card list (the check has nothing more to check).
    struct Case {
        const char *name;
        bool throughTheCheck;
    };
    int round = 0;
    // Only the second case puts a check screen, set to add a card on success, between the card
    // list and the phone screen.
    for (const Case &c : {Case{"the card list's prompt", false}, Case{"the check's forgotten password", true}}) {
        SCOPED_TRACE(c.name);
        auto *root = new platform::ViewController;
        nav = new platform::NavigationController(root);
        window.setRootViewController(nav);
        auto *wallet = new WalletScreen;
        auto *cards = new BankCardsScreen;
        push(wallet);
        push(cards);
        if (c.throughTheCheck) {
            auto *check = new PayPasswordCheckScreen;
            check->setAddCardOnSuccess(true);
            push(check);
        }
        auto *phone = new PayPasswordPhoneScreen;
        phone->setAddCardAfterwards(true);
        push(phone);
        auto *set = new PayPasswordSetScreen;
        // The set screen copies the flag from the phone screen, as the flow passes it from one
        // step to the next.
        set->setAddCardAfterwards(phone->addCardAfterwards());
        push(set);
        type(set->pwdTextField(), QStringLiteral("24680%1").arg(round++));
        click(set->okButton());
        ASSERT_TRUE(kwtest::waitUntil([&] {
            nav->finishTransition();
            return qobject_cast<AddCardScreen *>(nav->topViewController()) != nullptr;
        }));
        // The check, phone and set screens are removed and the card form sits directly on the card
        // list.
        EXPECT_EQ(nav->viewControllers(),
                  (QList<platform::ViewController *>{root, wallet, cards, nav->topViewController()}));
        EXPECT_TRUE(huds().contains("密码设置成功"));
    }
}
