#pragma once

// "认证": the state of the teacher's two certifications, consultancy and identity, each as a
// coloured badge, with the form of each one that is not yet granted a tap away. The opener
// gives the two states; the page shows them as they were given and does not refresh them.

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

    explicit CertificationOverviewScreen(QWidget *parent = nullptr);

    void setIsAuthSuccess(int state) override { m_isAuthSuccess = state; }
    void setAuthResult(const QString &result) override { m_authResult = result; }

    QPushButton *zixunAuthStateButton() const { return m_consultancyState; }
    QPushButton *shenfenAuthStateButton() const { return m_identityState; }
    QLabel *zixunAuthRightImageView() const { return m_consultancyArrow; }
    QLabel *shenfenAuthRightImageView() const { return m_identityArrow; }
    QPushButton *zixunOprateButton() const { return m_consultancyRow; }
    QPushButton *shenfenOprateButton() const { return m_identityRow; }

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
};

}  // namespace certification
