#pragma once

// Where a teacher sets a new password, in one of three modes chosen by the opener before the
// screen is shown:
//   - change (no flag): the login password of the signed-in teacher, given the old one; opened
//     by the settings screen, titles itself "修改密码";
//   - find login password (`isFindPassword`): the login password of the account `primobile`,
//     after the phone screen has proved the number; calls `lookForBackPassWordBlock` on success;
//   - find pay password (`isFindPayPwd`): the signed-in teacher's pay password.
// In the two find modes the opener also gives the title ("重置密码" / "重置支付密码").
//
// After a success the screen shows "密码重置成功" for a second and returns the navigation stack
// to its root, taking the screens that led here with it; a recovered login password returns to
// the sign-in screen the recovery started from instead.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

#include <QString>
#include <functional>

class QLineEdit;
class QVBoxLayout;
class QPushButton;

namespace account {

namespace api {
struct PasswordReply;
}

class PasswordChangeScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("AlterPasswordViewController"); }

    static constexpr int kOldPasswordTag = 1100;
    static constexpr int kNewPasswordTag = 1101;
    static constexpr int kConfirmPasswordTag = 1102;
    static constexpr int kMaxLength = 16;
    static constexpr int kMinLength = 6;

    explicit PasswordChangeScreen(QWidget *parent = nullptr);
    ~PasswordChangeScreen() override;

    bool isFindPassword() const { return m_isFindPassword; }
    void setIsFindPassword(bool on) { m_isFindPassword = on; }
    bool isFindPayPwd() const { return m_isFindPayPwd; }
    void setIsFindPayPwd(bool on) { m_isFindPayPwd = on; }
    QString primobile() const { return m_primobile; }
    void setPrimobile(const QString &phone) { m_primobile = phone; }
    std::function<void()> lookForBackPassWordBlock() const { return m_lookForBackPassWordBlock; }
    void setLookForBackPassWordBlock(std::function<void()> block)
    {
        m_lookForBackPassWordBlock = std::move(block);
    }
    bool isPostRequest() const { return m_isPostRequest; }

    // The field with one of the three tags; nullptr when this mode has none.
    QLineEdit *fieldWithTag(int tag) const;
    QPushButton *actionButton() const { return m_button; }

    // The button: the checks, then the request of this screen's mode.
    void alterPwdAction();
    // The checks in their order; the first that fails shows its alert and stops.
    bool isLegalOrNot();
    void alterUserPassword();
    void findPassword();
    void findPayPwd();
    void alterPassword();

    void popAction();

protected:
    void viewDidLoad() override;

private:
    void createViewsOnce();
    void createOldPasswordField();
    void createViews();
    QLineEdit *makeField(int tag, const QString &placeholder);
    void textFieldDidChange(QLineEdit *field);
    void changeAnswered(const api::PasswordReply &reply);
    void resetAnswered(const api::PasswordReply &reply);
    void payPasswordAnswered(const api::PasswordReply &reply);
    void succeeded();
    void setSending(bool sending);

    bool m_isFindPassword = false;
    bool m_isFindPayPwd = false;
    QString m_primobile;
    std::function<void()> m_lookForBackPassWordBlock;
    bool m_isPostRequest = false;
    // The button is held disabled while one of these is under way.
    foundation::net::ApiCall m_request;
    QVBoxLayout *m_column = nullptr;
    QString m_buttonText;
    QLineEdit *m_oldField = nullptr;
    QLineEdit *m_newField = nullptr;
    QLineEdit *m_confirmField = nullptr;
    QPushButton *m_button = nullptr;
};

}  // namespace account
