#pragma once

// A password for a teacher who signed in with an outside account and has a phone number to
// bind to it: "完成" binds the number to the stored outside account with the chosen password,
// "跳过" binds it without one. Either way the marketplace answers with a token, the teacher is
// signed in by it and the stack returns to its root. Nothing in the client opens it (the phone
// binding binds without a password); it stays for the screens tool. Whoever opens it sets the
// phone number first. The loading overlay covers the window while a binding is on its way, and a
// failure says why.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

class QLineEdit;
class QPushButton;

namespace account {

class OutsideAccountPasswordScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWStupPassWordViewController"); }

    explicit OutsideAccountPasswordScreen(QWidget *parent = nullptr);
    ~OutsideAccountPasswordScreen() override;

    QString phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(const QString &phone) { m_phoneNumber = phone; }

    QLineEdit *passwordField() const { return m_passwordField; }
    QLineEdit *confirmField() const { return m_confirmField; }
    QPushButton *skipButton() const { return m_skipButton; }
    QPushButton *doneButton() const { return m_doneButton; }

    bool isSamePassWord() const;
    bool isBinding() const { return m_binding; }
    void sureBtnClick();  // "完成"
    void nextBtnClick();  // "跳过"
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void bind(const std::optional<QString> &password);
    void setBinding(bool binding);

    QString m_phoneNumber;
    QLineEdit *m_passwordField = nullptr;
    QLineEdit *m_confirmField = nullptr;
    QPushButton *m_skipButton = nullptr;
    QPushButton *m_doneButton = nullptr;
    foundation::net::ApiCall m_sureButtonRequest;
    bool m_binding = false;
};

}  // namespace account
