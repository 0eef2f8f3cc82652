#pragma once

// Dragging a list with the mouse scrolls it, as a finger does on the phone; a press and release
// that moved less than the platform's drag distance stays a tap. The release that ends a drag
// goes to the scroller alone, so a drag never taps the row under the pointer: the list's own
// handlers, and event filters installed on its viewport before the scroller, hear only taps;
// filters installed after it hear everything first (the pull-to-refresh header's).
//
// A drag may begin on a control inside the area (a row button of a form): the application's
// watch (PhoneScrolling.h) hands the scroller the mouse events of everything inside the
// viewport, and the control, once the drag begins, hears a release away from itself, so that it
// lets go without acting (a button comes up unclicked).
//
// Every scrolling area gets one (PhoneScrolling.h). It leaves alone what is no scrolling: a
// drag that goes more sideways than up or down (a row swiped open, a page turned), an area
// whose content fits (a pager, which scrolls sideways only and turns its own pages, included),
// and a text field that can be edited (a drag there selects text).
//
// An item view is made to scroll by pixel, so that the content follows the pointer.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;
class QEvent;
class QWidget;

namespace platform {

class DragScroller final : public QObject
{
    Q_OBJECT
public:
    explicit DragScroller(QAbstractScrollArea *area);

    // The area's scroller, or null when it has none.
    static DragScroller *of(const QAbstractScrollArea *area);
    // The scroller that a drag on `widget` belongs to: that of the nearest area around it with
    // something to scroll; null for that area's viewport itself (its own scroller watches it),
    // inside a text being edited, and in no such area.
    static DragScroller *around(const QWidget *widget);

    // A mouse event that `receiver`, inside the viewport, is about to get; true when the
    // scroller takes it.
    bool mouseInside(QWidget *receiver, QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mouse(QWidget *receiver, QEvent *event);
    bool scrollsByDrag() const;

    QAbstractScrollArea *m_area;
    // The viewport watched, kept apart from the area: while the area is destroyed its viewport
    // still sends events through this filter, and by then the area may not be asked anything.
    // Only mouse events touch the area, and none comes to a widget being destroyed.
    QPointer<QWidget> m_viewport;
    QPointer<QWidget> m_pressed;  // what the press went to
    QPoint m_press;
    int m_startValue = 0;
    bool m_dragging = false;
    bool m_letting = false;  // the release that makes a control let go is on its way
};

}  // namespace platform
