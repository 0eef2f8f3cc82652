// The wallet in the whole client: launched, signed in, the wallet opened from the me tab as its
// wallet row does; a card added behind a new pay password, a withdrawal, and a recharge whose
// answer comes back through the incoming URL.
#include "WalletFixture.h"

#include "devserver/handlers/Verification.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/UiState.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Application.h"
#include "shell/AppDelegate.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"
#include "wallet/AddCardBankScreen.h"
#include "wallet/AddCardScreen.h"
#include "wallet/BankCardsScreen.h"
#include "wallet/Money.h"
#include "wallet/PayPasswordCheckScreen.h"
#include "wallet/PayPasswordPhoneScreen.h"
#include "wallet/PayPasswordSetScreen.h"
#include "wallet/RechargePopup.h"
#include "wallet/WalletScreen.h"
#include "wallet/WalletUi.h"
#include "wallet/WithdrawalScreen.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QLoggingCategory>
#include <QPushButton>

using namespace wallet;
using foundation::model::UiState;

class JourneyTest : public ::testing::Test
{
protected:
    // A teacher whose password could not turn up anywhere by chance.
    static constexpr const char *kAccount = "13911112222";
    static constexpr const char *kPassword = "Zy7#quiet-harbour";

    JourneyTest()
    {
        // Every line the client could log, debug included, is looked at for secrets.
        QLoggingCategory::setFilterRules(QStringLiteral("kw.*=true"));
    }
    ~JourneyTest() override { QLoggingCategory::setFilterRules(QString()); }

    // The files under the client's root, and the client's log lines, that hold `secret`.
    QStringList placesHolding(const QString &secret) const
    {
        QStringList found;
        // A secret of digits counts on its own, not inside a longer number: a six-digit code
        // turns up by chance in the many-digit times an events file holds.
        const QRegularExpression whole(QStringLiteral("(?<![0-9])%1(?![0-9])")
                                           .arg(QRegularExpression::escape(secret)));
        QDirIterator it(kwtest::testRoot(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) &&
                QString::fromLatin1(file.readAll()).contains(whole))
                found << file.fileName();
        }
        // The stand-in's own lines play the outside world (its SMS gateway prints the code).
        for (const QString &line : logs.lines())
            if (!line.startsWith(QLatin1String("devserver")) && line.contains(whole))
                found << line;
        return found;
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        platform::Config::set("server/directoryHost", server.baseUrl());
        platform::Config::set("server/teachBase", server.teachUrl());
        platform::Config::set("server/cmsBase", server.cmsUrl());
        platform::Config::set("im/server", devserver::imWebSocketUrl(server));
        platform::Config::set("analytics/server", server.baseUrl());
        platform::Config::set("app/openUrls", false);
        platform::Config::set("payments/gateway", server.baseUrl() + "/paygate");
        platform::Animation::setDurationScale(0);
        platform::Analytics::shared().reset();
        platform::Alipay::shared().resetForTesting();
        platform::WeChat::shared().resetForTesting();
        UiState::shared().reset();
        // Not the first launch; the password was remembered, so the launch signs in by token.
        // The sign-in of that earlier launch went to the addresses its directory gave.
        platform::UserDefaults::standard().setInteger(1, "times");
        foundation::net::BaseAddresses::shared().setServerAddress(server.serverUrl());
        foundation::net::BaseAddresses::shared().setWapServerAddress(server.wapUrl());
        bool done = false;
        devserver::addTeacherAccount(server, kAccount, kPassword);
        foundation::model::SessionManager::shared().loginWithUsername(
            kAccount, kPassword, true, [&] { done = true; }, [&](const QString &) { done = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
        ASSERT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
        userId = foundation::model::SessionManager::shared().userInfoValueForKey("user_id");
        delegate = std::make_unique<shell::AppDelegate>();
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions());
        ASSERT_TRUE(kwtest::waitUntil([&] { return tabs() != nullptr; }));
        platform::UiClock::setInstance(clock);
    }
    void TearDown() override
    {
        platform::UiClock::setInstance(nullptr);
        delegate.reset();
        platform::Config::reset();
    }

