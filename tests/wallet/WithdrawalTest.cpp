// The withdrawal: the limit, the pay-password popup, the withdrawal itself and its result.
#include "WalletFixture.h"

#include "wallet/ChooseBankCardScreen.h"
#include "wallet/BankCardRow.h"
#include "wallet/Money.h"
#include "wallet/WithdrawalScreen.h"

#include <QPushButton>

using namespace wallet;

// A fixture that seeds the development server's wallet and cards for one user and opens a
// withdrawal screen on them; the tests drive it through its buttons and read alerts, huds and the
// server's recorded requests.
class WithdrawalTest : public WalletTest
{
protected:
    // Both figures are in cents; the pay password is set to "246810", and two cards are added on
    // the server, but only the first is handed to the screen, so the chooser has a second card to
    // list.
    WithdrawalScreen *openWithdrawal(qint64 amount, qint64 pending)
    {
        devserver::setWalletBalance(server, userId, amount, pending);
        setPayPassword("246810");
        const QJsonObject first = addCard();
        addCard(QStringLiteral("中国工商银行"), QStringLiteral("6212260200012345670"));
        AccountSummary summary;
        // The summary gives the screen the same figures the server holds, so its limit and the
        // server's balance agree.
        summary.amountText = money::format(amount);
        summary.amountCents = amount;
        summary.preamountCents = pending;
        return open(new WithdrawalScreen({walletApi::cardFrom(first.toVariantMap())}, summary));
    }
    // Requires the password popup to be open; it types into the popup's field and confirms.
    void enterPassword(WithdrawalScreen *screen, const QString &typed)
    {
        ASSERT_NE(screen->passwordPopup(), nullptr);
        type(screen->passwordTextField(), typed);
        click(screen->saveButton());
    }
};

// Cases are in cents: a balance of 10000 with 2050 pending leaves 10000 - 2050 = 7950 cents, which
// the placeholder shows as 79.50.
TEST_F(WithdrawalTest, TheLimitIsTheBalanceLessThePendingPart)
{
    auto *screen = openWithdrawal(10000, 2050);
    EXPECT_EQ(screen->money()->placeholderText(), "本次最多可提现79.50元");
    // An empty alert means no alert is expected and the password popup must open instead.
    struct Case {
        const char *typed;
        QString alert;
    } cases[] = {
        {"", "|请输入正确的金额!"},
        {"0", "|请输入正确的金额!"},
        {"0.00", "|请输入正确的金额!"},
        {"abc", "|请输入正确的金额!"},
        {"1.999", "|请输入正确的金额!"},
        {"79.51", "|当前可提现额度79.50"},
        {"79.50", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an empty field, so typed text does not add to the previous case's
        // text.
        screen->money()->clear();
        type(screen->money(), QString::fromUtf8(c.typed));
        click(screen->withdrawButton());
        EXPECT_EQ(alerts(), c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
        // The popup opens exactly when the amount was accepted.
        EXPECT_EQ(screen->passwordPopup() != nullptr, c.alert.isEmpty());
        // Cleared so the next case compares against its own alerts only.
        closeAlerts();
    }
    // The last case (79.50) opened the popup; it is closed before a second screen is opened.
    screen->closePopup();

    // More pending than balance: every amount is refused, with the negative limit.
    auto *owing = openWithdrawal(1000, 2000);
    // 1000 - 2000 gives -1000 cents, so even one yuan is over the limit, which is shown as -10.00.
    type(owing->money(), "1");
    click(owing->withdrawButton());
    EXPECT_EQ(alerts(), QStringList({"|当前可提现额度-10.00"}));
}

TEST_F(WithdrawalTest, APayPasswordThenTheWithdrawalLowersTheBalance)
{
    // The limit is 128000 - 15000 = 113000 cents, so 200.5 passes the check.
    auto *screen = openWithdrawal(128000, 15000);
    type(screen->money(), "200.5");
    click(screen->withdrawButton());

    // An empty password gets only a hud; no verification request is sent.
    click(screen->saveButton());  // nothing typed
    EXPECT_TRUE(huds().contains("请输入支付密码"));
    EXPECT_EQ(requestCount(walletApi::kVerifyPayPasswordPath), 0);

    // A wrong password is checked by the server, keeps the popup open and never reaches the
    // withdrawal request.
    enterPassword(screen, "111111");
    waitFor(walletApi::kVerifyPayPasswordPath);
    EXPECT_TRUE(huds().contains("支付密码错误"));
    EXPECT_NE(screen->passwordPopup(), nullptr);
    EXPECT_EQ(requestCount(walletApi::kWithdrawPath), 0);

    // The popup is made anew each time: the wrong password is gone.
    screen->closePopup();
    // Reopening the popup shows an empty field.
    click(screen->withdrawButton());
    EXPECT_TRUE(screen->passwordTextField()->text().isEmpty());
    enterPassword(screen, "246810");
    waitFor(walletApi::kWithdrawPath);
    const QJsonObject data = lastBody(walletApi::kWithdrawPath).value("data").toObject();
    EXPECT_EQ(data.value("money").toString(), "200.50");   // normalised, as cents say it
    // The request carries the whole balance, 1280.00, and not the balance less the pending 150.00.
    EXPECT_EQ(data.value("balance").toString(), "1280.00"); // the whole balance
    EXPECT_EQ(data.value("bankId").toString(), screen->selectedCard().id);
    // The server lowers the stored balance by the 20050 cents withdrawn.
    EXPECT_EQ(devserver::walletBalanceCents(server, userId), 128000 - 20050);

    auto *result = waitForTop<WithdrawalResultScreen>();
    ASSERT_NE(result, nullptr);
    // The expected arrival is the day after today, by the local clock.
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyy-MM-dd");
    EXPECT_EQ(result->rowValue("预计入账时间"), tomorrow + "之前");
    EXPECT_EQ(result->rowValue("入账金额"), "200.50元");
    // The result names the first card, the one passed to the screen.
    EXPECT_EQ(result->rowValue("入账银行卡"), "招商银行 尾号5674");
}

TEST_F(WithdrawalTest, OneWithdrawalAtATimeAndTheServersRefusals)
{
    auto *screen = openWithdrawal(50000, 0);
    // The withdrawal now answers 300 ms late with status "ok" and code 5001, which keeps the
    // request in flight while the checks below run.
    server.route("POST", devserver::DevServer::path('~', "/api/user/pay/withdrawPay/"),
                 [](const devserver::Request &) {
                     return devserver::Reply::envelope(QJsonObject{{"status", "ok"}}, 5001,
                                                       "提现申请已受理，请勿重复提交")
                         .after(300);
                 });
    type(screen->money(), "10");
    click(screen->withdrawButton());
    enterPassword(screen, "246810");
    // After the password is verified the withdrawal request is out, and stays out for the reply's
    // 300 ms delay.
    waitFor(walletApi::kVerifyPayPasswordPath);
    // While the withdrawal is out the button sends nothing more.
    EXPECT_FALSE(screen->withdrawButton()->isEnabled());
    // Calling the handler directly, past the disabled button, still opens no popup while the
    // request is pending.
    screen->getMoneyClick();
    EXPECT_EQ(screen->passwordPopup(), nullptr);
    waitFor(walletApi::kWithdrawPath);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !alerts().isEmpty(); }));
    // Only one withdrawal request reached the server.
    EXPECT_EQ(requestCount(walletApi::kWithdrawPath), 1);
    // "ok" with 5001: the result screen and the server's message.
    EXPECT_NE(waitForTop<WithdrawalResultScreen>(), nullptr);
    EXPECT_EQ(alerts(), QStringList({"|提现申请已受理，请勿重复提交"}));
    closeAlerts();
    // Pops the result screen so the withdrawal screen is on top again.
    nav->popViewController(false);

    // 5004: the balance moved; the message goes after a second.
    server.route("POST", devserver::DevServer::path('~', "/api/user/pay/withdrawPay/"),
                 [](const devserver::Request &) {
                     return devserver::Reply::failure(5004, "账户余额不正确");
                 });
    click(screen->withdrawButton());
    enterPassword(screen, "246810");
    // Waits for the second withdrawal request in this test.
    waitFor(walletApi::kWithdrawPath, 2);
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("账户余额不正确"); }));
    // The test clock is moved one second, after which the refusal's hud must be gone.
    clock->advance(1000);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !huds().contains("账户余额不正确"); }));
    // A short wait shows that no generic network-failure hud follows the refusal.
    kwtest::spin(50);
    EXPECT_FALSE(huds().contains("账户余额不正确"));
    EXPECT_FALSE(huds().contains("网络请求失败"));
}

