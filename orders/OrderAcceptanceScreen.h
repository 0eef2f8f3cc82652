#pragma once

#include "shell/BaseScreen.h"

class QLabel;

namespace orders {

// The order-acceptance screen ("设置课时"), opened after the teacher has contacted the student
// about an order. For now it shows the order it was given; hours, first visit time and reward
// tier come with the rest of the course-order screens. While it is up no queued order popup
// shows: it clears `foundation::model::UiState` `isShowBool` when it goes away.
class OrderAcceptanceScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("TSetLessonsViewController"); }

    explicit OrderAcceptanceScreen(QWidget *parent = nullptr);

    QString ordStr() const { return m_ordStr; }
    // `setWithOrder:`: the order id, given before the screen is pushed.
    Q_INVOKABLE void setWithOrder(const QString &orderId);

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    QString m_ordStr;
    QLabel *m_orderLabel = nullptr;
};

}  // namespace orders
