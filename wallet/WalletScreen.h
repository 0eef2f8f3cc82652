#pragma once

// The wallet: the teacher's balance and income, and the way to withdraw, to the bank cards, to
// the payment records and coupons, and to recharge. The account summary is asked again every
// time the screen shows. Payment answers come back as the notifications "alipayCallback" and
// "weiXinPayCallback" (incoming URLs), through the Alipay completion and through the UnionPay
// plug-in's result.
//
// A withdrawal that needs a pay password or a card first leads the teacher there ("立即开启": the
// pay password, then the card form; "立即增加": the card form behind the pay-password check); when
// the wallet is back on top with a card, the withdrawal goes on by itself. Back without a card,
// the road ends on the wallet.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"
#include "wallet/RechargePopup.h"
#include "wallet/WalletApi.h"

#include <QPointer>
#include <optional>

class QLabel;
class QPushButton;

namespace foundation::ui {
class LoadingOverlay;
}
namespace platform {
struct Notification;
}

namespace wallet {

namespace ui {
class MenuRow;
}

// Back returns to the screen the teacher came from (the in-app web page's "查看钱包" among them).
class WalletScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWMyWalletViewController"); }

    explicit WalletScreen(QWidget *parent = nullptr);
    ~WalletScreen() override;

    QLabel *amountLabel() const { return m_amountLabel; }
    QLabel *frozenLabel() const { return m_frozenLabel; }
    QLabel *totalAmountLabel() const { return m_totalAmountLabel; }
    QLabel *achievementAmountLabel() const { return m_achievementAmountLabel; }
    QLabel *rankLabel() const { return m_rankLabel; }
    QLabel *countLabel() const;
    ui::MenuRow *row(const QString &title) const;
    QPushButton *rechargeButton() const { return m_rechargeButton; }
    RechargePopup *rechargePopup() const { return m_recharge; }
    const std::optional<AccountSummary> &summary() const { return m_summary; }
    QString payPwd() const { return m_payPwd; }
    QString orderAmount() const { return m_orderAmount; }
    bool isLoadingShown() const;

    void getAccountInfo();
    void withdrawButtonPressed();
    void rechargeButtonPressed();
    void achievementButtonClick();
    void backToBeforeView() override;

    // The balance as the wallet shows it: the server's "amount" for a teacher (role 2), the
    // balance less the pending part, with two decimals, for anyone else.
    static QString balanceText(const AccountSummary &summary, int role);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildViews();
    void showSignInInstead();
    void accountAnswered(const foundation::net::ApiResult &result);
    void cardsAnswered(const foundation::net::ApiResult &result);
    void checkAnswered(const foundation::net::ApiResult &result);
    void askForPayPasswordOrCard();
    void resumeWithdrawal();
    void requestFailed();
    void push(const QString &className);

    // Recharge (WalletRecharge.cpp).
    void closeRecharge();
    void placeOrder(qint64 cents, walletApi::PayWay way);
    void orderAnswered(walletApi::PayWay way, const foundation::net::ApiResult &result);
    void alipayFinish(const platform::Notification &notification);
    void unionPayResult(const QString &result);
    void weChatPayResult(const platform::Notification &notification);
    void showAlertMessage(const QString &text);

    // The teacher left for a pay password or a card on the way to a withdrawal.
    bool m_withdrawalWaits = false;
    // The card list asked for goes on to the withdrawal without asking again when it is empty.
    bool m_resuming = false;
    QString m_payPwd;
    QString m_orderAmount;
    std::optional<AccountSummary> m_summary;
    QList<BankCard> m_cards;

    QLabel *m_amountLabel = nullptr;
    QLabel *m_frozenLabel = nullptr;
    QLabel *m_totalAmountLabel = nullptr;
    QLabel *m_achievementAmountLabel = nullptr;
    QLabel *m_rankLabel = nullptr;
    QList<ui::MenuRow *> m_rows;
    QPushButton *m_rechargeButton = nullptr;
    QPointer<RechargePopup> m_recharge;
    QPointer<foundation::ui::LoadingOverlay> m_loading;

    foundation::net::ApiCall m_accountCall;
    foundation::net::ApiCall m_cardsCall;
    foundation::net::ApiCall m_checkCall;
    foundation::net::ApiCall m_orderCall;
};

}  // namespace wallet
