#pragma once

// The hours, visit time and plan screen ("设置课时计划"): the sister of the order-acceptance
// screen that sets the hours on the hours screen (HoursTierScreen) and reads them back through
// the selected lessons, sets the first visit time, and then goes on to the teaching-plan set-up
// for the order with "设置教学计划并发送" instead of saving a course card; or refuses the
// order. Nothing opens it yet.

#include "orders/OrderHandlingScreen.h"

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace foundation::ui::kit {
class ValueRow;
}

namespace orders {

class HoursAndPlanScreen : public OrderHandlingScreen
{
    Q_OBJECT
public:
    QString pageName() const override
    {
        return QStringLiteral("KWSetLessonsAndPlanViewController");
    }

    // UTF-8 texts: read them with QString::fromUtf8, never as Latin-1.
    static constexpr const char *kNoHours = "请选择课时";
    static constexpr const char *kNoVisit = "请选择";

    explicit HoursAndPlanScreen(QWidget *parent = nullptr);
    ~HoursAndPlanScreen() override;

    foundation::ui::kit::ValueRow *hoursRow() const { return m_hoursRow; }
    foundation::ui::kit::ValueRow *visitRow() const { return m_visitRow; }
    QPushButton *nextButton() const { return m_nextBtn; }
    QPushButton *okSendButton() const { return m_okSendBtn; }
    QPushButton *noSendButton() const { return m_noSendBtn; }
    QString doorTimeString() const { return m_doorTimeString; }

    void clickSetLessonsButton();
    void clickFirstHomeButton();
    void clickNextButton();
    // Leaving forgets the hours set here.
    void backToBeforeView() override;

protected:
    void createViews() override;
    void viewWillAppear(bool animated) override;
    void orderArrived() override;

private:
    void showHours();

    QScrollArea *m_scrollView = nullptr;
    foundation::ui::kit::ValueRow *m_hoursRow = nullptr;
    foundation::ui::kit::ValueRow *m_visitRow = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QWidget *m_bottomBar = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPushButton *m_okSendBtn = nullptr;
    QPushButton *m_noSendBtn = nullptr;
    QString m_doorTimeString;
};

}  // namespace orders
