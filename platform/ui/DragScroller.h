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
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace platform {

class DragScroller final : public QObject
{
    Q_OBJECT
public:
    explicit DragScroller(QAbstractScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractScrollArea *m_area;
    // The viewport watched, kept apart from the area: while the area is destroyed its viewport
    // still sends events through this filter, and by then the area may not be asked anything.
    // Only mouse events touch the area, and none comes to a widget being destroyed.
    QPointer<QWidget> m_viewport;
    int m_pressY = -1;
    int m_startValue = 0;
    bool m_dragging = false;
};

}  // namespace platform
