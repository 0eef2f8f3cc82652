#pragma once

#include "foundation/ui/BaseWidget.h"

class QPushButton;

namespace orders {

// A strip as wide as the screen and 50 points high with one button that offers a call to the
// customer-service hotline. Nothing in the client shows it yet.
class HotlineBar : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    // Keeps the origin of `frame`; the size is always the screen's width by 50.
    explicit HotlineBar(const QRect &frame, QWidget *parent = nullptr);

    QPushButton *button() const { return m_button; }
    // The system asks before it dials.
    void buttonAction();

private:
    void createViews();

    QPushButton *m_button = nullptr;
};

}  // namespace orders
