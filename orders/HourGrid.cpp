/*
 * Draws a list of course hours as a grid of square cells and lets the user pick hours by tapping
 * them. lookFor maps an hour's status string to a state word, colours and flags, and painting, the
 * cell text and toggle all go through it. setArray replaces the hours, clears the selection and
 * resizes the widget to fit its rows. Each toggle keeps three parallel lists (picked indexes,
 * picked hours, indexes as text) and a count in step, then passes them to the callback.
 */
#include "orders/HourGrid.h"

#include "orders/HourStates.h"

#include "foundation/ui/Style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace orders {

namespace style = foundation::style;

namespace {

// The side is the width less 25 points of gaps, split into four; a width of 345 gives 80-point
// cells.
double sideFor(int width) { return (width - 25) / 4.0; }

}  // namespace

// Statuses "1", "2", "3", "5" and "6" each get their own word and border colour. Any other status,
// empty included, falls to the pending look: no word and the secondary title colour.
HourGrid::Look HourGrid::lookFor(const QString &status)
{
    const QColor faded = style::placeholder();
    Look look;
    if (status == QLatin1String("1")) {
        look = {QStringLiteral("已确认"), style::color(style::kHourConfirmed), faded, false, true};
    } else if (status == QLatin1String("2")) {
        look = {QStringLiteral("已退款"), style::color(style::kHourRefunded), faded, false, false};
    } else if (status == QLatin1String("3")) {
        look = {QStringLiteral("已提醒"), style::color(style::kHourReminded), faded, false, false};
    } else if (status == QLatin1String("5")) {
        look = {QStringLiteral("退费中"), style::color(style::kHourRefunded), faded, false, false};
    } else if (status == QLatin1String("6")) {
        look = {QStringLiteral("已换课"), style::color(style::kHourRefunded), faded, false, false};
    } else {
        look = {QString(), style::color(style::kHourPending), style::secondary(), true, false};
    }
    return look;
}

// Before any hours arrive, the widget is one row high, as setArray makes it for an empty list.
HourGrid::HourGrid(int width, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hourGrid"));
    setAccessibleName(QStringLiteral("课时"));
    m_hwLen = int(sideFor(width));
    resize(width, int(sideFor(width) + kGap));
}

void HourGrid::setArray(const QList<CourseHour> &hours)
{
    m_hours = hours;
    m_selected.clear();
    m_courseIdArray.clear();
    m_buttonTagArr.clear();
    m_counts = 0;
    const double s = sideFor(width());
    m_hwLen = int(s);
    const int n = int(hours.size());
    const int rows = (n + kColumns - 1) / kColumns;
    // 5 points below the last row; with no hours, the height of one row.
    const double height = n > 0 ? (rows - 1) * (s + kGap) + kGap + s + kGap : s + kGap;
    resize(width(), qCeil(height));
    update();
}

QRectF HourGrid::cellRectF(int index) const
{
    const double s = sideFor(width());
    const int r = index / kColumns;
    const int c = index % kColumns;
    // Cells start one gap in from the left and top and step s + kGap per column and row. With s =
    // 80, the second cell of a row starts at x = 90.
    return QRectF(c * (s + kGap) + kGap, r * (s + kGap) + kGap, s, s);
}

QRect HourGrid::cellRect(int index) const { return cellRectF(index).toRect(); }

QString HourGrid::cellText(int index) const
{
    if (index < 0 || index >= m_hours.size())
        return QString();
    const CourseHour &hour = m_hours.at(index);
    const Look look = lookFor(hour.status);
    QStringList parts{QStringLiteral("1小时")};
    if (!look.stateWord.isEmpty())
        parts.append(look.stateWord);
    if (look.showsConfirmTime && !hour.confirm_time.isEmpty())
        parts.append(hour.confirm_time);
    return parts.join(QLatin1Char(' '));
}

