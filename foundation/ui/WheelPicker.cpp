/*
 * Builds a wheel picker from a set of source callbacks and lays out one column per component,
 * centred with fixed gaps. Each column keeps a scroll offset in pixels and places row r's top at
 * height/2 − rowHeight/2 − offset + r × rowHeight. Row views are built from the source only when a
 * row first fits wholly inside the column, and they are kept until the next reload. Drags, wheel
 * turns, arrow keys and taps all go through select, which clamps the row, animates the offset and
 * reports to didSelect only when the row changed. Callbacks are read through the picker's source
 * each time they are needed, and setSource must run before any column exists.
 */
#include "foundation/ui/WheelPicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QVector>
#include <QWheelEvent>
#include <cmath>

namespace foundation::ui {

namespace {
// The gap is counted once per pair of neighbouring columns.
constexpr int kColumnGap = 5;
// A press must move this many pixels before it counts as a drag; a shorter press counts as a tap.
constexpr int kDragThreshold = 4;
}  // namespace

// One column: its rows laid out around the middle band by a scroll offset in pixels
// (offset = selected row × row height when at rest).
class WheelColumn final : public QWidget
{
public:
    WheelColumn(WheelPicker *picker, int component)
        : QWidget(picker), m_picker(picker), m_component(component)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("column %1").arg(component));
    }

    int component() const { return m_component; }
    int selected() const { return m_selected; }
    int rowCount() const { return m_rowCount; }
    // The default is 32 when there is no callback. The floor of 1 keeps the divisions in the
    // release handler away from zero.
    double rowHeight() const
    {
        const auto &f = m_picker->m_source.rowHeight;
        return qMax(1.0, f ? f(m_component) : 32.0);
    }

    // The selection survives a reload but is clamped to the new count: with row 5 selected and 3
    // new rows it becomes 2, and with no rows it becomes 0. The offset snaps to the selection.
    void reload()
    {
        const auto &f = m_picker->m_source.numberOfRows;
        m_rowCount = qMax(0, f ? f(m_component) : 0);
        for (QWidget *w : std::as_const(m_rowViews)) {
            if (w) {
                w->hide();
                w->deleteLater();
            }
        }
        m_rowViews.clear();
        m_rowViews.resize(m_rowCount);
        m_selected = m_rowCount == 0 ? 0 : qBound(0, m_selected, m_rowCount - 1);
        m_offset = m_selected * rowHeight();
        layoutRows();
    }

    // A view that was built but has since scrolled off is hidden, so this gives none for it.
    QWidget *rowView(int row) const
    {
        if (row < 0 || row >= m_rowViews.size()) {
            return nullptr;
        }
        QWidget *w = m_rowViews[row];
        return w && w->isVisible() ? w : nullptr;
    }

    // changed is computed before the assignment, so choosing the current row again reports
    // nothing. Any running animation is stopped first, so that two animations do not both write
    // the offset. The report is made at once, before the animation ends.
    void select(int row, bool animated, bool report)
    {
        if (m_rowCount == 0) {
            return;
        }
        row = qBound(0, row, m_rowCount - 1);
        const bool changed = row != m_selected;
        m_selected = row;
        // For example, with a row height of 40, row 3 has a target offset of 120.
        const double target = row * rowHeight();
        if (m_anim) {
            m_anim->stop();
        }
        if (animated && std::abs(target - m_offset) > 0.5) {
            m_anim = new QVariantAnimation(this);
            m_anim->setDuration(200);
            m_anim->setStartValue(m_offset);
            m_anim->setEndValue(target);
            m_anim->setEasingCurve(QEasingCurve::OutCubic);
            connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_offset = v.toDouble();
                layoutRows();
            });
            m_anim->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            m_offset = target;
            layoutRows();
        }
        if (report && changed && m_picker->m_source.didSelect) {
            m_picker->m_source.didSelect(row, m_component);
        }
    }

    void layoutRows()
    {
        const double rh = rowHeight();
        // With a height of 200, a row height of 40 and an offset of 80 (row 2), top is 0, so row 2
        // spans 80–120, which is the middle band.
        const double top = height() / 2.0 - rh / 2.0 - m_offset;
        const auto &make = m_picker->m_source.viewForRow;
        for (int r = 0; r < m_rowCount; ++r) {
            const double y = top + r * rh;
            // Only whole rows show: a row cut at the wheel's edge would be crossed by whatever
            // borders the wheel (a button bar, value labels).
            const bool onScreen = y >= -0.5 && y + rh <= height() + 0.5;
            QWidget *w = m_rowViews[r];
            if (!onScreen) {
                if (w) {
                    w->hide();
                }
                continue;
            }
            // The source always gets null as the view to reuse. A view it returns is kept and
            // moved on later layouts, not rebuilt.
            if (!w && make) {
                w = make(r, m_component, nullptr);
                if (w) {
                    w->setParent(this);
                    // Presses pass through the row views to the column, which does all the
                    // handling.
                    w->setAttribute(Qt::WA_TransparentForMouseEvents);
                    m_rowViews[r] = w;
                }
            }
            if (w) {
                w->setGeometry(0, qRound(y), width(), qRound(rh));
                w->show();
            }
        }
    }

