#include "foundation/ui/InsetLabel.h"

namespace foundation::ui {

InsetLabel::InsetLabel(QWidget *parent) : QLabel(parent) {}

void InsetLabel::setInsets(const Insets &insets)
{
    m_insets = insets;
    // QLabel draws its text in its contents rectangle, which the margins shrink exactly as
    // drawTextInRect() says.
    setContentsMargins(qRound(insets.left), qRound(insets.top), qRound(insets.right),
                       qRound(insets.bottom));
    update();
}

QRectF InsetLabel::drawTextInRect(const QRectF &rect) const
{
    return QRectF(rect.x() + m_insets.left, rect.y() + m_insets.top,
                  rect.width() - m_insets.left - m_insets.right,
                  rect.height() - m_insets.top - m_insets.bottom);
}

}  // namespace foundation::ui
