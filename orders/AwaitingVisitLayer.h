#pragma once

#include "orders/ReservationPopup.h"

namespace orders {

// A layer for an order whose first visit is due, on the reservation popup's card: under
// "等待老师上门" the student's name, the lesson time, the address and the phone, the chat and
// phone icons, and the answers "上门失败" (noContactBtn) and "上门成功" (nowContactBtn). It fills
// no texts and wires none of its answers or its close button: its owner does. Nothing in the
// client owns one yet.
class AwaitingVisitLayer : public ReservationPopup
{
    Q_OBJECT
public:
    explicit AwaitingVisitLayer(const QRect &frame, QWidget *parent = nullptr);

    // Ids an owner may attach; the layer does not read them.
    QString order_id;
    QString teacher_id;
    QString ids;
};

}  // namespace orders
