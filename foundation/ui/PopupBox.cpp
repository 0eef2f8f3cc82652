/*
 * Paints the rounded popup box, a one-colour separator line, and a dim fill over a whole view. The
 * box keeps its mask in step with its radius and size so children are clipped to its corners; each
 * setter stores the value and asks for a repaint.
 */
#include "foundation/ui/PopupBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace foundation::ui {

PopupBox::PopupBox(QWidget *parent, qreal radius, const QColor &fill)
    : QWidget(parent), m_radius(radius), m_fill(fill)
{
}

void PopupBox::setRadius(qreal radius)
{
    m_radius = radius;
    updateMask();
    update();
}

void PopupBox::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void PopupBox::setBorder(const QColor &color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    update();
}

void PopupBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_borderWidth > 0 ? QPen(m_border, m_borderWidth) : QPen(Qt::NoPen));
    p.setBrush(m_fill);
    // Half the pen width inward keeps a stroked border inside the widget: a 2-pixel border is
    // drawn on a rect inset by 1 on every side.
    const qreal inset = m_borderWidth / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
}

void PopupBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mask is shaped from the widget's rect, so it is rebuilt after every resize.
    updateMask();
}

void PopupBox::updateMask()
{
    // A radius of zero or less leaves the box unmasked, clipping nothing.
    if (m_radius <= 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    // The path is flattened to a whole-pixel polygon, so the clipped corners are stepped rather
    // than antialiased.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

SeparatorLine::SeparatorLine(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
{
    // Mouse events fall through the line to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SeparatorLine::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SeparatorLine::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), m_color); }

void paintDim(QWidget *view, const QColor &dim)
{
    // Meant to be called from the view's own paint handling, where Qt allows a painter on a
    // widget.
    QPainter(view).fillRect(view->rect(), dim);
}

}  // namespace foundation::ui
