#pragma once

// The sign-in screen: account and password, "自动登录", and the ways to registration and to
// password recovery. Created with no arguments and pushed wherever a signed-in teacher is
// needed. With a stored last account (the last one that signed in) it opens on that account (a
// label, no account field) until the teacher taps "切换账户"; otherwise it opens with an account
// field. A recovered password brings the teacher back here with the account field holding the
// recovered number.
//
// A successful sign-in makes a new main screen the window's root, which also removes this one;
// an opener that needed the sign-in on the way somewhere (the wallet) gives the next step, run
// once that main screen stands.
// The row of outside-account buttons (WeChat, Weibo, QQ: those installed) sits below the form;
// a bound outside account signs in and returns to the root of the stack, an unbound one goes on
// to phone binding.

#include "shell/BaseScreen.h"
#include "shell/ScreenInputs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace foundation::net {
class ApiReply;
}

namespace account {

class OutsideSignIn;

class SignInScreen : public shell::BaseScreen, public shell::SignInInputs
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWLoginViewController"); }

    static constexpr int kAccountLimit = 11;
    static constexpr int kPasswordLimit = 16;

    explicit SignInScreen(QWidget *parent = nullptr);
    ~SignInScreen() override;

    // Fields and controls (absent ones are nullptr).
    QLineEdit *userNameField() const { return m_userNameField; }
    QLineEdit *passwordField() const { return m_passwordField; }
    QLabel *accountLabel() const { return m_accountLabel; }
    QPushButton *switchButton() const { return m_switchButton; }
    QPushButton *loginButton() const { return m_loginButton; }
    QPushButton *rememberBox() const { return m_rememberBox; }
    QPushButton *forgetButton() const { return m_forgetButton; }
    QPushButton *registerButton() const { return m_registerButton; }
    // The outside-account row (hidden when no service is offered) and its buttons, in order.
    QWidget *otherLoginRow() const { return m_otherLoginRow; }
    QList<QPushButton *> outsideButtons() const;
    OutsideSignIn *outsideSignIn() const { return m_outside; }
    bool rememberPassword() const { return m_rememberPassword; }

    void setAfterSignIn(std::function<void()> next) override { m_afterSignIn = std::move(next); }
    bool hasAfterSignIn() const { return bool(m_afterSignIn); }

    bool isComeBackAfterForgetWordAndChangeSuccessful() const { return m_comeBack; }
    void setIsComeBackAfterForgetWordAndChangeSuccessful(bool on) { m_comeBack = on; }

    void uiConfig();
    void swiftAccount();
    void rememberPass();
    void loginButtonClick();
    void registerAccount();
    void lookForPassword();
    void selectRole();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QLineEdit *makeFormField(const QString &name, const QString &placeholder, const QString &icon);
    QLineEdit *makeAccountField();
    QLineEdit *makePasswordField();
    void createLoginButtons();
    void outsideBusyChanged(bool busy);
    void outsideSignedIn();
    void outsideNeedsBinding();
    void endEditingOfFields();
    void setAccountKeyboard(QLineEdit *field, bool numberPad);
    void pushRegistration();
    void signedIn();
    // Runs the opener's next step once the main screen of the sign-in stands.
    void goOnAfterSignIn();

    QWidget *m_form = nullptr;
    QPointer<QLineEdit> m_userNameField;
    QLineEdit *m_passwordField = nullptr;
    QPointer<QLabel> m_accountLabel;
    QPointer<QPushButton> m_switchButton;
    QPointer<QLabel> m_logo;
    QPushButton *m_loginButton = nullptr;
    QPushButton *m_rememberBox = nullptr;
    QPushButton *m_forgetButton = nullptr;
    QPushButton *m_registerButton = nullptr;
    QPointer<QWidget> m_otherLoginRow;
    QList<QPointer<QPushButton>> m_outsideButtons;
    OutsideSignIn *m_outside = nullptr;
    bool m_rememberPassword = true;
    bool m_comeBack = false;
    QString m_recoveredAccount;  // the number of a password recovered from here
    std::function<void()> m_afterSignIn;
};

}  // namespace account
