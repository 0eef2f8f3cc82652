// Recharge: the popup's amount rule, the order of each way, and the answers of the three
// payment services (a paid order credits the stand-in's balance and adds a record).
#include "WalletFixture.h"

#include "platform/core/NotificationCenter.h"
#include "platform/services/Application.h"
#include "platform/services/PaymentSheet.h"
#include "shell/AppDelegate.h"
#include "wallet/Money.h"
#include "wallet/RechargePopup.h"
#include "wallet/WalletScreen.h"

#include <QPushButton>

using namespace wallet;
using walletApi::PayWay;

// Each test starts with the wallet screen open, a server balance of 10000 cents (100.00) and the
// first account-info request answered.
class RechargeTest : public WalletTest
{
protected:
    void SetUp() override
    {
        WalletTest::SetUp();
        // WalletTest::SetUp resets Alipay and UnionPay but not WeChat, so WeChat is reset and
        // registered here before any pay request.
        platform::WeChat::shared().resetForTesting();
        platform::WeChat::shared().registerApp("wxteacher", "teacher");
        // The application delegate routes the services' incoming URLs, as in the client.
        delegate = std::make_unique<shell::AppDelegate>();
        // Balances are in cents. A paid 20 recharge therefore moves 10000 to 12000.
        devserver::setWalletBalance(server, userId, 10000);
        wallet = open(new WalletScreen);
        // Waiting for the first account-info request fixes the starting count that accountReloads
        // comparisons build on.
        waitFor(walletApi::kAccountInfoPath);
    }
    void TearDown() override
    {
        // The delegate is destroyed before the base teardown clears the clock and config.
        delegate.reset();
        WalletTest::TearDown();
    }
    // Returns the popup the recharge button opened, or null if none is showing.
    RechargePopup *openRecharge()
    {
        click(wallet->rechargeButton());
        return wallet->rechargePopup();
    }
    // An ASSERT inside this void helper only ends the helper on failure; the calling test goes on.
    void recharge(const QString &amount, PayWay way)
    {
        auto *popup = openRecharge();
        ASSERT_NE(popup, nullptr);
        type(popup->moneyTextField(), amount);
        click(popup->wayButton(way));
        click(popup->okButton());
    }
    // Counts every account-info request so far. Tests read it before a payment and then wait for
    // one more.
    int accountReloads() const { return requestCount(walletApi::kAccountInfoPath); }
    // Results may show on the wallet screen or on the window, so both HUD lists are joined.
    QStringList messages() { return huds(wallet) + huds(); }

    std::unique_ptr<shell::AppDelegate> delegate;
    WalletScreen *wallet = nullptr;
};

TEST_F(RechargeTest, TheAmountIsCheckedAndUnionPayIsTheDefaultWay)
{
    auto *popup = openRecharge();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->wayButton(PayWay::UnionPay)->isChecked());
    EXPECT_EQ(popup->btnIndex(), 0);
    // The rejected inputs cover zero, a negative value, a dangling or leading dot, a comma, empty
    // text, more than two decimals, a stray symbol and an over-long number. Each must leave the
    // popup open with the error HUD.
    for (const char *refused : {"0", "0.0", "-5", "5.", ".5", "1,5", "", "12.345", "0.001", "5$",
                                "99999999999999999999"}) {
        SCOPED_TRACE(refused);
        popup->moneyTextField()->setText(QString::fromUtf8(refused));
        click(popup->okButton());
        EXPECT_TRUE(huds().contains("输入金额错误！"));
        EXPECT_EQ(wallet->rechargePopup(), popup);
        // The HUDs are hidden so the next input's check sees only its own message.
        for (auto *h : platform::Hud::allHUDsForView(&window))
            h->hide(false);
    }
    // Choosing a way marks only that one; a second tap keeps it.
    click(popup->wayButton(PayWay::Alipay));
    click(popup->wayButton(PayWay::Alipay));
    EXPECT_TRUE(popup->wayButton(PayWay::Alipay)->isChecked());
    EXPECT_FALSE(popup->wayButton(PayWay::UnionPay)->isChecked());
    click(popup->cancelButton());
    EXPECT_EQ(wallet->rechargePopup(), nullptr);

    // Confirming without tapping a way orders through UnionPay, in normalised cents.
    platform::UnionPay::shared().setNextResultForTesting(QStringLiteral("cancel"));
    auto *again = openRecharge();
    // "005" is sent as "5.00": the leading zeros go and two decimals are written. The wallet keeps
    // the same text in orderAmount.
    type(again->moneyTextField(), "005");
    click(again->okButton());
    waitFor(walletApi::kUnionPayOrderPath);
    EXPECT_EQ(lastBody(walletApi::kUnionPayOrderPath).value("data").toObject().value("orderamount").toString(),
              "5.00");
    EXPECT_EQ(wallet->orderAmount(), "5.00");
    EXPECT_TRUE(events().contains("mywallet_charge_yinlian"));
}

