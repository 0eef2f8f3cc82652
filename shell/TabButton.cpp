/*
 * Paints a tab's picture and title by hand and switches both between a normal and a disabled look
 * according to isEnabled. The setters store each pair and repaint. paintEvent takes the picture
 * and title areas of the button's rect from the static rect helpers.
 */
#include "shell/TabButton.h"

#include <QPaintEvent>
#include <QPainter>

namespace shell {

TabButton::TabButton(QWidget *parent) : QAbstractButton(parent) { setFocusPolicy(Qt::TabFocus); }

void TabButton::setImage(const QPixmap &normal, const QPixmap &disabled)
{
    m_normalImage = normal;
    m_disabledImage = disabled;
    update();
}

void TabButton::setTitleColors(const QColor &normal, const QColor &disabled)
{
    m_normalColor = normal;
    m_disabledColor = disabled;
    update();
}

QRect TabButton::imageRectForContentRect(const QRect &content)
{
    return QRect(0, 5, content.width(), int(content.height() * 0.6));
}

QRect TabButton::titleRectForContentRect(const QRect &content)
{
    // For a button 49 points high, the picture area is (0, 5, w, 29) and the title starts at 32
    // with a height of 17.
    const int top = int(content.height() * 0.66);
    return QRect(0, top, content.width(), content.height() - top);
}

void TabButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect content = rect();
    const QPixmap image = currentImage();
    if (!image.isNull()) {
        // Centred in its area at its own size (in points), as a picture that is not scaled.
        const QRect area = imageRectForContentRect(content);
        // deviceIndependentSize divides by the pixmap's device pixel ratio, so a 2x picture is
        // drawn at its point size.
        const QSizeF size = image.deviceIndependentSize();
        const QRectF target(area.x() + (area.width() - size.width()) / 2.0,
                            area.y() + (area.height() - size.height()) / 2.0, size.width(),
                            size.height());
        p.drawPixmap(target, image, QRectF(image.rect()));
    }
    p.setPen(currentTitleColor());
    p.setFont(font());
    p.drawText(titleRectForContentRect(content), Qt::AlignCenter, text());
}

}  // namespace shell