TEST_F(WithdrawalTest, ChoosingAnotherCard)
{
    auto *screen = openWithdrawal(50000, 0);
    click(screen->chooseBankCard());
    auto *chooser = waitForTop<ChooseBankCardScreen>();
    ASSERT_NE(chooser, nullptr);
    // The chooser loads its rows from the server, so the test waits until both cards are listed.
    ASSERT_TRUE(kwtest::waitUntil([&] { return chooser->rows().size() == 2; }));
    // Row 0 is marked because it is the card the screen opened with.
    EXPECT_TRUE(chooser->rows().at(0)->selectMark()->isVisibleTo(chooser->rows().at(0)));
    EXPECT_FALSE(chooser->rows().at(1)->selectMark()->isVisibleTo(chooser->rows().at(1)));
    // The tail is the last four digits of 6212260200012345670, so it reads 5670.
    EXPECT_EQ(chooser->rows().at(1)->bankNum()->text(), "尾号5670");
    EXPECT_EQ(chooser->rows().at(1)->logoName(), "中国工商银行.png");
    // Tapping the second row returns to the same withdrawal screen with that card selected.
    click(static_cast<QWidget *>(chooser->rows().at(1)));
    EXPECT_EQ(waitForTop<WithdrawalScreen>(), screen);
    EXPECT_EQ(screen->chooseBankCard()->text(), "中国工商银行 尾号5670 *明");
    EXPECT_EQ(screen->selectIndex(), 1);

    type(screen->money(), "10");
    click(screen->withdrawButton());
    enterPassword(screen, "246810");
    waitFor(walletApi::kWithdrawPath);
    // The withdrawal goes to the chosen card, not the one the screen opened with.
    EXPECT_EQ(lastBody(walletApi::kWithdrawPath).value("data").toObject().value("bankId").toString(),
              screen->selectedCard().id);
    auto *result = waitForTop<WithdrawalResultScreen>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->rowValue("入账银行卡"), "中国工商银行 尾号5670");
}
