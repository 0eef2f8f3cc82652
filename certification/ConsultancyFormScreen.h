#pragma once

// "咨询认证": the consultancy certification in four rows (service organisation, professional
// level, personal skills, introduction), each filled by a screen of its own that answers with a
// notification ("agency", "major", "good", "profile"). "提交" checks the rows in a fixed order
// and sends them as one "AuthenticationVO"; it stays disabled from the tap until the checks
// fail or the reply comes, so a submission is never sent twice or replaced. A successful one
// is kept on the device and returns to the screen the form was opened from, which then shows
// the certification under review. Opened while the certification is under review ("in_auth"),
// the form shows what this device submitted, read only and whole (long values wrap and the form
// scrolls), and offers no second submission.

#include "certification/CertificationApi.h"
#include "shell/BaseScreen.h"
#include "shell/ScreenInputs.h"

class QLabel;
class QPushButton;

namespace foundation::ui::kit {
class ValueRow;
}

namespace certification {

class ConsultancyFormScreen : public shell::BaseScreen, public shell::ConsultancyFormInputs
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("ConsultancyCertViewController"); }

    static const QString kHeaderText;
    static const QString kUnderReviewText;

    explicit ConsultancyFormScreen(QWidget *parent = nullptr);

    // Before the form is shown.
    void setAuthResult(const QString &result) override { m_authResult = result; }
    bool isUnderReview() const { return m_authResult == QLatin1String("in_auth"); }
    QLabel *headerLabel() const { return m_header; }

    const ServiceOrganization &agencyModel() const { return m_agency; }
    const ProfessionalMajor &majorModel() const { return m_major; }
    const ProfessionalTitle &titleModel() const { return m_title; }
    const ProfessionalRank &rankModel() const { return m_rank; }
    const QList<ChosenSkill> &myPersonalGoodArray() const { return m_goods; }
    QString myProfile() const { return m_profile; }

    // The rows in order: 服务机构, 专业级别, 个人擅长, 教师简介.
    foundation::ui::kit::ValueRow *row(int index) const { return m_rows.value(index); }
    // None while the certification is under review.
    QPushButton *submitButton() const { return m_submit; }
    bool isSubmitting() const { return m_call.isPending(); }

    // The submission as it would be sent now.
    ConsultancySubmission submission() const;

    void chooseRow(int index);
    void completeButtonAction();
    void clickRightButton(QAbstractButton *) override { completeButtonAction(); }
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void addObservers();
    void refreshRow(int index);
    void answered(const api::ApiResult &result);
    void backToOpener();
    // The first check that fails, or "".
    QString firstMissing() const;

    ServiceOrganization m_agency;
    ProfessionalMajor m_major;
    ProfessionalTitle m_title;
    ProfessionalRank m_rank;
    QList<ChosenSkill> m_goods;
    QString m_profile;
    QString m_authResult;
    QLabel *m_header = nullptr;
    QList<foundation::ui::kit::ValueRow *> m_rows;
    QPushButton *m_submit = nullptr;
    api::ApiCall m_call;
};

}  // namespace certification
