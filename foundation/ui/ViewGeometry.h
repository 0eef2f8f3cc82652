#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Frame arithmetic on a view's geometry (its frame in the parent's coordinates). Unlike
// QRect::right()/bottom(), right and bottom here are x + width and y + height.
namespace foundation::geometry {

QPoint origin(const QWidget *view);
void setOrigin(QWidget *view, QPoint origin);
QSize size(const QWidget *view);
void setSize(QWidget *view, QSize size);
int width(const QWidget *view);
void setWidth(QWidget *view, int width);
int height(const QWidget *view);
void setHeight(QWidget *view, int height);
int left(const QWidget *view);
void setLeft(QWidget *view, int left);
int top(const QWidget *view);
void setTop(QWidget *view, int top);
int right(const QWidget *view);
void setRight(QWidget *view, int right);
int bottom(const QWidget *view);
void setBottom(QWidget *view, int bottom);
QPoint topRight(const QWidget *view);
QPoint bottomLeft(const QWidget *view);
QPoint bottomRight(const QWidget *view);

// Moves the view (its centre, and so its origin) by the offset.
void moveBy(QWidget *view, QPoint delta);
// Multiplies width and height by the factor; the origin stays.
void scaleBy(QWidget *view, double factor);
// Shrinks the view to fit the size, keeping its proportions and origin; never enlarges it.
void fitInSize(QWidget *view, QSize size);

}  // namespace foundation::geometry
