#include "orders/OrderPopupBase.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace orders {

using foundation::ui::PopupBox;
using foundation::ui::SeparatorLine;
namespace kit = foundation::ui::kit;

OrderPopupBase::OrderPopupBase(const QRect &frame, int cardHeight, int cardTop,
                               const QString &title, int titleFontSize, const QColor &titleColor,
                               QWidget *parent)
    : shell::OrderPopup(frame, parent)
{
    m_backview = new PopupBox(this, 3);
    m_backview->setObjectName(QStringLiteral("backview"));
    m_backview->setGeometry(10, cardTop, width() - 20, cardHeight);
    const int cardW = m_backview->width();

    m_titleLabel = kit::label(title, kit::TextRole::Body, m_backview);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(10, 10, 150, 20);
    m_titleLabel->setFont(foundation::style::systemFont(titleFontSize));
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, titleColor);
    m_titleLabel->setPalette(palette);

    m_closeBtn = kit::iconButton(QStringLiteral("pop_close@3x.png"), QStringLiteral("关闭"),
                                 QSize(40, 40), m_backview);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setGeometry(cardW - 40, 0, 40, 40);
    if (m_closeBtn->icon().isNull())
        m_closeBtn->setText(QStringLiteral("×"));
}

QColor OrderPopupBase::overlayColor()
{
    return foundation::style::color(foundation::style::kVeilGrey, foundation::style::kVeilAlpha);
}

QRect OrderPopupBase::screenBounds()
{
    return QRect(QPoint(), platform::Device::screenSizePoints());
}

SeparatorLine *OrderPopupBase::ruleAt(int y, const QColor &color)
{
    auto *rule = new SeparatorLine(color, m_backview);
    rule->setGeometry(0, y, m_backview->width(), 1);
    return rule;
}

void OrderPopupBase::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void OrderPopupBase::slideOut(int ms) { foundation::ui::slideOut::slideOut(this, this, ms); }

void OrderPopupBase::removeFromSuperview() { foundation::ui::slideOut::removeFromSuperview(this); }

void OrderPopupBase::paintEvent(QPaintEvent *) { paintDim(this, m_background); }

}  // namespace orders
