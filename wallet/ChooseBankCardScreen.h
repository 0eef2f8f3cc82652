#pragma once

// "选择银行卡": the withdrawal's choice of card. It loads the bound cards itself, marks the row
// chosen last and, on a tap, emits cardChosen() and goes back.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"
#include "wallet/WalletApi.h"

class QVBoxLayout;

namespace wallet {

class ChooseBankCardRow;

class ChooseBankCardScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWChoosBankCardViewController"); }

    explicit ChooseBankCardScreen(QWidget *parent = nullptr);

    // The row that carries the mark; -1 for none.
    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index) { m_selectIndex = index; }
    QList<ChooseBankCardRow *> rows() const { return m_rows; }

    void bankCard();
    void choose(int row);
    // What a card-list reply shows.
    void cardsAnswered(const foundation::net::ApiResult &result);

signals:
    void cardChosen(const BankCard &card, int row);

protected:
    void viewDidLoad() override;

private:
    int m_selectIndex = 0;
    QList<BankCard> m_cards;
    QList<ChooseBankCardRow *> m_rows;
    QVBoxLayout *m_list = nullptr;
    foundation::net::ApiCall m_request;
};

}  // namespace wallet