TEST_F(RechargeTest, AlipayAnswersThroughTheUrlAndThroughItsCompletion)
{
    auto &alipay = platform::Alipay::shared();
    // Each case gives an Alipay status, whether the answer comes through the routed URL or the
    // completion callback, the expected "title|message" alert (or none) and whether the balance is
    // credited.
    struct Case {
        const char *status;
        bool viaUrl;
        QString alert;
        bool paid;
    } cases[] = {
        {"9000", true, "", true},
        {"9000", false, "", true},
        {"8000", true, "提示|订单正在处理中，请稍后查看", false},
        {"4000", true, "提示|订单支付失败", false},
        {"6001", false, "提示|您已取消支付", false},
        {"6002", true, "提示|网络连接出错", false},
        {"7000", true, "", false},
    };
    qint64 balance = 10000;
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.status).arg(c.viaUrl ? "url" : "completion").toStdString());
        alipay.setNextResultForTesting(QString::fromLatin1(c.status));
        // An installed app answers through the URL that the delegate routes; otherwise the SDK's
        // completion callback answers.
        alipay.setAppInstalledForTesting(c.viaUrl ? 1 : 0);
        // Analytics is reset every round, so events() must equal exactly this round's list.
        platform::Analytics::shared().reset();
        const int reloads = accountReloads();
        // round is incremented here, so waitFor below expects this round's total and the amount is
        // "12.3" plus round - 1.
        recharge(QStringLiteral("12.3%1").arg(round++), PayWay::Alipay);
        waitFor(walletApi::kAlipayOrderPath, round);
        if (c.paid) {
            // For example, the first case gives round 1, the amount "12.30" and 1230 + 0 cents.
            // The second gives 1231 cents.
            balance += 1230 + (round - 1);
            ASSERT_TRUE(kwtest::waitUntil([&] { return messages().contains("充值成功！"); }));
            waitFor(walletApi::kAccountInfoPath, reloads + 1);
            EXPECT_EQ(devserver::walletBalanceCents(server, userId), balance);
            EXPECT_EQ(events(), QStringList({"mywallet_click_charge_ok", "mywallet_charge_alipay", "mywallet_charge_success",
                                             "mywallet_charge_alipay_success"}));
            EXPECT_EQ(wallet->amountLabel()->text(), wallet::money::format(balance));
        } else {
            ASSERT_TRUE(kwtest::waitUntil(
                [&] { return c.alert.isEmpty() || alerts().contains(c.alert); }));
            // The extra 200 ms lets a late alert appear before the exact comparison below.
            kwtest::spin(200);
            EXPECT_EQ(alerts(), c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
            EXPECT_EQ(devserver::walletBalanceCents(server, userId), balance);
            EXPECT_FALSE(events().contains("mywallet_charge_success"));
        }
        closeAlerts();
        for (auto *h : platform::Hud::allHUDsForView(&window))
            h->hide(false);
    }
    // The order carried the bursary of the account and the amount as cents write it.
    const QJsonObject data = lastBody(walletApi::kAlipayOrderPath).value("data").toObject();
    EXPECT_EQ(data.value("orderamount").toString(), "12.36");
    EXPECT_EQ(data.value("bursary").toString(), "0.00");
    EXPECT_TRUE(alipay.orders().last().contains("total_fee=\"12.36\""));
}

TEST_F(RechargeTest, ARefusedOrderSaysWhyAndHandsNothingOver)
{
    devserver::forceWalletReply(server, walletApi::kAlipayOrderPath,
                                {{"code", 5001}, {"msg", "充值通道维护中"}});
    recharge("50", PayWay::Alipay);
    waitFor(walletApi::kAlipayOrderPath);
    // A refused order shows the server's msg on the wallet. Nothing is handed to Alipay, and below
    // nothing is handed to WeChat either.
    EXPECT_TRUE(huds(wallet).contains("充值通道维护中"));
    EXPECT_TRUE(platform::Alipay::shared().orders().isEmpty());

    devserver::forceWalletReply(server, walletApi::kWeChatPayOrderPath,
                                {{"code", 5001}, {"msg", "微信支付暂不可用"}});
    recharge("50", PayWay::WeChatPay);
    waitFor(walletApi::kWeChatPayOrderPath);
    EXPECT_TRUE(huds(wallet).contains("微信支付暂不可用"));
    EXPECT_TRUE(platform::WeChat::shared().payRequests().isEmpty());
}

