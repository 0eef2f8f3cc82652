#pragma once

// The last step of moving the account to a new phone number: the new number, an SMS code sent
// to it (with the image captcha when the server asks for one), and "完成", which has the server
// replace the number; the teacher is then signed in again by token, so that the stored user
// carries the new number, and the navigation stack returns to the screen the change was started
// from (under the check of the bound number).

#include "account/CaptchaPopup.h"
#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

class QLineEdit;
class QPushButton;

namespace account {

namespace api {
struct Verdict;
}

class RepeatingTimer;

class NewPhoneScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("NewPhoneViewController"); }

    explicit NewPhoneScreen(QWidget *parent = nullptr);
    ~NewPhoneScreen() override;

    // The code typed for the old number, when an opener has one; no request of the flow sends
    // it (only the reset request below).
    QString vercode() const { return m_vercode; }
    void setVercode(const QString &code) { m_vercode = code; }

    QLineEdit *newTelTextField() const { return m_newTelTextField; }
    QLineEdit *verifyCode() const { return m_verifyCode; }
    QPushButton *verBtn() const { return m_verBtn; }
    QPushButton *doneButton() const { return m_doneButton; }
    int num() const { return m_num; }
    RepeatingTimer *timer() const { return m_timer; }

    void verClick();
    void repeatGetCode();
    void showCodeAlertView();
    void createTimer();
    void startGetVer();
    void nextAction();
    // The older reset of the number ("/ubus/services/userinfo/resetPhonenum/"); nothing in the
    // flow calls it.
    void alterPhoneNumber();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void createViews();
    void tick();
    void stopTimer();
    void sendCode(bool afterCaptcha);
    void numberChanged(const api::Verdict &verdict);
    void backToRoadStart();

    QString m_vercode;
    QLineEdit *m_newTelTextField = nullptr;
    QLineEdit *m_verifyCode = nullptr;
    QPushButton *m_verBtn = nullptr;
    QPushButton *m_doneButton = nullptr;
    int m_num = 60;
    RepeatingTimer *m_timer = nullptr;
    foundation::net::ApiCall m_getNumPost;
    foundation::net::ApiCall m_changeTelNum;
    foundation::net::ApiCall m_alterPhoneNumberPost;
};

}  // namespace account
