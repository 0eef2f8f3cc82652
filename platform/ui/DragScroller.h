#pragma once

// Dragging a list with the mouse scrolls it, as a finger does on the phone; a press and release
// that moved less than the platform's drag distance stays a tap. The release that ends a drag
// goes to the scroller alone, so a drag never taps the row under the pointer: the list's own
// handlers, and event filters installed on its viewport before the scroller, hear only taps.
//
//   m_list->viewport()->installEventFilter(this);     // the screen's taps
//   new platform::DragScroller(m_list);                // after: a drag is no tap
//
// An item view is made to scroll by pixel, so that the content follows the pointer.

#include <QObject>

class QAbstractScrollArea;

namespace platform {

class DragScroller final : public QObject
{
    Q_OBJECT
public:
    explicit DragScroller(QAbstractScrollArea *area);

    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractScrollArea *m_area;
    int m_pressY = -1;
    int m_startValue = 0;
    bool m_dragging = false;
};

}  // namespace platform
