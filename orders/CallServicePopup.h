#pragma once

#include "orders/OrderPopupBase.h"

class QPushButton;

namespace orders {

// The customer-service hotline number, a setting ("service/hotline"); written with dashes.
QString serviceHotline();

// The tips shown over a course card that has no teacher yet: a card with a button that calls
// customer service and one that takes the tips away.
class CallServicePopup : public OrderPopupBase
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 220;

    explicit CallServicePopup(const QRect &frame, QWidget *parent = nullptr);

    QPushButton *telphoneButton() const { return m_telphoneButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The card starts one screen height below its place and moves up to the centre in 0.6 s.
    void slideUp();
    // Offers a call to the hotline through the system's call prompt.
    void telphoneButtonAction();
    // The card moves down by the window's height in 0.2 s, then the tips go.
    void cancelButtonAction();

private:
    QPushButton *m_telphoneButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

}  // namespace orders