TEST_F(RechargeTest, UnionPayPresentsItsScreenAndTheWalletReloadsWhenItReturns)
{
    platform::UnionPay::shared().setNextResultForTesting(QStringLiteral("success"));
    const int reloads = accountReloads();
    recharge("20", PayWay::UnionPay);
    waitFor(walletApi::kUnionPayOrderPath);
    ASSERT_TRUE(kwtest::waitUntil([&] { return messages().contains("充值成功"); }));
    // The plug-in is started once, in mode "00".
    EXPECT_EQ(platform::UnionPay::shared().modes(), QStringList({"00"}));
    // 10000 + 2000 cents = 12000, shown below as "120.00" after the reload.
    EXPECT_EQ(devserver::walletBalanceCents(server, userId), 12000);
    // The plug-in's screen covered the wallet; its return reloads the summary.
    waitFor(walletApi::kAccountInfoPath, reloads + 1);
    EXPECT_EQ(wallet->amountLabel()->text(), "120.00");
    EXPECT_TRUE(events().contains("mywallet_charge_yinlian_success"));

    platform::UnionPay::shared().setNextResultForTesting(QStringLiteral("fail"));
    recharge("20", PayWay::UnionPay);
    waitFor(walletApi::kUnionPayOrderPath, 2);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !alerts().isEmpty(); }));
    EXPECT_EQ(alerts(), QStringList({"提示|支付结果：充值失败！"}));
    EXPECT_EQ(devserver::walletBalanceCents(server, userId), 12000);
}

TEST_F(RechargeTest, WeChatPayAnswersThroughTheUrl)
{
    auto &weChat = platform::WeChat::shared();
    weChat.setNextPayResultForTesting(0);
    const int reloads = accountReloads();
    recharge("30", PayWay::WeChatPay);
    waitFor(walletApi::kWeChatPayOrderPath);
    waitFor(walletApi::kAccountInfoPath, reloads + 1);
    ASSERT_EQ(weChat.payRequests().size(), 1);
    // The pay request handed to WeChat carries a non-empty prepay id and a positive timestamp.
    EXPECT_FALSE(weChat.payRequests().first().prepayId.isEmpty());
    EXPECT_GT(weChat.payRequests().first().timeStamp, 0u);
    EXPECT_EQ(devserver::walletBalanceCents(server, userId), 13000);
    EXPECT_TRUE(events().contains("mywallet_charge_weixin_success"));
    // The failure HUD is a fixed prefix followed by the result code. A code of 0 would read
    // "支付失败--0", so its absence shows success raised no failure HUD.
    EXPECT_TRUE(messages().isEmpty() || !messages().contains("支付失败--0"));

    weChat.setNextPayResultForTesting(-2);
    recharge("30", PayWay::WeChatPay);
    waitFor(walletApi::kWeChatPayOrderPath, 2);
    // Result -2 gives the prefix followed by "-2", hence the three dashes.
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds(wallet).contains("支付失败---2"); }));
    EXPECT_EQ(devserver::walletBalanceCents(server, userId), 13000);
}

TEST_F(RechargeTest, ThePaymentSheetAsksTheTeacher)
{
    recharge("8.8", PayWay::Alipay);
    waitFor(walletApi::kAlipayOrderPath);
    platform::PaymentSheet *sheet = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        for (QWidget *o : window.overlays())
            if ((sheet = qobject_cast<platform::PaymentSheet *>(o)))
                return true;
        return false;
    }));
    // "8.8" is shown with two decimals, so 10000 + 880 = 10880 cents after the sheet's confirm
    // button.
    EXPECT_EQ(sheet->amountText(), "¥8.80");
    click(sheet->button("确认付款"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return messages().contains("充值成功！"); }));
    EXPECT_EQ(devserver::walletBalanceCents(server, userId), 10880);
    const QJsonArray records = devserver::walletOf(server, userId).value("records").toArray();
    ASSERT_FALSE(records.isEmpty());
    // The newest record comes first and carries the signed amount.
    EXPECT_EQ(records.first().toObject().value("amountVersion4").toString(), "+8.80");
}
