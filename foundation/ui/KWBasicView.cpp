/*
 * A QWidget made bare, or placed at a given frame.
 */
#include "foundation/ui/KWBasicView.h"

KWBasicView::KWBasicView(QWidget *parent) : QWidget(parent) {}

KWBasicView::KWBasicView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
}