    shell::MainTabController *tabs() const
    {
        return delegate->window()
                   ? qobject_cast<shell::MainTabController *>(delegate->window()->rootViewController())
                   : nullptr;
    }
    platform::NavigationController *nav() const
    {
        return UiState::shared().navAs<platform::NavigationController>();
    }
    template <class Screen>
    Screen *waitForTop()
    {
        Screen *found = nullptr;
        kwtest::waitUntil([&] {
            if (auto *n = nav()) {
                n->finishTransition();
                found = qobject_cast<Screen *>(n->topViewController());
            }
            return found != nullptr;
        });
        return found;
    }
    // The stand-in has answered `count` requests to the path, and the client has handled the
    // answers: what the screens show after them is in.
    void waitFor(const char *clientPath, int count)
    {
        const QString p = QString::fromLatin1(clientPath);
        const QString path = devserver::DevServer::path(p.at(0).toLatin1(), p.mid(1));
        ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo(path).size() >= count; }));
        kwtest::finishExchanges(path);
    }
    int count(const char *clientPath) const
    {
        const QString p = QString::fromLatin1(clientPath);
        return int(server.requestsTo(devserver::DevServer::path(p.at(0).toLatin1(), p.mid(1))).size());
    }
    void answerAlert(int index)
    {
        QList<platform::AlertController *> list;
        ASSERT_TRUE(kwtest::waitUntil([&] {
            list = platform::AlertController::visibleAlerts(delegate->window());
            return !list.isEmpty();
        }));
        QTest::mouseClick(list.last()->button(index), Qt::LeftButton);
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        kwtest::typeText(field, text);
    }
    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // The me tab, and the wallet pushed on its stack as its wallet row does.
    WalletScreen *openWalletFromMeTab()
    {
        platform::NotificationCenter::defaultCenter().post("notifactionChangeView", QStringLiteral("2"));
        EXPECT_TRUE(kwtest::waitUntil(
            [&] { return tabs()->selectedIndex() == shell::MainTabController::MeTab; }));
        EXPECT_EQ(tabs()->selectedIndex(), shell::MainTabController::MeTab);
        auto *screen = shell::ScreenFactory::make("KWMyWalletViewController");
        EXPECT_NE(qobject_cast<WalletScreen *>(screen), nullptr);
        nav()->pushViewController(screen, true);
        auto *wallet = waitForTop<WalletScreen>();
        return wallet;
    }

    kwtest::LogCapture logs;
    devserver::DevServer server;
    std::shared_ptr<platform::ManualUiClock> clock = std::make_shared<platform::ManualUiClock>();
    std::unique_ptr<shell::AppDelegate> delegate;
    QString userId;
};

