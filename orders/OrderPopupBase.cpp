#include "orders/OrderPopupBase.h"

#include "foundation/ui/ImageNamed.h"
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

OrderPopupBase::OrderPopupBase(const QRect &frame, int cardHeight, int cardTop,
                               const QString &title, int titleFontSize, const QColor &titleColor,
                               QWidget *parent)
    : shell::OrderPopup(frame, parent)
{
    m_backview = new PopupBox(this, 3);
    m_backview->setObjectName(QStringLiteral("backview"));
    m_backview->setGeometry(10, cardTop, width() - 20, cardHeight);
    const int cardW = m_backview->width();

    m_titleLabel = new QLabel(title, m_backview);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(10, 10, 150, 20);
    m_titleLabel->setFont(foundation::style::systemFont(titleFontSize));
    m_titleLabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(titleColor.name()));

    m_closeBtn = new QPushButton(m_backview);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setGeometry(cardW - 40, 0, 40, 40);
    m_closeBtn->setFlat(true);
    m_closeBtn->setAccessibleName(QStringLiteral("关闭"));
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    m_closeBtn->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; }"));
    const QPixmap cross = foundation::images::imageNamed(QStringLiteral("pop_close@3x.png"));
    if (!cross.isNull()) {
        m_closeBtn->setIcon(QIcon(cross));
        m_closeBtn->setIconSize(QSize(40, 40));
    } else {
        m_closeBtn->setText(QStringLiteral("×"));
    }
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
