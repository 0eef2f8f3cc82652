/*
 * Draws the titles as equal-width segments and turns a left-button release into a selection.
 * Painting and hit testing both use segmentRect, so a release selects the segment that is drawn
 * under it. setSelectedSegmentIndex is the one place the selection changes, the accessible
 * description updates and valueChanged is emitted.
 */
#include "messaging/SegmentSwitch.h"

#include "foundation/ui/Style.h"

#include <QMouseEvent>
#include <QPainter>

namespace messaging {

namespace style = foundation::style;

SegmentSwitch::SegmentSwitch(const QStringList &titles, QWidget *parent)
    : QWidget(parent), m_titles(titles)
{
    setFixedSize(100, 29);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(titles.join(QLatin1Char('/')));
}

void SegmentSwitch::setSelectedSegmentIndex(int index)
{
    // Out-of-range and repeated indices are ignored, so valueChanged fires only on a real change.
    if (index < 0 || index >= m_titles.size() || index == m_selected)
        return;
    m_selected = index;
    setAccessibleDescription(m_titles.at(index));
    update();
    emit valueChanged(index);
}

QRect SegmentSwitch::segmentRect(int index) const
{
    // Integer edges tile the width exactly: width 100 with three titles gives 0–33, 33–66 and
    // 66–100. With no titles n is 1, so nothing divides by zero.
    const int n = qMax(1, int(m_titles.size()));
    const int x0 = width() * index / n;
    const int x1 = width() * (index + 1) / n;
    return QRect(x0, 0, x1 - x0, height());
}

void SegmentSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor white = style::white();
    p.setFont(style::systemFont(13));
    for (int i = 0; i < m_titles.size(); ++i) {
        const QRect r = segmentRect(i);
        if (i == m_selected)
            p.fillRect(r, white);
        p.setPen(i == m_selected ? style::cyan() : white);
        p.drawText(r, Qt::AlignCenter, m_titles.at(i));
    }
    p.setPen(QPen(white, 1));
    p.setBrush(Qt::NoBrush);
    // A half-pixel inset puts the 1-pixel outline on whole pixels inside the widget.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void SegmentSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the switch, such as a drag off it, selects nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    for (int i = 0; i < m_titles.size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            setSelectedSegmentIndex(i);
            return;
        }
    }
}

}  // namespace messaging
