#include "orders/HotlineBar.h"

#include "orders/CallServicePopup.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/services/Telephony.h"

#include <QPushButton>

namespace orders {

namespace style = foundation::style;

HotlineBar::HotlineBar(const QRect &frame, QWidget *parent)
    : BaseWidget(QRect(frame.topLeft(), QSize(platform::Device::screenSizePoints().width(), 50)),
                 parent)
{
    createViews();
}

void HotlineBar::createViews()
{
    m_button = new QPushButton(QStringLiteral("     ") + serviceHotline(), this);
    m_button->setObjectName(QStringLiteral("hotlineButton"));
    m_button->setAccessibleName(serviceHotline());
    m_button->setGeometry((width() - 185) / 2, 5, 185, 40);
    m_button->setFont(style::systemFont(16));
    m_button->setCursor(Qt::PointingHandCursor);
    const QPixmap back = foundation::images::imageNamed(QStringLiteral("phone_press@3x.png"));
    if (!back.isNull()) {
        m_button->setIcon(QIcon(back));
        m_button->setIconSize(QSize(20, 20));
    }
    m_button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; "
                       "border-radius: 20px; }")
            .arg(style::kGreen));
    connect(m_button, &QPushButton::clicked, this, &HotlineBar::buttonAction);
}

void HotlineBar::buttonAction() { platform::Telephony::shared().dial(serviceHotline(), true); }

}  // namespace orders