TEST_F(JourneyTest, ACardBehindANewPayPasswordThenAWithdrawal)
{
    devserver::setWalletBalance(server, userId, 100000, 20000);
    // A busy marketplace answers the card list late: each step goes on once the client has
    // handled the answer, whenever it comes.
    server.route("POST", devserver::DevServer::path('~', QString::fromLatin1(walletApi::kCardListPath + 1)),
                 [this](const devserver::Request &) {
                     const QJsonArray cards = devserver::walletOf(server, userId).value("cards").toArray();
                     return (cards.isEmpty() ? devserver::Reply::envelope()
                                             : devserver::Reply::envelope(cards))
                         .after(300);
                 });
    auto *wallet = openWalletFromMeTab();
    ASSERT_NE(wallet, nullptr);
    // The me tab asks for the same account record: the wallet's own answer is the one shown.
    ASSERT_TRUE(kwtest::waitUntil([&] { return wallet->amountLabel()->text() == "1000.00"; }));

    // My cards → 添加: no pay password yet, so it is set first.
    click(wallet->row("我的银行卡"));
    auto *cards = waitForTop<BankCardsScreen>();
    ASSERT_NE(cards, nullptr);
    waitFor(walletApi::kCardListPath, 1);
    QTest::mouseClick(cards->addButton(), Qt::LeftButton);
    answerAlert(0);
    auto *sms = waitForTop<PayPasswordPhoneScreen>();
    ASSERT_NE(sms, nullptr);
    QTest::mouseClick(sms->getCodeButton(), Qt::LeftButton);
    waitFor(walletApi::kSmsCodePath, 1);
    const QString smsCode = devserver::lastSmsCode(server, kAccount);
    ASSERT_FALSE(smsCode.isEmpty());
    type(sms->textField(), smsCode);
    QTest::mouseClick(sms->nextButton(), Qt::LeftButton);
    auto *set = waitForTop<PayPasswordSetScreen>();
    ASSERT_NE(set, nullptr);
    type(set->pwdTextField(), "520131");
    QTest::mouseClick(set->okButton(), Qt::LeftButton);

    // The pay password set, the teacher is where "添加" was leading: the card form, over the
    // card list.
    auto *step1 = waitForTop<AddCardScreen>();
    ASSERT_NE(step1, nullptr);
    ASSERT_EQ(nav()->viewControllers().size(), 4);  // the me tab, the wallet, the list, the form
    EXPECT_EQ(nav()->viewControllers().at(1), wallet);
    EXPECT_EQ(nav()->viewControllers().at(2), cards);
    type(step1->numberField(), "6225880112345674");
    QTest::mouseClick(step1->nextButton(), Qt::LeftButton);
    auto *step2 = waitForTop<AddCardBankScreen>();
    ASSERT_NE(step2, nullptr);
    EXPECT_EQ(step2->bankNameTF()->text(), "招商银行");
    QTest::mouseClick(step2->nextStepBtn(), Qt::LeftButton);
    answerAlert(0);
    EXPECT_EQ(waitForTop<BankCardsScreen>(), cards);
    waitFor(walletApi::kCardListPath, 2);
    EXPECT_EQ(cards->rows().size(), 1);

    // 添加 again: now the pay password is asked first, then the card.
    QTest::mouseClick(cards->addButton(), Qt::LeftButton);
    auto *check = waitForTop<PayPasswordCheckScreen>();
    ASSERT_NE(check, nullptr);
    type(check->passwordTextField(), "520131");
    QTest::mouseClick(check->nextButton(), Qt::LeftButton);
    step1 = waitForTop<AddCardScreen>();
    ASSERT_NE(step1, nullptr);
    type(step1->numberField(), "6212260200012345670");
    QTest::mouseClick(step1->nextButton(), Qt::LeftButton);
    step2 = waitForTop<AddCardBankScreen>();
    ASSERT_NE(step2, nullptr);
    QTest::mouseClick(step2->nextStepBtn(), Qt::LeftButton);
    answerAlert(0);
    EXPECT_EQ(waitForTop<BankCardsScreen>(), cards);
    waitFor(walletApi::kCardListPath, 3);
    EXPECT_EQ(cards->rows().size(), 2);
    const int reloads = count(walletApi::kAccountInfoPath);
    nav()->popViewController(false);

    // 提现 → the amount → the pay password → the result; back on the wallet the balance fell
    // by exactly the amount.
    ASSERT_EQ(waitForTop<WalletScreen>(), wallet);
    waitFor(walletApi::kAccountInfoPath, reloads + 1);
    click(wallet->row("提现"));
    auto *withdrawal = waitForTop<WithdrawalScreen>();
    ASSERT_NE(withdrawal, nullptr);
    EXPECT_EQ(withdrawal->money()->placeholderText(), "本次最多可提现800.00元");
    type(withdrawal->money(), "123.45");
    QTest::mouseClick(withdrawal->withdrawButton(), Qt::LeftButton);
    type(withdrawal->passwordTextField(), "520131");
    QTest::mouseClick(withdrawal->saveButton(), Qt::LeftButton);
    auto *result = waitForTop<WithdrawalResultScreen>();
    ASSERT_NE(result, nullptr);
    QTest::mouseClick(result->doneButton(), Qt::LeftButton);
    EXPECT_EQ(waitForTop<WalletScreen>(), wallet);
    ASSERT_TRUE(kwtest::waitUntil([&] { return wallet->amountLabel()->text() == "876.55"; }));
    EXPECT_EQ(devserver::walletBalanceCents(server, userId), 100000 - 12345);

    // Nothing typed in the whole road is left in a file or a log line: not the sign-in
    // password, the SMS code, the pay password or the card number.
    ASSERT_TRUE(platform::UserDefaults::standard().flush());
    for (const QString &secret : {QString::fromLatin1(kPassword), smsCode, QStringLiteral("520131"),
                                  QStringLiteral("6225880112345674"),
                                  QStringLiteral("6212260200012345670")})
        EXPECT_EQ(placesHolding(secret), QStringList()) << secret.toStdString();
}

