/*
 * Draws the hours ring. The slices are set at construction, and only the hole's radius can change
 * later. Each paint turns the painter by rotationRadians() and then fills the slices clockwise
 * from the top.
 */
#include "orders/HourRingChart.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QtMath>

namespace orders {

HourRingChart::HourRingChart(const QList<RingSlice> &items, QWidget *parent)
    : QWidget(parent), m_items(items)
{
    setObjectName(QStringLiteral("hourRingChart"));
    QStringList parts;
    for (const RingSlice &s : items)
        parts.append(QStringLiteral("%1 %2%").arg(groupTitle(s.group)).arg(qRound(s.value * 100)));
    setAccessibleName(parts.join(QLatin1Char(' ')));
}

void HourRingChart::setInnerCircleRadius(int radius)
{
    m_innerRadius = radius;
    update();
}

double HourRingChart::rotationRadians() const
{
    // −1.8 × v: a first slice of 0.5 turns the ring by −0.9 radians, about 51.6°
    // counter-clockwise.
    return m_items.isEmpty() ? 0.0 : m_items.first().value * 3.6 * -0.5;
}

void HourRingChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = qMin(width(), height()) / 2.0;
    p.translate(centre);
    p.rotate(qRadiansToDegrees(rotationRadians()));

    QPainterPath hole;
    hole.addEllipse(QPointF(), m_innerRadius, m_innerRadius);
    const QRectF box(-outer, -outer, 2 * outer, 2 * outer);
    double start = 90;  // degrees, counter-clockwise from three o'clock: the top
    for (const RingSlice &slice : m_items) {
        // Positive Qt arc angles run counter-clockwise, so this negative span runs clockwise; a
        // slice of 0.25 spans 90° to 0°, from the top to three o'clock.
        const double span = -slice.value * 360.0;  // clockwise
        QPainterPath path;
        path.moveTo(0, 0);
        path.arcTo(box, start, span);
        path.closeSubpath();
        // Each slice is a wedge from the centre with the hole cut out; values adding to less than
        // 1 leave part of the ring unpainted.
        p.fillPath(path.subtracted(hole), slice.color);
        start += span;
    }
}

}  // namespace orders
