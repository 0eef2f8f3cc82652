#pragma once

// The second registration step: the SMS code that the first step had sent. The resend button
// counts down from 60 on arrival (the first step's code counts as the first send) and after
// each resend; "下一步" has the marketplace check the code and opens the password step with
// everything collected so far.

#include "account/AccountApi.h"
#include "shell/BaseScreen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace account {

class Countdown;

class RegistrationCodeScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWAuthCodeViewController"); }

    static constexpr int kCountdownSeconds = 60;
    static constexpr int kCodeLimit = 6;

    // The phone, nickname, gender and place of the first step.
    explicit RegistrationCodeScreen(const api::Registration &registration,
                                    QWidget *parent = nullptr);

    const api::Registration &registration() const { return m_registration; }
    QLabel *sentLabel() const { return m_sentLabel; }
    QLineEdit *codeField() const { return m_codeField; }
    QPushButton *codeButton() const { return m_codeButton; }
    QPushButton *nextButton() const { return m_nextButton; }

    void resendCode();
    void nextStepBtnClick();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void countdownTicked(int remaining);

    api::Registration m_registration;
    QLabel *m_sentLabel = nullptr;
    QLineEdit *m_codeField = nullptr;
    QPushButton *m_codeButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    Countdown *m_countdown = nullptr;
    api::ApiCall m_resendCall;
    api::ApiCall m_checkCall;
};

}  // namespace account
