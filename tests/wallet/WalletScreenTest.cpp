// The wallet screen against the stand-in: the summary, and the ways from "提现" to the
// withdrawal, to adding a card or to setting a pay password.
#include "WalletFixture.h"

#include "support/AdminPost.h"

#include "wallet/AddCardScreen.h"
#include "wallet/BankCardsScreen.h"
#include "wallet/PayPasswordCheckScreen.h"
#include "wallet/PayPasswordPhoneScreen.h"
#include "wallet/WalletScreen.h"
#include "wallet/WalletUi.h"
#include "wallet/WithdrawalScreen.h"

using namespace wallet;

class WalletScreenTest : public WalletTest
{
protected:
    WalletScreen *openWallet()
    {
        auto *wallet = open(new WalletScreen);
        waitFor(walletApi::kAccountInfoPath);
        return wallet;
    }
};

TEST_F(WalletScreenTest, ShowsTheSummaryAndReloadsItOnReturn)
{
    devserver::setWalletBalance(server, userId, 10000, 2050);
    devserver::setWalletFields(server, userId, {{"gross_wages", "8650.00"}, {"jixiao", "320.00"},
                                                {"ranking", QJsonValue::Null}});
    addCard();
    auto *wallet = openWallet();
    // The demo teacher has role 2: the balance as the server writes it.
    EXPECT_EQ(wallet->amountLabel()->text(), "100.00");
    EXPECT_EQ(wallet->frozenLabel()->text(), "待入账:20.50");
    EXPECT_EQ(wallet->totalAmountLabel()->text(), "8650.00");
    EXPECT_EQ(wallet->achievementAmountLabel()->text(), "320.00");
    EXPECT_EQ(wallet->rankLabel()->text(), "暂无");
    EXPECT_EQ(wallet->countLabel()->text(), "1张");
    EXPECT_FALSE(wallet->isLoadingShown());
    EXPECT_TRUE(events().contains("wodeqianbao_enter"));

    devserver::setWalletBalance(server, userId, 5000);
    push(new platform::ViewController);
    nav->popViewController(false);
    waitFor(walletApi::kAccountInfoPath, 2);
    EXPECT_EQ(wallet->amountLabel()->text(), "50.00");
}

TEST_F(WalletScreenTest, WithoutACardTheWithdrawalAsksForAPayPasswordOrACard)
{
    auto *wallet = openWallet();
    // No pay password yet: the prompt to set one, which opens the SMS step.
    click(wallet->row("提现"));
    waitFor(walletApi::kCardListPath);
    ASSERT_EQ(alerts(), QStringList({"信息|尊敬的用户您好，为了保障您的账户资产安全，请您开启支付密码。"}));
    EXPECT_EQ(requestCount(walletApi::kWithdrawCheckPath), 0);
    answerAlert(0);
    EXPECT_NE(waitForTop<PayPasswordPhoneScreen>(), nullptr);

    // With a pay password: the prompt to add a card, which opens the pay-password check.
    setPayPassword("123456");
    nav->popViewController(false);
    waitFor(walletApi::kAccountInfoPath, 2);
    // Back from that road the wallet looks for a card once more, and a tap while it looks
    // does nothing.
    waitFor(walletApi::kCardListPath, 2);
    click(wallet->row("提现"));
    waitFor(walletApi::kCardListPath, 3);
    ASSERT_EQ(alerts(), QStringList({"信息|您目前未增加银行卡,你确定现在增加银行卡吗?"}));
    answerAlert(1);  // "稍后增加" only closes
    EXPECT_EQ(top(), wallet);
    click(wallet->row("提现"));
    waitFor(walletApi::kCardListPath, 4);
    answerAlert(0);
    auto *check = waitForTop<PayPasswordCheckScreen>();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->addCardOnSuccess());
}

TEST_F(WalletScreenTest, AnEmptyCardListNeverReachesTheWithdrawal)
{
    setPayPassword("123456");
    devserver::forceWalletReply(server, walletApi::kCardListPath,
                                {{"code", 2001}, {"msg", "成功"}, {"data", QJsonArray()}});
    auto *wallet = openWallet();
    click(wallet->row("提现"));
    waitFor(walletApi::kCardListPath);
    EXPECT_EQ(alerts(), QStringList({"信息|您目前未增加银行卡,你确定现在增加银行卡吗?"}));
    EXPECT_EQ(requestCount(walletApi::kWithdrawCheckPath), 0);
}

