#pragma once

// "认证": the state of the teacher's two certifications, consultancy and identity, each as a
// coloured badge, with the form of each one that is not yet granted a tap away; under each, the
// parts it is made of, ticked only when done. The opener gives the two states; the page shows
// them as they were given and asks for nothing itself (a form it opened that was submitted
// gives the state it left behind).

#include "shell/BaseScreen.h"
#include "shell/ScreenInputs.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace certification {

class CertificationOverviewScreen : public shell::BaseScreen, public shell::CertificationOverviewInputs
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("IsAuthenticateViewController"); }

    struct Badge
    {
        QString text;
        const char *color;  // nullptr: no colour
        bool granted;       // the row is closed: arrow hidden, taps do nothing
    };
    // The badge of a consultancy state ("not_auth", "in_auth", "authed", "not_passed", "").
    static Badge consultancyBadge(const QString &authResult);
    // The badge of an identity state (0 not certified, 1 certified, 2 under review, 3 failed).
    static Badge identityBadge(qint64 isAuthSuccess);

    // The parts under the two certifications, in page order: 资料认证 under the consultancy
    // certification; 身份认证, 资质认证, 职称认证, 学历认证 under the identity certification.
    enum Part { ProfileData, Identity, Qualification, TitleCertificate, Education, kParts };
    // Whether a part is done: the profile data once the consultancy certification is granted;
    // the identity and the qualification once the identity certification is granted; a title
    // or education certificate once that is granted with the certificate among those this
    // device sent (`certificates`, "titlecertpicpath", "educationcertpicpath"; whether one
    // sent from elsewhere exists is not known here, so it is not claimed).
    static bool partDone(Part part, qint64 isAuthSuccess, const QString &authResult,
                         const QStringList &certificates);
    // The mark of a part: "已完成" ticked, "未完成" an empty ring (its accessible name).
    QLabel *partMark(Part part) const { return m_partMarks.value(part); }

    explicit CertificationOverviewScreen(QWidget *parent = nullptr);

    // Either redraws the page when it is built already.
    void setIsAuthSuccess(int state) override;
    void setAuthResult(const QString &result) override;

    QPushButton *consultancyStateButton() const { return m_consultancyState; }
    QPushButton *identityStateButton() const { return m_identityState; }
    QLabel *consultancyArrow() const { return m_consultancyArrow; }
    QLabel *identityArrow() const { return m_identityArrow; }
    QPushButton *consultancyRow() const { return m_consultancyRow; }
    QPushButton *identityRow() const { return m_identityRow; }

    void editAdvisoryAuthenticate();
    void editIdentityAuthenticate();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void createSView();
    QWidget *itemRow(int index, const QString &title, const QString &caption, bool certification,
                     bool icon);
    static void render(const Badge &badge, QPushButton *state, QLabel *arrow, QPushButton *row);
    void renderParts();
    void renderStates();

    qint64 m_isAuthSuccess = 0;
    QString m_authResult;
    QWidget *m_page = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QPushButton *m_consultancyState = nullptr;
    QPushButton *m_identityState = nullptr;
    QLabel *m_consultancyArrow = nullptr;
    QLabel *m_identityArrow = nullptr;
    QPushButton *m_consultancyRow = nullptr;
    QPushButton *m_identityRow = nullptr;
    QList<QLabel *> m_partMarks;
};

}  // namespace certification
