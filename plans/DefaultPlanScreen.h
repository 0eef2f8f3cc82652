#pragma once

// "默认教学计划": the start unit of a plan the server generates. The start row opens the unit
// list of the student's textbook; "生成教学计划" opens the editor, which asks the server to
// generate the plan. This screen sends nothing of its own.

#include "shell/BaseScreen.h"

class QPushButton;

namespace foundation::ui {
class InputRow;
}

namespace plans {

class DefaultPlanScreen final : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWDefaultTeachingPlanViewController"); }

    explicit DefaultPlanScreen(QWidget *parent = nullptr);

    void setStudentId(const QString &v) { m_studentId = v; }
    void setCoursecardHour(const QString &v) { m_hours = v; }
    void setStudentLevelId(const QString &v) { m_levelId = v; }
    void setPlanName(const QString &v) { m_planName = v; }
    void setStudentInfoSettingString(const QString &v) { m_studentInfo = v; }
    void setOrdId(const QString &v) { m_orderId = v; }
    QString studentInfoSettingString() const { return m_studentInfo; }
    QString startUnitId() const { return m_startUnitId; }

    foundation::ui::InputRow *teachPlanCell() const { return m_startRow; }
    QPushButton *generateButton() const { return m_generate; }

    void clickSetStartTextButton();
    void setUnitName(const QString &name, const QString &unitId);
    void clickGeneratePlanButton();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    QString m_studentId, m_hours, m_levelId, m_planName, m_studentInfo, m_orderId, m_startUnitId;
    foundation::ui::InputRow *m_startRow = nullptr;
    QPushButton *m_generate = nullptr;
};

}  // namespace plans