TEST_F(WalletScreenTest, WithACardTheCheckOpensTheWithdrawalOrSaysWhyNot)
{
    addCard();
    auto *wallet = openWallet();
    devserver::forceWalletReply(server, walletApi::kWithdrawCheckPath,
                                {{"code", 5001}, {"msg", "每周只能提现一次"}});
    click(wallet->row("提现"));
    waitFor(walletApi::kWithdrawCheckPath);
    EXPECT_EQ(alerts(), QStringList({"信息|每周只能提现一次"}));
    closeAlerts();

    devserver::forceWalletReply(server, walletApi::kWithdrawCheckPath, {});
    click(wallet->row("提现"));
    waitFor(walletApi::kWithdrawCheckPath, 2);
    auto *withdrawal = waitForTop<WithdrawalScreen>();
    ASSERT_NE(withdrawal, nullptr);
    EXPECT_EQ(withdrawal->chooseBankCard()->text(), "招商银行 尾号5674 *明");
}

TEST_F(WalletScreenTest, FailuresAndTheOfflineCase)
{
    auto *wallet = openWallet();
    devserver::forceWalletReply(server, walletApi::kCardListPath, {});
    server.route("POST", devserver::DevServer::path('~', "/api/user/pay/cardListPay/"),
                 [](const devserver::Request &) { return devserver::Reply::drop(); });
    click(wallet->row("提现"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds(wallet).contains("网络请求失败"); }));
    EXPECT_FALSE(wallet->isLoadingShown());

    platform::Reachability::setForcedOffline(true);
    const int before = requestCount(walletApi::kCardListPath);
    click(wallet->row("提现"));
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return huds(wallet).contains("当前网络不可用，请检查网络连接!"); }));
    settle();
    EXPECT_TRUE(huds(wallet).contains("当前网络不可用，请检查网络连接!"));
    EXPECT_EQ(requestCount(walletApi::kCardListPath), before);
    platform::Reachability::setForcedOffline(false);
}

// An account reply that cannot be read (not JSON, empty, a success whose record is a number)
// answers nothing: the balance shown stays, and the teacher is told that loading failed.
TEST_F(WalletScreenTest, AnUnreadableAccountReplyKeepsTheBalanceAndSaysLoadingFailed)
{
    devserver::setWalletBalance(server, userId, 10000, 2050);
    addCard();
    auto *wallet = openWallet();
    ASSERT_EQ(wallet->amountLabel()->text(), "100.00");
    const QStringList shown{wallet->amountLabel()->text(), wallet->frozenLabel()->text(),
                            wallet->countLabel()->text()};
    const QByteArray replies[] = {"<html>502</html>", "",
                                  R"({"code":2001,"msg":"ok","data":5})",
                                  R"({"code":2001,"msg":"ok","data":[7]})"};
    int asked = 1;
    for (const QByteArray &body : replies) {
        SCOPED_TRACE(body.toStdString());
        server.route("POST", devserver::DevServer::path('~', "/api/user/pay/newaccountInfo/"),
                     [body](const devserver::Request &) {
                         return devserver::Reply::text(body, "application/json");
                     });
        for (auto *h : platform::Hud::allHUDsForView(wallet))
            h->hide(false);
        push(new platform::ViewController);
        nav->popViewController(false);
        waitFor(walletApi::kAccountInfoPath, ++asked);
        ASSERT_TRUE(kwtest::waitUntil([&] { return huds(wallet).contains("网络请求失败"); }));
        EXPECT_EQ((QStringList{wallet->amountLabel()->text(), wallet->frozenLabel()->text(),
                               wallet->countLabel()->text()}),
                  shown);
        EXPECT_FALSE(wallet->isLoadingShown());
    }
}

