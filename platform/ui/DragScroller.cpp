/*
 * Turns a vertical mouse drag inside a scroll area into scrolling, and keeps a short press and
 * release as a click. Each scroller is a child of its area and filters the area's viewport. Events
 * for widgets inside the viewport come in through mouseInside, and around picks which scroller
 * such a widget's events belong to. A press records where it started; a move past the drag
 * distance turns into a drag and moves the vertical scroll bar. The release that ends a drag is
 * consumed, so nothing beneath it is clicked.
 */
#include "platform/ui/DragScroller.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

namespace platform {

DragScroller::DragScroller(QAbstractScrollArea *area)
    : QObject(area), m_area(area), m_viewport(area->viewport())
{
    setObjectName(QStringLiteral("dragScroller"));
    if (auto *view = qobject_cast<QAbstractItemView *>(area))
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_viewport->installEventFilter(this);
}

DragScroller *DragScroller::of(const QAbstractScrollArea *area)
{
    // Only direct children are searched, which matches the parent set in the constructor.
    return area ? area->findChild<DragScroller *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

namespace {

bool editable(const QAbstractScrollArea *area)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(area))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(area))
        return !text->isReadOnly();
    return false;
}

}  // namespace

DragScroller *DragScroller::around(const QWidget *widget)
{
    // The nearest area that would scroll; an area inside another that has nothing to scroll
    // leaves the drag to the outer one, a text being edited keeps it.
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
        // Each level is checked only where the widget is an area's viewport. The walk stops at the
        // window, so an area outside it is never chosen.
        if (!area || area->viewport() != w)
            continue;
        if (editable(area))
            return nullptr;
        DragScroller *scroller = of(area);
        if (scroller && scroller->scrollsByDrag())
            return w == widget ? nullptr : scroller;  // a viewport's own scroller watches it
    }
    return nullptr;
}

bool DragScroller::scrollsByDrag() const
{
    if (editable(m_area))
        return false;
    // Content that fits (or a pager, which scrolls sideways only) has nothing to drag.
    const QScrollBar *down = m_area->verticalScrollBar();
    return down->maximum() > down->minimum();
}

bool DragScroller::eventFilter(QObject *watched, QEvent *event)
{
    // While the synthetic release is being sent, no event is filtered, so the control under the
    // press does get it.
    if (m_letting || m_viewport.isNull() || watched != m_viewport.data())
        return false;
    return mouse(m_viewport, event);
}

bool DragScroller::mouseInside(QWidget *receiver, QEvent *event)
{
    return m_letting ? false : mouse(receiver, event);
}

bool DragScroller::mouse(QWidget *receiver, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        m_dragging = false;
        // Only a left press on an area that can scroll starts tracking; any other press clears
        // what an earlier press left behind.
        m_pressed = press->button() == Qt::LeftButton && scrollsByDrag() ? receiver : nullptr;
        if (m_pressed) {
            m_press = press->globalPosition().toPoint();
            m_startValue = m_area->verticalScrollBar()->value();
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(move->buttons() & Qt::LeftButton))
            return false;
        const QPoint d = move->globalPosition().toPoint() - m_press;
        if (!m_dragging) {
            if (std::abs(d.y()) < QApplication::startDragDistance())
                return false;
            // A move that is more sideways than vertical at the threshold gives up for the rest of
            // this press, so a row swipe or a page turn is left alone.
            if (std::abs(d.x()) > std::abs(d.y())) {
                m_pressed = nullptr;  // sideways: the swipe belongs to whoever handles it
                return false;
            }
            m_dragging = true;
            // A press on the viewport itself needs no let-go, because the viewport's own release
            // is consumed below.
            if (m_pressed != m_viewport) {
                // The control under the press lets go, far from itself: nothing is clicked.
                const QPointF away(-100000, -100000);
                QMouseEvent letGo(QEvent::MouseButtonRelease, away, away, Qt::LeftButton,
                                  Qt::NoButton, move->modifiers());
                m_letting = true;
                QCoreApplication::sendEvent(m_pressed, &letGo);
                m_letting = false;
            }
        }
        // The content follows the pointer: starting at 300 and dragging down 50 px sets the value
        // to 250. The scroll bar clamps it to its range.
        m_area->verticalScrollBar()->setValue(m_startValue - d.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = m_dragging;
        m_pressed = nullptr;
        m_dragging = false;
        // Only a release that ends a drag is consumed; the release after a tap passes through as a
        // click.
        return dragged;
    }
    default:
        return false;
    }
}

}  // namespace platform
