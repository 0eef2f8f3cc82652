#pragma once

// Phone binding after an outside sign-in: the marketplace does not know the WeChat, QQ or Weibo
// account yet, so the teacher activates it with a mobile number. An SMS code goes to the
// number; "确定" has the code checked and, once it is right, binds the stored outside account to
// the number ("sureButtonRequest", no password) and signs the teacher in with the token the
// marketplace returns, back at the root of the stack. Every failure on the way takes the overlay
// down, makes "确定" usable again and leaves the typed texts for another try.

#include "account/ScreenParts.h"
#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

class QLineEdit;
class QPushButton;

namespace account {

class PhoneBindingScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWPhoneActiveViewController"); }

    static constexpr int kCountdownSeconds = 60;

    explicit PhoneBindingScreen(QWidget *parent = nullptr);
    ~PhoneBindingScreen() override;

    QLineEdit *phoneField() const { return m_phoneField; }
    QLineEdit *codeField() const { return m_codeField; }
    QPushButton *codeButton() const { return m_codeButton; }
    QPushButton *nextButton() const { return m_nextButton; }

    // Starts the resend countdown, as an accepted code request does.
    void startGetVer();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void codeButtonClicked();
    void nextButtonClicked();
    void countdownTicked(int remaining);
    // The code is right: the binding sign-in, then the token sign-in.
    void bindAndSignIn();
    // Ends a confirm that failed: the overlay down, "确定" usable again.
    void confirmEnded();

    QLineEdit *m_phoneField = nullptr;
    QLineEdit *m_codeField = nullptr;
    QPushButton *m_codeButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    Countdown *m_countdown = nullptr;
    bool m_loading = false;
    foundation::net::ApiCall m_codeCall;
    foundation::net::ApiCall m_checkCall;
    foundation::net::ApiCall m_bindCall;
};

}  // namespace account