// An account never read (the reply lost or unreadable from the first) shows its figures as not
// known, never as a balance of zero.
TEST_F(WalletScreenTest, FiguresNotYetReadShowAsNotKnown)
{
    const QByteArray replies[] = {"<html>502</html>", ""};
    for (const QByteArray &body : replies) {
        SCOPED_TRACE(body.toStdString());
        server.route("POST", devserver::DevServer::path('~', "/api/user/pay/newaccountInfo/"),
                     [body](const devserver::Request &) {
                         return devserver::Reply::text(body, "application/json");
                     });
        auto *wallet = open(new WalletScreen);
        EXPECT_EQ(wallet->amountLabel()->text(), "--") << "before the reply";
        waitFor(walletApi::kAccountInfoPath);
        ASSERT_TRUE(kwtest::waitUntil([&] { return huds(wallet).contains("网络请求失败"); }));
        EXPECT_EQ((QStringList{wallet->amountLabel()->text(), wallet->frozenLabel()->text(),
                               wallet->totalAmountLabel()->text(),
                               wallet->achievementAmountLabel()->text(),
                               wallet->rankLabel()->text(), wallet->countLabel()->text()}),
                  (QStringList{"--", "待入账:--", "--", "--", "--", "--"}));
        nav->popViewController(false);
        kwtest::finishExchanges();
        server.clearRequests();
    }
}

// An account whose money, card count or ranking no teacher can have shows those figures as not
// known, as figures not yet read do; sane ones beside them show as they came.
TEST_F(WalletScreenTest, FiguresThatAreNotSaneShowAsNotKnown)
{
    const struct {
        const char *what;
        QJsonObject fields;
        QStringList shown;  // balance, pending, total, performance, ranking, cards
    } cases[] = {
        {"all beyond reason",
         {{"amount", -99999999.999},
          {"preamount", "-99999999.999"},
          {"gross_wages", -99999999.999},
          {"jixiao", "1e308"},
          {"ranking", -99999999.999},
          {"card_count", -99999999.999}},
         {"--", "待入账:--", "--", "--", "--", "--"}},
        {"a third decimal, a count with decimals, too large",
         {{"amount", "12.345"},
          {"preamount", "0"},
          {"gross_wages", "8650.00"},
          {"jixiao", "abc"},
          {"ranking", 1e300},
          {"card_count", "2.5"}},
         {"--", "待入账:0", "8650.00", "--", "--", "--"}},
        {"a ranking with decimals",
         {{"amount", "12.34"}, {"ranking", "3.7"}, {"card_count", "1"}},
         {"12.34", "待入账:", "0", "0", "--", "1张"}},
        {"sane, as numbers",
         {{"amount", 1280.5},
          {"preamount", 150},
          {"gross_wages", 0},
          {"jixiao", "320.00"},
          {"ranking", 12},
          {"card_count", 2}},
         {"1280.5", "待入账:150", "0", "320.00", "12", "2张"}},
        {"a ranking as text, null counts as none",
         {{"amount", "0"}, {"ranking", "12"}, {"card_count", QJsonValue::Null}},
         {"0", "待入账:", "0", "0", "12", "0张"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.route("POST", devserver::DevServer::path('~', "/api/user/pay/newaccountInfo/"),
                     [data = c.fields](const devserver::Request &) {
                         return devserver::Reply::json(
                             QJsonObject{{"code", 2001}, {"msg", "ok"}, {"data", data}});
                     });
        auto *wallet = openWallet();
        EXPECT_EQ((QStringList{wallet->amountLabel()->text(), wallet->frozenLabel()->text(),
                               wallet->totalAmountLabel()->text(),
                               wallet->achievementAmountLabel()->text(),
                               wallet->rankLabel()->text(), wallet->countLabel()->text()}),
                  c.shown);
        nav->popViewController(false);
        kwtest::finishExchanges();
        server.clearRequests();
    }
}

TEST_F(WalletScreenTest, RowsOpenTheirScreensAndBackFollowsTheOpener)
{
    auto *wallet = openWallet();
    click(wallet->row("我的银行卡"));
    EXPECT_NE(waitForTop<BankCardsScreen>(), nullptr);
    nav->popViewController(false);

    // Back returns to the screen the wallet was opened from.
    auto *opener = new platform::ViewController;
    push(opener);
    auto *second = open(new WalletScreen);
    second->backToBeforeView();
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), opener);
    EXPECT_TRUE(events().contains("wodeqianbao_back"));
}