protected:
    void resizeEvent(QResizeEvent *) override { layoutRows(); }

    // Stopping the animation makes a drag start from wherever the offset is now, even in the
    // middle of an animation. Taking focus lets the arrow keys reach this column.
    void mousePressEvent(QMouseEvent *e) override
    {
        m_pressY = e->position().y();
        m_pressOffset = m_offset;
        m_dragging = false;
        if (m_anim) {
            m_anim->stop();
        }
        setFocus();
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        const double dy = e->position().y() - m_pressY;
        if (!m_dragging && std::abs(dy) < kDragThreshold) {
            return;
        }
        m_dragging = true;
        const double maxOffset = qMax(0, m_rowCount - 1) * rowHeight();
        // The offset may overshoot by half a row at either end. With 7 rows of height 40 the range
        // is −20 to 260, and select then clamps the rounded row.
        m_offset = qBound(-rowHeight() / 2, m_pressOffset - dy, maxOffset + rowHeight() / 2);
        layoutRows();
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (m_dragging) {
            select(qRound(m_offset / rowHeight()), true, true);
        } else {
            // A tap on a row turns the wheel to it.
            const double rh = rowHeight();
            const double top = height() / 2.0 - rh / 2.0 - m_offset;
            // With top 0 and a row height of 40, a tap at y 130 gives floor(3.25) = row 3. A tap
            // past either end is clamped to the first or last row by select.
            select(int(std::floor((e->position().y() - top) / rh)), true, true);
        }
        m_dragging = false;
    }

    void wheelEvent(QWheelEvent *e) override
    {
        // Deltas add up until a full notch of 120 is reached, so three events of 40 make one step.
        // A positive delta moves to the previous row.
        m_wheelAccum += e->angleDelta().y();
        while (std::abs(m_wheelAccum) >= 120) {
            const int step = m_wheelAccum > 0 ? -1 : 1;
            m_wheelAccum -= m_wheelAccum > 0 ? 120 : -120;
            select(m_selected + step, true, true);
        }
        e->accept();
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Up) {
            select(m_selected - 1, true, true);
        } else if (e->key() == Qt::Key_Down) {
            select(m_selected + 1, true, true);
        } else {
            QWidget::keyPressEvent(e);
        }
    }

private:
    WheelPicker *m_picker;
    int m_component;
    int m_rowCount = 0;
    int m_selected = 0;
    double m_offset = 0;
    double m_pressY = 0;
    double m_pressOffset = 0;
    int m_wheelAccum = 0;
    bool m_dragging = false;
    QVector<QPointer<QWidget>> m_rowViews;
    QPointer<QVariantAnimation> m_anim;
};

// The picker paints its own background because the columns do not.
WheelPicker::WheelPicker(QWidget *parent) : QWidget(parent) { setAutoFillBackground(true); }

void WheelPicker::setSource(Source source)
{
    m_source = std::move(source);
    reloadAllComponents();
}

int WheelPicker::numberOfComponents() const { return m_columns.size(); }

void WheelPicker::reloadAllComponents()
{
    // Surplus columns are deleted from the end, and each new column takes its index as its
    // component. Columns are laid out before reloading, so that each has its height when the
    // reload decides which rows are on screen.
    const int count = qMax(0, m_source.numberOfComponents ? m_source.numberOfComponents() : 0);
    while (m_columns.size() > count) {
        delete m_columns.takeLast();
    }
    while (m_columns.size() < count) {
        auto *col = new WheelColumn(this, m_columns.size());
        col->show();
        m_columns.append(col);
    }
    layoutColumns();
    for (WheelColumn *col : std::as_const(m_columns)) {
        col->reload();
    }
    update();
}

void WheelPicker::layoutColumns()
{
    QList<int> widths;
    int total = 0;
    for (WheelColumn *col : std::as_const(m_columns)) {
        // Without a width callback each column gets an equal share. For example, two columns of
        // 130 in a picker 375 wide total 265, so they start at 55 and 190.
        const int w = qMax(1, qRound(m_source.width ? m_source.width(col->component())
                                                    : double(width()) / m_columns.size()));
        widths.append(w);
        total += w;
    }
    total += kColumnGap * qMax(0, int(m_columns.size()) - 1);
    // When the columns are wider than the picker, x goes negative and they overflow equally on
    // both sides.
    int x = (width() - total) / 2;
    for (int i = 0; i < m_columns.size(); ++i) {
        m_columns[i]->setGeometry(x, 0, widths[i], height());
        x += widths[i] + kColumnGap;
    }
}

void WheelPicker::selectRow(int row, int component, bool animated)
{
    // An out-of-range component is ignored. The false argument keeps didSelect from being called
    // for selections made in code.
    if (component >= 0 && component < m_columns.size()) {
        m_columns[component]->select(row, animated, false);
    }
}

int WheelPicker::selectedRowInComponent(int component) const
{
    // This gives −1 both for an unknown component and for a column with no rows.
    if (component < 0 || component >= m_columns.size() || m_columns[component]->rowCount() == 0) {
        return -1;
    }
    return m_columns[component]->selected();
}

QWidget *WheelPicker::viewForRow(int row, int component) const
{
    if (component < 0 || component >= m_columns.size()) {
        return nullptr;
    }
    return m_columns[component]->rowView(row);
}

void WheelPicker::setShowsSelectionIndicator(bool shows)
{
    m_showsIndicator = shows;
    update();
}

void WheelPicker::resizeEvent(QResizeEvent *) { layoutColumns(); }

void WheelPicker::paintEvent(QPaintEvent *)
{
    if (!m_showsIndicator || m_columns.isEmpty()) {
        return;
    }
    // The two lines around the middle band, under the rows (the columns are transparent).
    QPainter p(this);
    // The band uses the first column's row height across the whole width.
    const double rh = m_columns.first()->rowHeight();
    const double top = height() / 2.0 - rh / 2.0;
    p.setPen(QPen(QColor(0xdf, 0xdf, 0xdf), 1));
    p.drawLine(QPointF(0, top), QPointF(width(), top));
    p.drawLine(QPointF(0, top + rh), QPointF(width(), top + rh));
}

}  // namespace foundation::ui
