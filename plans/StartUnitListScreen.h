#pragma once

// The units of one textbook for the signed-in teacher's subject. A tap hands the unit to
// whoever listens (unitChosen) and closes the list; back posts "showTableView" (so the lesson's
// contents screen reloads its list) and closes it. Opened with the textbook key
// (grade_version_volume) and a title: "教学计划内容起始" from the default plan, "单元" from a
// lesson's contents.

#include "plans/PlanDocument.h"
#include "plans/PlansApi.h"
#include "shell/BaseScreen.h"

class QPushButton;
class QVBoxLayout;

namespace plans {

class StartUnitListScreen final : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWDefaultPlanStartViewController"); }

    explicit StartUnitListScreen(QWidget *parent = nullptr);

    void setStudentInfoSettingString(const QString &key) { m_key = key; }
    QString studentInfoSettingString() const { return m_key; }
    const QList<ListRow> &units() const { return m_units; }
    QList<QPushButton *> rows() const { return m_rows; }
    void unitTapped(int row);
    void backToBeforeView() override;

signals:
    void unitChosen(const QString &unitName, const QString &unitId);

protected:
    void viewDidLoad() override;

private:
    void answered(const foundation::net::ApiResult &result);

    QString m_key;
    QList<ListRow> m_units;
    QList<QPushButton *> m_rows;
    QVBoxLayout *m_column = nullptr;
    foundation::net::ApiCall m_call;
};

}  // namespace plans
