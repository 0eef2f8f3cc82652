#pragma once

// The last registration step: the password (typed twice) and an optional invitation code.
// "完 成" registers the account and signs the new teacher in with the phone number and that
// password; then "zhucehwancheng" is posted and the registration screens close. When the
// registration went through but the sign-in did not, the screen says so and keeps the
// registered password: "完 成" then only signs in again, it never registers twice.

#include "account/AccountApi.h"
#include "shell/BaseScreen.h"

class QLineEdit;
class QPushButton;

namespace account {

class RegistrationPasswordScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWPasswordSettingViewController"); }

    static constexpr int kPasswordLimit = 16;
    static constexpr int kPasswordMinimum = 6;
    static constexpr int kInviteLimit = 11;

    // Everything of the steps before (the phone, its SMS code, nickname, gender and place).
    explicit RegistrationPasswordScreen(const api::Registration &registration,
                                        QWidget *parent = nullptr);

    QLineEdit *passwordField() const { return m_passField; }
    QLineEdit *confirmField() const { return m_confirmField; }
    QLineEdit *inviteField() const { return m_inviteField; }
    QPushButton *registerButton() const { return m_registerButton; }
    // The registration was accepted (a later "完 成" only signs in).
    bool isRegistered() const { return m_registered; }

    void startRegister();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void signIn();
    void registerSuccessed();

    api::Registration m_registration;
    QLineEdit *m_passField = nullptr;
    QLineEdit *m_confirmField = nullptr;
    QLineEdit *m_inviteField = nullptr;
    QPushButton *m_registerButton = nullptr;
    bool m_registered = false;
    api::ApiCall m_registerCall;
};

}  // namespace account
