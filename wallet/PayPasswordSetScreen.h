#pragma once

// "设置支付密码": the new pay password (6 to 17 characters, no blanks), sent as its salted hash.
// Once set, the flow leaves this screen, the SMS screen and the screen under them; a teacher who
// came to add a bank card (addCardAfterwards) lands on the card form instead, over the screen
// that offered the card.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

class QLineEdit;
class QPushButton;

namespace wallet {

class PayPasswordSetScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("PayPWDSettingViewController"); }

    explicit PayPasswordSetScreen(QWidget *parent = nullptr);

    QLineEdit *pwdTextField() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }

    void makeSureAction();
    // The teacher set the pay password on the way to adding a bank card.
    void setAddCardAfterwards(bool on) { m_addCardAfterwards = on; }
    bool addCardAfterwards() const { return m_addCardAfterwards; }

protected:
    void viewDidLoad() override;

private:
    void answered(const foundation::net::ApiResult &result);

    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    foundation::net::ApiCall m_set;
    bool m_addCardAfterwards = false;
};

}  // namespace wallet
