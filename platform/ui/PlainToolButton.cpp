#include "platform/ui/PlainToolButton.h"

#include <QPaintEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace platform {

void PlainToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The label only: neither the raised nor the sunken panel, nor a focus frame.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_On | QStyle::State_HasFocus
                      | QStyle::State_MouseOver | QStyle::State_Raised);
    if (isChecked() && m_checkedColor.isValid())
        option.palette.setColor(QPalette::ButtonText, m_checkedColor);
    p.drawControl(QStyle::CE_ToolButtonLabel, option);
}

}  // namespace platform
