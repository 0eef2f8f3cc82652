/*
 * A button that takes focus only by Tab and paints a picture in its upper part with its text
 * centred below, taken from currentImage and currentTitleColor; each setter stores its pair and
 * schedules a repaint.
 */
#include "shell/KWButton.h"

#include <QPainter>

KWButton::KWButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void KWButton::setImage(const QPixmap &normal, const QPixmap &disabled)
{
    m_normalImage = normal;
    m_disabledImage = disabled;
    update();
}

void KWButton::setTitleColors(const QColor &normal, const QColor &disabled)
{
    m_normalColor = normal;
    m_disabledColor = disabled;
    update();
}

QRect KWButton::imageRectForContentRect(const QRect &content)
{
    // Starts 5 points down and takes 60% of the height: for a 100-point button, y 5 to 65.
    return QRect(0, 5, content.width(), int(content.height() * 0.6));
}

QRect KWButton::titleRectForContentRect(const QRect &content)
{
    // The title band runs from 66% of the height to the bottom: for 100 points, top 66 and height
    // 34.
    const int top = int(content.height() * 0.66);
    return QRect(0, top, content.width(), content.height() - top);
}

void KWButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect content = rect();
    const QPixmap image = currentImage();
    if (!image.isNull()) {
        // Centred in its area at its own size (in points), as a picture that is not scaled.
        const QRect area = imageRectForContentRect(content);
        const QSizeF size = image.deviceIndependentSize();
        // Centres by the picture's device-independent size, so a picture larger than its area gets
        // a negative offset and spills past it.
        const QRectF target(area.x() + (area.width() - size.width()) / 2.0,
                            area.y() + (area.height() - size.height()) / 2.0, size.width(),
                            size.height());
        p.drawPixmap(target, image, QRectF(image.rect()));
    }
    p.setPen(currentTitleColor());
    p.setFont(font());
    p.drawText(titleRectForContentRect(content), Qt::AlignCenter, text());
}
