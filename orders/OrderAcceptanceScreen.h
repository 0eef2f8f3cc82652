#pragma once

// The order-acceptance screen ("设置课时"), opened after the teacher has contacted the student
// about an order: the student with chat and phone, the order's hour options with the hours
// stepper and the reward per hour, the first visit time, and "拒绝" / "确认发送". Sending
// turns the order into a course card with the hours, the first visit time and the reward that
// goes with the hours; refusing sends the reason chosen in the refusal popup.

#include "orders/HoursStepper.h"
#include "orders/OrderHandlingScreen.h"

#include "platform/ui/Alert.h"

#include <QPointer>
#include <memory>

class QLineEdit;
class QPushButton;
class QScrollArea;

namespace orders {

class HoursBlock;

class OrderAcceptanceScreen : public OrderHandlingScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("TSetLessonsViewController"); }

    explicit OrderAcceptanceScreen(QWidget *parent = nullptr);
    ~OrderAcceptanceScreen() override;

    HoursStepper *stepper() const { return m_stepper.get(); }
    HoursBlock *hoursBlock() const { return m_hoursBlock; }
    QLineEdit *doorTimeField() const { return m_doorTimeTF; }
    QPushButton *visitTimeRow() const { return m_visitTimeRow; }
    QPushButton *okSendButton() const { return m_okSendBtn; }
    QPushButton *noSendButton() const { return m_noSendBtn; }
    // The alert on screen now (the send confirmation, a failed save, the plan prompt).
    platform::AlertController *alert() const { return m_alert; }

    void clickSelectDateButton();
    void clickOkSendButton();
    void backToBeforeView() override;

protected:
    void createViews() override;
    void orderArrived() override;
    void tiersArrived() override;
    void setBusy(bool busy) override;

private:
    void updateScrollView();
    void saveCard();
    void saveAnswered(const foundation::net::ApiResult &result);
    void askForPlan();

    std::unique_ptr<HoursStepper> m_stepper;
    QScrollArea *m_scrollView = nullptr;
    QPointer<QWidget> m_content;
    HoursBlock *m_hoursBlock = nullptr;
    QLineEdit *m_doorTimeTF = nullptr;
    QPushButton *m_visitTimeRow = nullptr;
    QPushButton *m_okSendBtn = nullptr;
    QPushButton *m_noSendBtn = nullptr;
    QPointer<platform::AlertController> m_alert;
    foundation::net::ApiCall m_saveCall;
    bool m_saved = false;
};

}  // namespace orders
