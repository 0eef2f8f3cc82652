#pragma once

// "验证手机号码": the first step of setting (or replacing a forgotten) pay password. An SMS code
// goes to the account's phone (the server may first ask for an image captcha, 5555); a right
// code opens the pay-password setting.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace account {
class RepeatingTimer;
}

namespace wallet {

class PayPasswordPhoneScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("PaySettingViewController"); }

    explicit PayPasswordPhoneScreen(QWidget *parent = nullptr);

    QLabel *phoneLabel() const { return m_phone; }
    QLineEdit *textField() const { return m_code; }
    QPushButton *getCodeButton() const { return m_getCode; }
    QPushButton *nextButton() const { return m_next; }
    int time() const { return m_time; }

    void getCodeAction();
    void repeatGetCode();
    void nextButtonAction();
    void startGetVer();
    void run();
    void backToBeforeView() override;
    // Handed on to the pay-password setting: the teacher is on the way to adding a bank card.
    void setAddCardAfterwards(bool on) { m_addCardAfterwards = on; }
    bool addCardAfterwards() const { return m_addCardAfterwards; }

protected:
    void viewDidLoad() override;

private:
    void codeAnswered(const foundation::net::ApiResult &result);
    void checkAnswered(const foundation::net::ApiResult &result);
    QString phone() const;

    QLabel *m_phone = nullptr;
    QLineEdit *m_code = nullptr;
    QPushButton *m_getCode = nullptr;
    QPushButton *m_next = nullptr;
    account::RepeatingTimer *m_timer = nullptr;
    int m_time = 0;
    bool m_addCardAfterwards = false;
    foundation::net::ApiCall m_codeCall;
    foundation::net::ApiCall m_checkCall;
};

}  // namespace wallet
