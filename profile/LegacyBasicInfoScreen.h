#pragma once

// The earlier "基本资料" form: the same values and the same save on leaving as the basic
// information editor, laid out as fields with the editors' buttons over them, and a phone row
// that opens the phone change popup; the phone is checked and sent too. No screen opens it.

#include "foundation/net/Api.h"
#include "profile/ProfileApi.h"
#include "profile/editors/GenderPopup.h"
#include "shell/BaseScreen.h"

#include <QPointer>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace profile {


class LegacyBasicInfoScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("BasicLnformationViewController"); }

    explicit LegacyBasicInfoScreen(QWidget *parent = nullptr);

    void setRecord(const api::TeacherRecordPtr &record) { m_record = record; }

    QLineEdit *nicknameField() const { return m_nickname; }
    QLineEdit *cNameField() const { return m_cName; }
    QLineEdit *teachingAgeField() const { return m_teachingAge; }
    QLabel *genderLabel() const { return m_gender; }
    QLabel *gradeLabel() const { return m_grade; }
    QLabel *famousLabel() const { return m_famous; }
    QLabel *phoneLabel() const { return m_phone; }
    QLabel *addressLabel() const { return m_address; }
    QPushButton *nicknameButton() const { return m_nicknameButton; }
    QPushButton *cNameButton() const { return m_cNameButton; }
    QPushButton *teachingAgeButton() const { return m_teachingAgeButton; }
    QPushButton *genderButton() const { return m_genderButton; }
    QPushButton *gradeButton() const { return m_gradeButton; }
    QPushButton *famousButton() const { return m_famousButton; }
    QPushButton *phoneButton() const { return m_phoneButton; }
    GenderPopup *genderPopup() const { return m_genderPopup; }
    bool isLocked() const;

    void backToBeforeView() override;
    // Closes the phone popup; the controls stay off until the screen is left.
    void closePopupViews();
    // A tap outside the phone popup: the controls come back on and the popup closes.
    void starclosePopupViews();
    QWidget *phonePopup() const { return m_phonePopup; }

signals:
    void saved();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *addRow(const QString &title, QWidget *value, QPushButton **button, QLabel **arrow);
    void fill();
    void openPhoneChange();
    void openAddressChooser();
    void setControlsEnabled(bool enabled);
    void saveAnswered(const api::ApiResult &result);

    api::TeacherRecordPtr m_record;
    QLineEdit *m_nickname = nullptr;
    QLineEdit *m_cName = nullptr;
    QLineEdit *m_teachingAge = nullptr;
    QLabel *m_gender = nullptr;
    QLabel *m_grade = nullptr;
    QLabel *m_famous = nullptr;
    QLabel *m_phone = nullptr;
    QLabel *m_address = nullptr;
    QPushButton *m_nicknameButton = nullptr;
    QPushButton *m_cNameButton = nullptr;
    QPushButton *m_teachingAgeButton = nullptr;
    QPushButton *m_genderButton = nullptr;
    QPushButton *m_gradeButton = nullptr;
    QPushButton *m_famousButton = nullptr;
    QPushButton *m_phoneButton = nullptr;
    QList<QLabel *> m_lockedArrows;
    QPointer<GenderPopup> m_genderPopup;
    QPointer<QWidget> m_phonePopup;

    QString m_strGrade;
    QString m_strSubject;
    std::optional<QString> m_gradeCode;
    std::optional<QString> m_subjectCode;
    bool m_canTeachGraduatingClass = false;
    QString m_bigString;
    QString m_littleString;
    std::optional<std::pair<double, double>> m_chosenPosition;
    int m_tag = 0;
    api::ApiCall m_save;
};

}  // namespace profile
