/*
 * Builds a 50-point strip holding one pill button labelled with the service hotline. A click asks
 * the shared telephony service to dial that same number.
 */
#include "orders/HotlineBar.h"

#include "orders/CallServicePopup.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/services/Telephony.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace orders {

namespace kit = foundation::ui::kit;

HotlineBar::HotlineBar(const QRect &frame, QWidget *parent)
    : BaseWidget(QRect(frame.topLeft(), QSize(platform::Device::screenSizePoints().width(), 50)),
                 parent)
{
    createViews();
}

void HotlineBar::createViews()
{
    // The leading spaces leave room for the phone icon before the number; the accessible name
    // carries the bare number.
    m_button = new QPushButton(QStringLiteral("     ") + serviceHotline(), this);
    m_button->setObjectName(QStringLiteral("hotlineButton"));
    kit::styleLook(m_button, kit::ButtonRole::Pill, 16);
    m_button->setAccessibleName(serviceHotline());
    m_button->setFixedSize(185, 40);
    auto *row = new QHBoxLayout(this);
    // The 5-point margins above and below fit the 40-high button exactly into the 50-high strip.
    row->setContentsMargins(0, 5, 0, 5);
    row->addWidget(m_button, 0, Qt::AlignHCenter | Qt::AlignTop);
    const QPixmap back = foundation::images::imageNamed(QStringLiteral("phone_press@3x.png"));
    // If the image cannot be loaded, the button shows its text alone.
    if (!back.isNull()) {
        m_button->setIcon(QIcon(back));
        m_button->setIconSize(QSize(20, 20));
    }
    connect(m_button, &QPushButton::clicked, this, &HotlineBar::buttonAction);
}

void HotlineBar::buttonAction() { platform::Telephony::shared().dial(serviceHotline(), true); }

}  // namespace orders
