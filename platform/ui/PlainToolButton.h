#pragma once

// A tool button drawn as its picture and text alone: no panel when hovered, pressed or checked
// (a bar's buttons). Painted here rather than by a style sheet, which would put the button under
// the style-sheet style. The text takes the palette's button-text colour, or the checked colour
// when one is given and the button is checked.

#include <QColor>
#include <QToolButton>

namespace platform {

class PlainToolButton final : public QToolButton
{
public:
    using QToolButton::QToolButton;

    void setCheckedTextColor(const QColor &color)
    {
        m_checkedColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_checkedColor;
};

}  // namespace platform
