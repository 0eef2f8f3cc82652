#pragma once

// "我的银行卡": the bound cards, reloaded every time the screen shows. A card swiped aside offers
// "解除绑定" (after a confirmation); "添加" starts adding a card through the pay-password check,
// or first through setting a pay password.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"
#include "wallet/WalletApi.h"

#include <QPointer>

class QPushButton;
class QVBoxLayout;

namespace wallet {

class BankCardRow;

class BankCardsScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWMyCardsViewController"); }

    explicit BankCardsScreen(QWidget *parent = nullptr);

    // The account's pay password (its hash) as the wallet had it; empty when none is set.
    QString payPwd() const { return m_payPwd; }
    void setPayPwd(const QString &payPwd) { m_payPwd = payPwd; }

    QList<BankCardRow *> rows() const { return m_rows; }
    const QList<BankCard> &cards() const { return m_cards; }
    QPushButton *addButton() const { return m_add; }
    bool isEmptyStateShown() const { return !m_empty.isNull(); }

    void addRequest();
    void withdrawButtonClicked();
    // Asks before unbinding the card of `row`.
    void commitEditing(int row);
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void cardsAnswered(const foundation::net::ApiResult &result);
    void unbind(int row);
    void unbindAnswered(const foundation::net::ApiResult &result);
    void showCards();

    QString m_payPwd;
    QList<BankCard> m_cards;
    QList<BankCardRow *> m_rows;
    QVBoxLayout *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPointer<QWidget> m_empty;
    foundation::net::ApiCall m_refreshCard;
    foundation::net::ApiCall m_unbind;
};

}  // namespace wallet
