#pragma once

// The recharge popup over the wallet: the amount and the way to pay (Alipay, UnionPay or
// WeChat Pay; UnionPay shows as chosen and is taken when no way is tapped). "确定" checks the
// amount ("输入金额错误！" and the popup stays) and emits confirmed(); "取消" and a touch
// outside the box emit cancelled(). The wallet takes the popup away.

#include "platform/ui/Popup.h"
#include "wallet/WalletApi.h"

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace wallet {

class RechargePopup final : public platform::PopupView
{
    Q_OBJECT
public:
    explicit RechargePopup(QWidget *parent = nullptr);

    QLineEdit *moneyTextField() const { return m_money; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QAbstractButton *wayButton(walletApi::PayWay way) const;
    // The way tapped last; 0 until one is tapped.
    int btnIndex() const { return m_btnIndex; }

    // A text with any of the popup's refused characters ("￥", "$", "<", …).
    static bool isIncludeSpecialCharact(const QString &text);

    void buttonClick(QAbstractButton *button);
    void setButtonSelectWithIndex(int index);
    void makeSureClick();
    void cancelClick();

signals:
    void confirmed(qint64 cents, walletApi::PayWay way);
    void cancelled();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLineEdit *m_money = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<QPushButton *> m_ways;
    int m_btnIndex = 0;
};

}  // namespace wallet
