#pragma once

#include "orders/OrderPopupBase.h"

class QLabel;
class QPushButton;

namespace orders {

// The popup of a custom card ("定制卡", made for a student with special needs): the student's
// name (a card's name is its student's), the phone and the length of the course, and one "确定"
// that its creator wires to close it. It has no close button.
class CustomCardPopup : public OrderPopupBase
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 200;

    // `initWithFrame:`; the creator passes the screen's bounds and sets the dimmed background.
    explicit CustomCardPopup(const QRect &frame, QWidget *parent = nullptr);

    QLabel *studentNameLabel() const { return m_studentNameLabel; }
    QLabel *contactPhoneLabel() const { return m_contactPhoneLabel; }
    QLabel *subjectAddreeLabel() const { return m_subjectAddreeLabel; }
    QPushButton *nowContactBtn() const { return m_nowContactBtn; }

    // The course length as the popup shows it: whole hours and "小时".
    static QString hoursText(qint64 hours);

private:
    QLabel *m_studentNameLabel = nullptr;
    QLabel *m_contactPhoneLabel = nullptr;
    QLabel *m_subjectAddreeLabel = nullptr;
    QPushButton *m_nowContactBtn = nullptr;
};

}  // namespace orders
