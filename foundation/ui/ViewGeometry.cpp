/*
 * Reads and sets a widget's frame by edge, corner or dimension, in parent coordinates. Edge
 * setters move the widget and keep its size; width and height setters keep its top-left corner;
 * the scaling helpers resize around the top-left.
 */
#include "foundation/ui/ViewGeometry.h"

#include <QWidget>

namespace foundation::geometry {

QPoint origin(const QWidget *view) { return view->geometry().topLeft(); }
void setOrigin(QWidget *view, QPoint origin) { view->move(origin); }
QSize size(const QWidget *view) { return view->geometry().size(); }
void setSize(QWidget *view, QSize size) { view->resize(size); }
int width(const QWidget *view) { return view->geometry().width(); }
void setWidth(QWidget *view, int width) { view->resize(width, view->height()); }
int height(const QWidget *view) { return view->geometry().height(); }
void setHeight(QWidget *view, int height) { view->resize(view->width(), height); }
int left(const QWidget *view) { return view->geometry().x(); }
void setLeft(QWidget *view, int left) { view->move(left, view->y()); }
int top(const QWidget *view) { return view->geometry().y(); }
void setTop(QWidget *view, int top) { view->move(view->x(), top); }
int right(const QWidget *view) { return view->x() + view->width(); }
// Moves without resizing: setRight on a 30-wide view with 100 puts its left edge at 70.
void setRight(QWidget *view, int right) { view->move(right - view->width(), view->y()); }
int bottom(const QWidget *view) { return view->y() + view->height(); }
void setBottom(QWidget *view, int bottom) { view->move(view->x(), bottom - view->height()); }
QPoint topRight(const QWidget *view) { return {right(view), top(view)}; }
QPoint bottomLeft(const QWidget *view) { return {left(view), bottom(view)}; }
QPoint bottomRight(const QWidget *view) { return {right(view), bottom(view)}; }

void moveBy(QWidget *view, QPoint delta) { view->move(view->pos() + delta); }

void scaleBy(QWidget *view, double factor)
{
    // Each side is scaled and rounded on its own, so the aspect ratio can drift by a pixel.
    view->resize(qRound(view->width() * factor), qRound(view->height() * factor));
}

// Shrinks the view, keeping its aspect ratio, until it fits in size; it never enlarges, and a zero
// side skips its step. A 200×100 view in 100×100 passes the height check, then the width check
// gives a factor of 0.5 and 100×50.
void fitInSize(QWidget *view, QSize size)
{
    double w = view->width();
    double h = view->height();
    if (h != 0 && h > size.height()) {
        const double f = size.height() / h;
        w *= f;
        h *= f;
    }
    // Width is checked after height, so a view already shrunk by height is narrowed further only
    // if still too wide: 100×400 in 200×200 becomes 50×200 and stays there.
    if (w != 0 && w >= size.width()) {
        const double f = size.width() / w;
        w *= f;
        h *= f;
    }
    view->resize(qRound(w), qRound(h));
}

}  // namespace foundation::geometry