// Signed out, the wallet (the web page's "查看钱包" reaches it) hands over to one sign-in screen,
// whose back returns to the page that opened it; nothing is asked of the marketplace.
TEST_F(WalletScreenTest, SignedOutOneSignInScreenWhoseBackReturnsToThePage)
{
    foundation::model::SessionManager::shared().logOffCompleted();
    ASSERT_FALSE(platform::UserDefaults::standard().boolForKey("isLogin"));
    const int asked = requestCount(walletApi::kAccountInfoPath);
    auto *page = new platform::ViewController;
    open(page);
    auto *wallet = new WalletScreen;
    push(wallet);
    ASSERT_TRUE(kwtest::waitUntil([&] {
        nav->finishTransition();
        return top() && top()->pageName() == "KWLoginViewController";
    }));
    settle(50);
    nav->finishTransition();
    QStringList stack;
    for (platform::ViewController *vc : nav->viewControllers())
        stack << vc->pageName();
    EXPECT_EQ(stack.count("KWLoginViewController"), 1) << stack.join(", ").toStdString();
    EXPECT_FALSE(stack.contains("KWMyWalletViewController")) << stack.join(", ").toStdString();

    auto *signIn = qobject_cast<shell::BaseScreen *>(top());
    ASSERT_NE(signIn, nullptr);
    signIn->backToBeforeView();
    nav->finishTransition();
    ASSERT_TRUE(kwtest::waitUntil([&] {
        nav->finishTransition();
        return top() == page;
    }));
    settle(50);
    nav->finishTransition();
    EXPECT_EQ(top(), page);
    EXPECT_EQ(requestCount(walletApi::kAccountInfoPath), asked);
}

// A wallet made while signed out has its views: shown after a sign-in, it fills them from the
// account reply.
TEST_F(WalletScreenTest, AWalletMadeSignedOutHasItsViewsForTheReply)
{
    foundation::model::SessionManager::shared().logOffCompleted();
    auto *wallet = new WalletScreen;
    wallet->loadViewIfNeeded();
    ASSERT_NE(wallet->amountLabel(), nullptr);
    ASSERT_NE(wallet->countLabel(), nullptr);
    signIn();
    devserver::setWalletBalance(server, userId, 4200);
    addCard();
    open(wallet);
    waitFor(walletApi::kAccountInfoPath);
    EXPECT_EQ(wallet->amountLabel()->text(), "42.00");
    EXPECT_EQ(wallet->countLabel()->text(), "1张");
    EXPECT_EQ(top(), wallet);
}

// The start's token sign-in answered with a short record (the user id and the nickname, as a
// person tries it through the stand-in's admin route). Of the same teacher, the wallet shows the
// balance as it did (by the teacher's role, the amount as the marketplace writes it), and the
// pay-password step offers the teacher's phone and asks for the code there. Of another teacher,
// that step offers no phone: the earlier teacher's is not the new one's.
TEST_F(WalletScreenTest, AShortSignInAnswerKeepsTheSameTeachersBalanceAndPhone)
{
    auto &session = foundation::model::SessionManager::shared();
    devserver::setWalletBalance(server, userId, 128000, 15000);
    EXPECT_EQ(openWallet()->amountLabel()->text(), "1280.00");
    const struct {
        const char *what;
        qint64 userId;
        QString balance;  // empty: not looked at
        QString phone;
    } cases[] = {
        {"the same teacher", userId.toLongLong(), "1280.00", devserver::kDemoAccount},
        {"another teacher", userId.toLongLong() + 1000, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new start: nothing held in memory, the record as the store keeps it.
        session.reset();
        kwtest::adminPost(
            server, "/admin/reply",
            {{"path", devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn")},
             {"body", QJsonObject{{"code", 2001},
                                  {"data", QJsonArray{QJsonObject{
                                               {"user_id", c.userId},
                                               {"nickname", QStringLiteral("王老师")}}}}}}});
        bool answered = false;
        session.autoLoginWithSuccess([&] { answered = true; },
                                     [&](const QString &) { answered = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return answered; }));
        ASSERT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));

        if (!c.balance.isEmpty()) {
            EXPECT_EQ(openWallet()->amountLabel()->text(), c.balance);
        }
        auto *sms = open(new PayPasswordPhoneScreen);
        EXPECT_EQ(sms->phoneLabel()->text(), c.phone);
        if (c.phone.isEmpty())
            continue;
        click(sms->getCodeButton());
        waitFor(walletApi::kSmsCodePath);
        const QJsonObject asked = lastBody(walletApi::kSmsCodePath).value("data").toObject();
        EXPECT_EQ(asked.value("outboundtelno").toString(), c.phone);
        EXPECT_EQ(sms->getCodeButton()->text(), "60秒");
        EXPECT_EQ(allHuds(sms), QStringList());
    }
}
