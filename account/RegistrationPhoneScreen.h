#pragma once

// The first of the three registration steps: a mobile number, a nickname, a gender and a city,
// and the agreement to the terms. "下一步" checks them in a fixed order (the first refusal is an
// alert and nothing is sent), asks the marketplace for a registration SMS code (solving its
// image captcha first when it wants one) and opens the code step with everything entered here.
// The fields keep what was typed while the area chooser, the terms or the code step are over
// this screen.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

class QLineEdit;
class QPushButton;

namespace account {

namespace api {
struct SmsCodeReply;
}

class RegistrationPhoneScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWTelSettingViewController"); }

    static constexpr int kPhoneLength = 11;
    static constexpr int kNicknameLimit = 16;

    explicit RegistrationPhoneScreen(QWidget *parent = nullptr);

    QLineEdit *phoneField() const { return m_phoneField; }
    QLineEdit *nicknameField() const { return m_nicknameField; }
    QLineEdit *cityField() const { return m_cityField; }
    QPushButton *sexButton() const { return m_sexButton; }
    QPushButton *cityButton() const { return m_cityButton; }
    QPushButton *nextButton() const { return m_nextButton; }
    QPushButton *agreementBox() const { return m_agreementBox; }
    QPushButton *termsButton() const { return m_termsButton; }

    // YES (true) is female.
    bool sex() const { return m_sex; }
    QString areaId() const { return m_areaId; }
    QString cityId() const { return m_cityId; }

    void chooseCityClicked();
    void nextStepBtnClick();
    // Sends the code request again with the captcha answer the popup left.
    void repeatGetCode();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildViews();
    void areaChosen(const QVariantMap &userInfo);
    void codeAnswered(const api::SmsCodeReply &reply);
    void sendCode(bool withCaptcha);

    QLineEdit *m_phoneField = nullptr;
    QLineEdit *m_nicknameField = nullptr;
    QLineEdit *m_cityField = nullptr;
    QWidget *m_cityRow = nullptr;
    QPushButton *m_cityButton = nullptr;
    QPushButton *m_sexButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_agreementBox = nullptr;
    QPushButton *m_termsButton = nullptr;
    bool m_sex = false;
    QString m_areaId;
    QString m_cityId;
    bool m_loading = false;
    foundation::net::ApiCall m_codeCall;
};

}  // namespace account
