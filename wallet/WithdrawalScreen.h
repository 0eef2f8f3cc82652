#pragma once

// "提现": the card and the amount of a withdrawal, then the pay password in a popup, checked by
// the server before the withdrawal goes out. The amount may not exceed the balance less what is
// not yet credited (equal passes). One withdrawal at a time.

#include "foundation/net/Api.h"
#include "platform/ui/Popup.h"
#include "shell/BaseScreen.h"
#include "wallet/WalletApi.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

namespace wallet {

class WithdrawalScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWTiXianViewController"); }

    // `cards` holds at least one card; the first is chosen at the start.
    WithdrawalScreen(const QList<BankCard> &cards, const AccountSummary &summary,
                     QWidget *parent = nullptr);

    QPushButton *chooseBankCard() const { return m_cardButton; }
    QLineEdit *money() const { return m_money; }
    QPushButton *withdrawButton() const { return m_withdrawButton; }
    // The pay-password popup while it is open.
    platform::PopupView *passwordPopup() const { return m_popup; }
    QLineEdit *passwordTextField() const;
    QPushButton *saveButton() const;
    const BankCard &selectedCard() const;
    int selectIndex() const { return m_selectIndex; }

    void chooseBankCardClick();
    void getMoneyClick();
    void saveDBarCode();
    void closePopup();

protected:
    void viewDidLoad() override;

private:
    void checkAnswered(const foundation::net::ApiResult &result);
    void sendWithdrawal();
    void withdrawalAnswered(const foundation::net::ApiResult &result);

    QList<BankCard> m_cards;
    AccountSummary m_summary;
    int m_selectIndex = 0;
    qint64 m_cents = 0;
    QString m_moneyText;
    QPushButton *m_cardButton = nullptr;
    QLineEdit *m_money = nullptr;
    QPushButton *m_withdrawButton = nullptr;
    QPointer<platform::PopupView> m_popup;
    foundation::net::ApiCall m_verify;
    foundation::net::ApiCall m_withdraw;
};

// "提现详情": the withdrawal was accepted; when it should arrive, how much and on which card.
class WithdrawalResultScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("TiXianResultViewController"); }

    WithdrawalResultScreen(const BankCard &card, const QString &canGetTime, const QString &money,
                           QWidget *parent = nullptr);

    QString rowValue(const QString &title) const;
    QPushButton *doneButton() const { return m_done; }

    void nextStepBtnClick();
    bool navigationShouldPopOnBackButton() override;

protected:
    void viewDidLoad() override;

private:
    BankCard m_card;
    QString m_canGetTime;
    QString m_money;
    QPushButton *m_done = nullptr;
    QList<QPair<QString, QString>> m_rows;
};

}  // namespace wallet
