#pragma once

// "银行卡详情": one card with "解除绑定" in the bar, which unbinds it at once. Nothing in the
// client opens it; an opener sets the card before pushing it.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"
#include "wallet/WalletApi.h"

class QLabel;
class QPushButton;

namespace wallet {

class BankCardDetailScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWCardDetailViewController"); }

    explicit BankCardDetailScreen(QWidget *parent = nullptr);

    void setCardInfo(const BankCard &card) { m_card = card; }
    QLabel *bankNameLabel() const { return m_bank; }
    QLabel *bankNoLabel() const { return m_number; }
    QPushButton *unbindButton() const { return m_unbind; }

    void rightButtonClick();

protected:
    void viewDidLoad() override;

private:
    void answered(const foundation::net::ApiResult &result);

    BankCard m_card;
    QLabel *m_bank = nullptr;
    QLabel *m_number = nullptr;
    QPushButton *m_unbind = nullptr;
    foundation::net::ApiCall m_call;
};

}  // namespace wallet
