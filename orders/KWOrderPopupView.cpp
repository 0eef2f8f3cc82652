/*
 * A full-screen popup: the view paints a dim layer in its background colour behind a rounded
 * PopupBox card. The card sits at cardTop with cardHeight, inset 10 points on each side. A title
 * sits at its top left and a 40-point close button at its top right. Helpers draw 1-point rules
 * across the card and slide the view out or remove it through SlideOut.
 */
#include "orders/KWOrderPopupView.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/KWStyle.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "platform/core/Device.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

KWOrderPopupView::KWOrderPopupView(const QRect &frame, int cardHeight, int cardTop,
                                   const QString &title, int titleFontSize,
                                   const QColor &titleColor, QWidget *parent)
    : KWBasicView(frame, parent)
{
    m_backview = new PopupBox(this, 3);
    m_backview->setObjectName(QStringLiteral("backview"));
    // The card's width is the frame's width less 20; for a 375-point frame it is 355 wide, which
    // puts the close button at x 315.
    m_backview->setGeometry(10, cardTop, width() - 20, cardHeight);
    const int cardW = m_backview->width();

    m_titleLabel = new QLabel(title, m_backview);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(10, 10, 150, 20);
    m_titleLabel->setFont(KWStyle::systemFont(titleFontSize));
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
    // If the close image cannot be loaded, the button shows a "×" text instead, so it is still
    // visible.
    const QPixmap cross = KWImages::imageNamed(QStringLiteral("pop_close@3x.png"));
    if (!cross.isNull()) {
        m_closeBtn->setIcon(QIcon(cross));
        m_closeBtn->setIconSize(QSize(40, 40));
    } else {
        m_closeBtn->setText(QStringLiteral("×"));
    }
}

QRect KWOrderPopupView::screenBounds()
{
    // The screen's size in points, with its origin at 0,0.
    return QRect(QPoint(), platform::Device::screenSizePoints());
}

LineView *KWOrderPopupView::ruleAt(int y, const QColor &color)
{
    // Each call makes a new rule parented to the card, spanning its full width at y; two calls
    // with one y stack two rules.
    auto *rule = new LineView(color, m_backview);
    rule->setGeometry(0, y, m_backview->width(), 1);
    return rule;
}

void KWOrderPopupView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    // The colour reaches the screen only through paintEvent, hence the repaint request.
    update();
}

void KWOrderPopupView::slideOut(int ms)
{
    SlideOut::slideOut(this, this, ms);
}

void KWOrderPopupView::removeFromSuperview()
{
    SlideOut::removeFromSuperview(this);
}

void KWOrderPopupView::paintEvent(QPaintEvent *)
{
    paintDim(this, m_background);
}
