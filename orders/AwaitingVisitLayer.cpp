/*
 * Relabels the reservation popup's card for an order awaiting the teacher's first visit: the
 * second caption becomes the lesson time, and the two answers become visit success and visit
 * failure.
 */
#include "orders/AwaitingVisitLayer.h"

#include "foundation/ui/PopupBox.h"

#include <QLabel>
#include <QPushButton>

namespace orders {

AwaitingVisitLayer::AwaitingVisitLayer(const QRect &frame, QWidget *parent)
    : ReservationPopup(frame, QStringLiteral("等待老师上门"), false, parent)
{
    // The second row is the lesson time here, not the subject.
    if (auto *caption = backview()->findChild<QLabel *>(QStringLiteral("caption1")))
        caption->setText(QStringLiteral("上课时间："));
    nowContactBtn()->setText(QStringLiteral("上门成功"));
    // Set after the text so the spoken name matches the visible one.
    nowContactBtn()->setAccessibleName(nowContactBtn()->text());
    noContactBtn()->setText(QStringLiteral("上门失败"));
    noContactBtn()->setAccessibleName(noContactBtn()->text());
}

}  // namespace orders
