#pragma once

// "基本资料": the teacher's basic information in eight rows (form of address, gender, full name,
// teaching age, famous-teacher label, contact phone, teaching address, grade and subject). A
// tap opens the row's editor or chooser (the contact phone: the phone change popup, which
// verifies a new number by SMS code); what comes back is shown in the row. There is no save
// button: leaving checks the values and saves them in one request; when the server accepts
// them the screen closes and says what changed ("手机号更换成功" for a new contact number,
// "修改成功" for other changes). Gender, full name, teaching age, grade and subject are fixed by
// certification and locked for a certified teacher.

#include "foundation/net/Api.h"
#include "profile/ProfileApi.h"
#include "profile/editors/GenderPopup.h"
#include "shell/BaseScreen.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

namespace foundation::ui::kit {
class ValueRow;
}

namespace profile {


class BasicInfoEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    enum Row {
        FormOfAddress,
        Gender,
        FullName,
        TeachingAge,
        FamousLabel,
        Phone,
        Address,
        GradeSubject,
        RowCount
    };

    QString pageName() const override { return QStringLiteral("KWTeacherBasicInfoViewController"); }

    explicit BasicInfoEditorScreen(QWidget *parent = nullptr);

    // The hub's record (its gender already as "男", "女" or "不限"); null when it has none.
    void setRecord(const api::TeacherRecordPtr &record) { m_record = record; }

    foundation::ui::kit::ValueRow *row(int index) const { return m_rows.value(index); }
    GenderPopup *genderPopup() const { return m_genderPopup; }
    bool checkTeacherStatus() const;
    bool isSaving() const { return m_save.isPending(); }

    // Leaving: checks, then saves; the screen pops when the server accepts.
    void backToBeforeView() override;

signals:
    // The server accepted the change (after the screen popped).
    void saved();

protected:
    void viewDidLoad() override;

private:
    void loadRecord();
    void refreshRow(int index);
    void tapped(int index);
    void labelChosen(const QString &label);
    std::optional<QString> missingValue() const;
    void saveAnswered(const api::ApiResult &result);
    void setLeavingEnabled(bool enabled);
    // The values the rows stand for, to tell whether the teacher changed any.
    QStringList shownValues() const;

    api::TeacherRecordPtr m_record;
    QString m_nickName;
    QString m_gender;
    QString m_cName;
    QString m_techRangeId;
    QString m_famousTag;
    QString m_address;
    QString m_phone;
    QString m_bigString;
    QString m_littleString;
    QString m_strGrade;
    QString m_strSubject;
    std::optional<QString> m_strGradeCode;
    std::optional<QString> m_strSubjectCode;
    bool m_canTeachGraduatingClass = false;
    // The position of the address chosen on this screen; the stored one otherwise.
    std::optional<std::pair<double, double>> m_chosenPosition;

    // As loaded from the record, before the teacher changed anything.
    QStringList m_loadedValues;
    QString m_loadedPhone;

    QList<foundation::ui::kit::ValueRow *> m_rows;
    QPointer<GenderPopup> m_genderPopup;
    api::ApiCall m_save;
};

}  // namespace profile