void HourGrid::toggle(int index)
{
    // Indexes out of range and hours whose look is not tappable are ignored, and the callback is
    // not called for them.
    if (index < 0 || index >= m_hours.size() || !lookFor(m_hours.at(index).status).tappable)
        return;
    const QString tagText = QString::number(index);
    // The three lists are always appended together, so an index's position in m_selected is also
    // its hour's position in m_courseIdArray. Removal uses that one position for both lists, and
    // drops the text tag by value.
    if (m_selected.contains(index)) {
        const int at = int(m_selected.indexOf(index));
        m_selected.removeAt(at);
        m_courseIdArray.removeAt(at);
        m_buttonTagArr.removeAll(tagText);
        --m_counts;
    } else {
        m_selected.append(index);
        m_courseIdArray.append(m_hours.at(index));
        m_buttonTagArr.append(tagText);
        ++m_counts;
    }
    update();
    // The callback runs after every change, deselection included, with the picked hours in the
    // order they were picked.
    if (m_block)
        m_block(m_courseIdArray, m_counts, m_buttonTagArr);
}

void HourGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    // Only a left-button release inside a cell toggles it; a release in the gaps between cells
    // hits nothing.
    for (int i = 0; i < m_hours.size(); ++i) {
        if (cellRectF(i).contains(at)) {
            toggle(i);
            return;
        }
    }
}

void HourGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_hours.size(); ++i)
        paintCell(p, i);
}

void HourGrid::paintCell(QPainter &p, int index) const
{
    const CourseHour &hour = m_hours.at(index);
    const Look look = lookFor(hour.status);
    const QRectF cell = cellRectF(index);

    p.setPen(QPen(look.border, 1));
    p.setBrush(style::white());
    // The half-point inset keeps the 1-point border inside the cell's bounds.
    p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

    if (look.showsConfirmTime) {
        p.setPen(style::placeholder());
        p.setFont(style::systemFont(12));
        // The confirm time goes in the top third of the cell, 5 points in from the left, elided to
        // fit that width.
        const QRectF top(cell.left() + 5, cell.top(), cell.width() - 5, cell.height() / 3);
        p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(hour.confirm_time, Qt::ElideRight,
                                              int(top.width())));
    }

    p.setPen(look.titleColor);
    p.setFont(style::systemFont(18));
    p.drawText(cell, Qt::AlignCenter, QStringLiteral("1小时"));

    if (!look.stateWord.isEmpty()) {
        // The state's word on a band of its colour along the foot of the cell.
        const QRectF band(cell.left(), cell.bottom() - cell.height() / 4, cell.width(),
                          cell.height() / 4);
        // Clipping to the rounded outline keeps the band's square corners inside the cell's
        // rounded foot. Restoring the painter drops the clip again before the word is drawn.
        QPainterPath clip;
        clip.addRoundedRect(cell, 3, 3);
        p.save();
        p.setClipPath(clip);
        p.fillRect(band, look.border);
        p.restore();
        p.setPen(style::white());
        p.setFont(style::systemFont(11));
        p.drawText(band, Qt::AlignCenter, look.stateWord);
    }

    if (m_selected.contains(index)) {
        // The check mark over the whole cell, inset half a point.
        const QRectF mark = cell.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(style::green(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(mark, 3, 3);
        // The badge's radius is a sixth of the inset cell (about 13 points for a 79-point mark),
        // and its edge sits 3 points in from the bottom-right corner.
        const double r = mark.width() / 6;
        const QPointF c(mark.right() - r - 3, mark.bottom() - r - 3);
        p.setPen(Qt::NoPen);
        p.setBrush(style::green());
        p.drawEllipse(c, r, r);
        p.setPen(QPen(style::white(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(c + QPointF(-r * 0.5, 0));
        tick.lineTo(c + QPointF(-r * 0.1, r * 0.4));
        tick.lineTo(c + QPointF(r * 0.5, -r * 0.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

}  // namespace orders
