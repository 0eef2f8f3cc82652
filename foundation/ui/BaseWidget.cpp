/*
 * Constructors of the common view base; the frame form just sets its geometry.
 */
#include "foundation/ui/BaseWidget.h"

namespace foundation::ui {

BaseWidget::BaseWidget(QWidget *parent) : QWidget(parent) {}

BaseWidget::BaseWidget(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
}

}  // namespace foundation::ui
