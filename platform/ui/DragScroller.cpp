#include "platform/ui/DragScroller.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace platform {

DragScroller::DragScroller(QAbstractScrollArea *area)
    : QObject(area), m_area(area), m_viewport(area->viewport())
{
    if (auto *view = qobject_cast<QAbstractItemView *>(area))
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_viewport->installEventFilter(this);
}

bool DragScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (m_viewport.isNull() || watched != m_viewport.data())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton) {
            m_pressY = int(press->globalPosition().y());
            m_startValue = m_area->verticalScrollBar()->value();
            m_dragging = false;
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (m_pressY < 0 || !(move->buttons() & Qt::LeftButton))
            return false;
        const int dy = int(move->globalPosition().y()) - m_pressY;
        if (!m_dragging && std::abs(dy) < QApplication::startDragDistance())
            return false;
        m_dragging = true;
        m_area->verticalScrollBar()->setValue(m_startValue - dy);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = m_dragging;
        m_pressY = -1;
        m_dragging = false;
        return dragged;
    }
    default:
        return false;
    }
}

}  // namespace platform
