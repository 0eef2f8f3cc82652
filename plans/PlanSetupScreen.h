#pragma once

// "设置教学计划": what a new plan for one course card needs before its kind is chosen: the
// student's textbook (the picker chain), the student's level, the card's hours (shown only)
// and the plan's title (at most 20 characters). "下一步  设置教学计划详情" checks the choices and
// opens the plan kind. Each new screen clears the plain set of the set-up state; coming back
// into view re-reads it. Back returns to the root of the stack.

#include "plans/PlanScreens.h"
#include "shell/BaseScreen.h"

class QLineEdit;
class QPushButton;

namespace foundation::ui::kit {
class ValueRow;
}

namespace plans {

class PlanSetupScreen final : public shell::BaseScreen, public PlanSetupInput
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWSetTeachingPlanViewController"); }

    explicit PlanSetupScreen(QWidget *parent = nullptr);

    void setCourseCardHour(const QString &hours) override { m_hours = hours; }
    void setStudentId(const QString &studentId) override { m_studentId = studentId; }
    void setOrdStr(const QString &orderId) override { m_orderId = orderId; }
    void setWithOrder(const QString &orderId) { m_orderId = orderId; }
    QString courseCardHour() const { return m_hours; }
    QString studentId() const { return m_studentId; }
    QString ordStr() const { return m_orderId; }

    foundation::ui::kit::ValueRow *setInfoRow() const { return m_infoRow; }
    foundation::ui::kit::ValueRow *levelRow() const { return m_levelRow; }
    foundation::ui::kit::ValueRow *lessonsRow() const { return m_lessonsRow; }
    QLineEdit *textField() const { return m_title; }
    QPushButton *nextButton() const { return m_next; }

    // The two choice rows from the set-up state, as when the screen comes back into view.
    void refreshRows();
    void clickSetInfoButton();
    void clickLevelButton();
    void clickNextButton();
    void backToBeforeView() override;

    static constexpr int kTitleLimit = 20;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void titleChanged();

    QString m_hours;
    QString m_studentId;
    QString m_orderId;
    foundation::ui::kit::ValueRow *m_infoRow = nullptr;
    foundation::ui::kit::ValueRow *m_levelRow = nullptr;
    foundation::ui::kit::ValueRow *m_lessonsRow = nullptr;
    QLineEdit *m_title = nullptr;
    QPushButton *m_next = nullptr;
};

}  // namespace plans
