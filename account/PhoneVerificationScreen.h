#pragma once

// Proves that the teacher holds a phone number, in one of three modes chosen by the opener
// before the screen loads (tested in this order):
//   isFindPassword  the registered number and an SMS code, then the password screen resets the
//                   login password of that number;
//   isFindPayPwd    an SMS code to the stored number (shown masked), then the password screen
//                   sets a new pay password;
//   changePhoneNum  the bound number typed again and checked by the server, then the
//                   new-number screen takes over.
// The SMS-code request may be answered with an image captcha (5555): the captcha view comes up
// and, once solved, calls repeatGetCode(), which sends the request again with it.

#include "account/CaptchaPopup.h"
#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace foundation::ui {
class LoadingOverlay;
}

namespace account {

class RepeatingTimer;

class PhoneVerificationScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("AlterPhoneNumberViewController"); }

    explicit PhoneVerificationScreen(QWidget *parent = nullptr);
    ~PhoneVerificationScreen() override;

    bool isFindPassword() const { return m_isFindPassword; }
    void setIsFindPassword(bool on) { m_isFindPassword = on; }
    bool isFindPayPwd() const { return m_isFindPayPwd; }
    void setIsFindPayPwd(bool on) { m_isFindPayPwd = on; }
    bool changePhoneNum() const { return m_changePhoneNum; }
    void setChangePhoneNum(bool on) { m_changePhoneNum = on; }
    // Handed on unchanged to the password screen, which calls it after a successful reset.
    std::function<void()> lookForBackPassWordBlock() const { return m_lookForBackPassWordBlock; }
    void setLookForBackPassWordBlock(std::function<void()> block)
    {
        m_lookForBackPassWordBlock = std::move(block);
    }

    // The controls of the mode (null where the mode has none).
    QLineEdit *phoneTextField() const { return m_phoneTextField; }            // password recovery
    QLineEdit *currentPhoneTextField() const { return m_currentPhoneField; }  // phone change
    QLineEdit *codeTextField() const { return m_codeTextField; }              // both recoveries
    QPushButton *codeButton() const { return m_codeButton; }                  // both recoveries
    QPushButton *nextButton() const { return m_nextButton; }
    QLabel *phoneLabel() const { return m_phoneLabel; }  // the masked number (pay, change)
    int time() const { return m_time; }                  // seconds left in the countdown
    RepeatingTimer *timer() const { return m_timer; }
    foundation::ui::LoadingOverlay *loadingView() const;

    void repeatGetCode();
    void showCodeAlertView();
    void huoquyanzhengmaButtonClick();
    void createTimer();
    void startGetVer();
    void run();
    void nextAction();
    void postCheckRequest();
    void nextActionTel();
    void postCheckRequestTel();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void m_mode();
    void createLabels();
    void createViews();
    QWidget *createCodeRow();
    void sendCode(bool afterCaptcha);
    void openPasswordScreen();
    void showLoading();
    void stopLoading();
    void enableCodeButton();
    // The number the SMS requests go to: the typed one in password recovery, else the stored.
    QString phone() const;

    bool m_isFindPassword = false;
    bool m_isFindPayPwd = false;
    bool m_changePhoneNum = false;
    std::function<void()> m_lookForBackPassWordBlock;

    QLineEdit *m_phoneTextField = nullptr;
    QLineEdit *m_currentPhoneField = nullptr;
    QLineEdit *m_codeTextField = nullptr;
    QPushButton *m_codeButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QLabel *m_phoneLabel = nullptr;
    QPointer<foundation::ui::LoadingOverlay> m_loadingView;

    int m_time = 60;
    RepeatingTimer *m_timer = nullptr;
    foundation::net::ApiCall m_codeCall;   // SMS-code requests
    foundation::net::ApiCall m_checkCall;  // the code check and the account check
};

}  // namespace account
