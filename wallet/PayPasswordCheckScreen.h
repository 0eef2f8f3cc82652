#pragma once

// "验证支付密码": the teacher proves the pay password before adding a card. The typed password
// is checked by the server as its salted hash; on a device where a pay password was confirmed
// before ("touchIdPay"), Touch ID is offered at once and a recognised finger counts as the
// password. On success the screen either opens the card-adding screen on top of itself
// (addCardOnSuccess) or emits verified(true).

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

class QLineEdit;
class QPushButton;

namespace wallet {

class PayPasswordCheckScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWVerifyPayPassViewController"); }

    explicit PayPasswordCheckScreen(QWidget *parent = nullptr);
    ~PayPasswordCheckScreen() override;

    bool addCardOnSuccess() const { return m_addCardOnSuccess; }
    void setAddCardOnSuccess(bool on) { m_addCardOnSuccess = on; }

    QLineEdit *passwordTextField() const { return m_password; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *forgetButton() const { return m_forget; }

    void nextStepBtnClick();
    void forgetPasswordClick();
    void backToBeforeView() override;

signals:
    // The pay password (or the finger) was accepted; only without addCardOnSuccess.
    void verified(bool ok);

protected:
    void viewDidLoad() override;

private:
    void startTouchId();
    void succeeded();
    void answered(const foundation::net::ApiResult &result);

    bool m_addCardOnSuccess = false;
    QLineEdit *m_password = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_forget = nullptr;
    foundation::net::ApiCall m_check;
};

}  // namespace wallet
