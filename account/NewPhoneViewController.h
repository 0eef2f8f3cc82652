#pragma once

// The last step of moving the account to a new phone number: the new number, an SMS code sent
// to it (with the image captcha when the server asks for one), and "完成", which has the server
// replace the number; the teacher is then signed in again by token, so that the stored user
// carries the new number, and the navigation stack returns to its root.

#include "account/ImageVerificationCView.h"
#include "shell/KWBasicViewController.h"

#include <memory>

class KWHttpRequest;
class KWPostRequest;
class KWRepeatingTimer;
class QLineEdit;
class QPushButton;

class NewPhoneViewController : public KWBasicViewController, public ImageVerificationCViewDelegate
{
    Q_OBJECT
public:
    explicit NewPhoneViewController(QWidget *parent = nullptr);
    ~NewPhoneViewController() override;

    // The code typed for the old number, when an opener has one; no request of the flow sends
    // it (only the reset request below).
    QString vercode() const { return m_vercode; }
    void setVercode(const QString &code) { m_vercode = code; }

    QLineEdit *newTelTextField() const { return m_newTelTextField; }
    QLineEdit *verifyCode() const { return m_verifyCode; }
    QPushButton *verBtn() const { return m_verBtn; }
    QPushButton *doneButton() const { return m_doneButton; }
    int num() const { return m_num; }
    KWRepeatingTimer *timer() const { return m_timer; }

    void verClick();
    void repeatGetCode() override;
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
    void creatViews();
    void tick();
    void stopTimer();
    void sendCode(const QVariantMap &body);
    void postAlterRequestFinished(const KWHttpRequest &request);
    void postAlterRequestFailed(const KWHttpRequest &request);

    QString m_vercode;
    QLineEdit *m_newTelTextField = nullptr;
    QLineEdit *m_verifyCode = nullptr;
    QPushButton *m_verBtn = nullptr;
    QPushButton *m_doneButton = nullptr;
    int m_num = 60;
    KWRepeatingTimer *m_timer = nullptr;
    std::unique_ptr<KWPostRequest> m_getNumPost;
    std::unique_ptr<KWPostRequest> m_changeTelNum;
    std::unique_ptr<KWPostRequest> m_alterPhoneNumberPost;
};
