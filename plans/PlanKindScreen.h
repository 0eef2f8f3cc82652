#pragma once

// "设置教学计划详情": the second step of a new plan. "默认教学计划" opens the default plan
// (a start unit, then the server generates the plan); "自定义教学计划" opens the editor for a
// new custom plan. It passes on what the set-up gathered, as it came, and sends nothing.

#include "shell/BaseScreen.h"

class QPushButton;

namespace plans {

class PlanKindScreen final : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWTeachingPlanDetailViewController"); }

    explicit PlanKindScreen(QWidget *parent = nullptr);

    void setStudentId(const QString &v) { m_studentId = v; }
    void setCoursecardHour(const QString &v) { m_hours = v; }
    void setStudentLevelId(const QString &v) { m_levelId = v; }
    void setPlanName(const QString &v) { m_planName = v; }
    void setStudentInfo(const QString &v) { m_studentInfo = v; }
    void setOrdeID(const QString &v) { m_orderId = v; }
    QString studentId() const { return m_studentId; }
    QString coursecardHour() const { return m_hours; }
    QString studentLevelId() const { return m_levelId; }
    QString planName() const { return m_planName; }
    QString studentInfo() const { return m_studentInfo; }
    QString ordeID() const { return m_orderId; }

    QPushButton *defaultPlanButton() const { return m_default; }
    QPushButton *customPlanButton() const { return m_custom; }
    void clickDefaultPlanButton();
    void clickCustomPlanButton();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    QString m_studentId, m_hours, m_levelId, m_planName, m_studentInfo, m_orderId;
    QPushButton *m_default = nullptr;
    QPushButton *m_custom = nullptr;
};

}  // namespace plans