TEST_F(JourneyTest, AWithdrawalThatNeedsAPayPasswordOrACardEndsOnTheWithdrawal)
{
    devserver::setWalletBalance(server, userId, 100000, 20000);
    auto *wallet = openWalletFromMeTab();
    ASSERT_NE(wallet, nullptr);
    waitFor(walletApi::kAccountInfoPath, 1);
    const auto addCard = [&](const char *number) {
        auto *form = waitForTop<AddCardScreen>();
        ASSERT_NE(form, nullptr);
        // Over the wallet the withdrawal started from, the screens of the road gone.
        EXPECT_EQ(nav()->viewControllers().value(1), wallet);
        type(form->numberField(), QString::fromLatin1(number));
        QTest::mouseClick(form->nextButton(), Qt::LeftButton);
        auto *bank = waitForTop<AddCardBankScreen>();
        ASSERT_NE(bank, nullptr);
        QTest::mouseClick(bank->nextStepBtn(), Qt::LeftButton);
        answerAlert(0);  // "银行卡添加成功"
    };
    const auto endsOnTheWithdrawal = [&] {
        auto *withdrawal = waitForTop<WithdrawalScreen>();
        ASSERT_NE(withdrawal, nullptr);
        EXPECT_EQ(nav()->viewControllers(),
                  (QList<platform::ViewController *>{nav()->viewControllers().first(), wallet, withdrawal}));
        EXPECT_EQ(withdrawal->money()->placeholderText(), "本次最多可提现800.00元");
        nav()->popViewController(false);
        ASSERT_EQ(waitForTop<WalletScreen>(), wallet);
    };

    // No pay password, no card: 提现 → 立即开启 → the SMS code → the pay password → the card
    // form → the withdrawal.
    click(wallet->row("提现"));
    answerAlert(0);  // "立即开启"
    auto *sms = waitForTop<PayPasswordPhoneScreen>();
    ASSERT_NE(sms, nullptr);
    QTest::mouseClick(sms->getCodeButton(), Qt::LeftButton);
    waitFor(walletApi::kSmsCodePath, 1);
    type(sms->textField(), devserver::lastSmsCode(server, kAccount));
    QTest::mouseClick(sms->nextButton(), Qt::LeftButton);
    auto *set = waitForTop<PayPasswordSetScreen>();
    ASSERT_NE(set, nullptr);
    type(set->pwdTextField(), "520131");
    // The wallet reads the account again each time it shows; a slow marketplace answers only
    // after the next 提现: the pay password set on this device counts before the account says so.
    const QString accountPath = devserver::DevServer::path('~', walletApi::kAccountInfoPath + 1);
    server.holdReplies(accountPath);
    QTest::mouseClick(set->okButton(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(addCard("6225880112345674"));
    ASSERT_NO_FATAL_FAILURE(endsOnTheWithdrawal());

    // The card gone again, the pay password kept: 提现 → 立即增加 → the pay password → the card
    // form → the withdrawal.
    QVariantMap accounts = server.value("wallet/accounts").toMap();
    QVariantMap account = accounts.value(userId).toMap();
    account.insert("cards", QVariantList());
    accounts.insert(userId, account);
    server.setValue("wallet/accounts", accounts);
    const auto askForACard = [&] {
        click(wallet->row("提现"));
        QList<platform::AlertController *> alerts;
        EXPECT_TRUE(kwtest::waitUntil([&] {
            alerts = platform::AlertController::visibleAlerts(delegate->window());
            return !alerts.isEmpty();
        }));
        return alerts.isEmpty() ? QString() : alerts.last()->message();
    };
    ASSERT_EQ(askForACard(), QStringLiteral("您目前未增加银行卡,你确定现在增加银行卡吗?"));
    EXPECT_EQ(wallet->payPwd(), QString()) << "the account was read again before the tap";
    server.releaseReplies(accountPath);
    answerAlert(0);  // "立即增加"
    auto *check = waitForTop<PayPasswordCheckScreen>();
    ASSERT_NE(check, nullptr);

    // Back out of the road: the wallet looks for a card once more, finds none and asks
    // nothing again.
    const int cardLists = count(walletApi::kCardListPath);
    nav()->popViewController(false);
    ASSERT_EQ(waitForTop<WalletScreen>(), wallet);
    waitFor(walletApi::kCardListPath, cardLists + 1);
    EXPECT_TRUE(platform::AlertController::visibleAlerts(delegate->window()).isEmpty());
    EXPECT_EQ(nav()->topViewController(), wallet);

    ASSERT_EQ(askForACard(), QStringLiteral("您目前未增加银行卡,你确定现在增加银行卡吗?"));
    answerAlert(0);
    check = waitForTop<PayPasswordCheckScreen>();
    ASSERT_NE(check, nullptr);
    type(check->passwordTextField(), "520131");
    QTest::mouseClick(check->nextButton(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(addCard("6212260200012345670"));
    ASSERT_NO_FATAL_FAILURE(endsOnTheWithdrawal());
}

TEST_F(JourneyTest, ARechargeComesBackThroughSafepay)
{
    devserver::setWalletBalance(server, userId, 5000);
    auto *wallet = openWalletFromMeTab();
    ASSERT_NE(wallet, nullptr);
    waitFor(walletApi::kAccountInfoPath, 1);
    // The Alipay application answers by opening the client's "safepay" URL.
    platform::Alipay::shared().setNextResultForTesting(QStringLiteral("9000"));
    platform::Alipay::shared().setAppInstalledForTesting(1);
    QTest::mouseClick(wallet->rechargeButton(), Qt::LeftButton);
    auto *popup = wallet->rechargePopup();
    ASSERT_NE(popup, nullptr);
    type(popup->moneyTextField(), "66.6");
    QTest::mouseClick(popup->wayButton(walletApi::PayWay::Alipay), Qt::LeftButton);
    QTest::mouseClick(popup->okButton(), Qt::LeftButton);
    waitFor(walletApi::kAlipayOrderPath, 1);
    waitFor(walletApi::kAccountInfoPath, 2);
    ASSERT_TRUE(kwtest::waitUntil([&] { return wallet->amountLabel()->text() == "116.60"; }));
    EXPECT_EQ(devserver::walletBalanceCents(server, userId), 11660);
    const QJsonArray records = devserver::walletOf(server, userId).value("records").toArray();
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.first().toObject().value("typeName").toString(), "充值");
    EXPECT_EQ(records.first().toObject().value("amountVersion4").toString(), "+66.60");
}
