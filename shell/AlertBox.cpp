/*
 * Builds the common alert popup: `frame` stacks a dimming button and a white box in one grid cell
 * of the popup, and the other helpers append to the box's column in call order. Callers go
 * `frame`, then `title` and any content, then `buttonRow`, and `placeBox` last. Only content added
 * before `placeBox` counts toward the box's height.
 */
#include "shell/AlertBox.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"

#include <QGridLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell::alertBox {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

constexpr int kSideInset = 20;
constexpr int kBoxRadius = 3;

// The dimmed backdrop: a tap on it is a tap on a button, its face is the dim alone (no pressed
// look of a button).
class Backdrop final : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Paints only the dim, never a button face, yet stays a button so its click signal still
    // fires.
    void paintEvent(QPaintEvent *) override { foundation::ui::paintDim(this, style::halfDim()); }
};

// Hidden widgets keep their room, so hiding one button or line does not let its neighbours grow
// into the gap.
void keepRoomWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QPushButton *rowButton(QWidget *box, const QString &title, kit::ButtonRole role)
{
    QPushButton *b = kit::button(title, role, box);
    keepRoomWhenHidden(b);
    return b;
}

}  // namespace

Frame frame(QWidget *popup)
{
    Frame f;
    auto *stack = new QGridLayout(popup);
    stack->setContentsMargins(0, 0, 0, 0);

    f.dim = new Backdrop(popup);
    f.dim->setFocusPolicy(Qt::NoFocus);
    // Ignored policy lets the dim cover the whole popup without its size hint affecting the grid.
    f.dim->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    f.dim->setAccessibleName(QStringLiteral("dimming"));
    stack->addWidget(f.dim, 0, 0);

    f.box = new foundation::ui::PopupBox(popup, kBoxRadius, style::white());
    // Read once from the popup's current width, so the popup must already be full size; a popup
    // 375 wide gives a 335-wide box, and a later resize does not update it.
    f.box->setFixedWidth(popup->width() - 2 * kSideInset);
    stack->addWidget(f.box, 0, 0, Qt::AlignCenter);

    f.column = new QVBoxLayout(f.box);
    f.column->setContentsMargins(0, 0, 0, 0);
    f.column->setSpacing(0);
    f.head = new QGridLayout;
    f.head->setContentsMargins(0, 0, 0, 0);
    f.column->addLayout(f.head);
    return f;
}

QLabel *title(const Frame &frame, const QString &text)
{
    QLabel *label = kit::label(text, kit::TextRole::Secondary, frame.box);
    // A box 335 wide gives a 315-wide label, leaving the 10-point margins on both sides.
    const int w = frame.box->width() - 20;
    label->setFixedSize(w, 20);
    // Shrinks the font until the title fits its width.
    int size = style::kTitlePoints;
    QFont f = style::systemFont(size);
    // Steps the point size down one at a time until the text fits; it stops at 8 even if the text
    // still overflows.
    while (size > 8 && QFontMetrics(f).horizontalAdvance(text) > w)
        f = style::systemFont(--size);
    label->setFont(f);
    auto *cell = new QVBoxLayout;
    cell->setContentsMargins(10, 12, 10, 8);
    cell->addWidget(label);
    // Cell 0,0 of the head grid, so a corner button added to the same cell lies over the title.
    frame.head->addLayout(cell, 0, 0);
    // The line follows the head in the column, so `title` must be the first content added after
    // `frame`.
    frame.column->addWidget(line(frame.box));
    return label;
}

QWidget *line(QWidget *box, bool vertical)
{
    auto *l = new foundation::ui::SeparatorLine(style::color(style::kGroupedGrey), box);
    if (vertical)
        l->setFixedWidth(1);
    else
        l->setFixedHeight(1);
    keepRoomWhenHidden(l);
    return l;
}

Row buttonRow(const Frame &frame, bool onlyOne, const QString &leftTitle,
              const QString &rightTitle)
{
    Row row;
    row.lines.append(line(frame.box));
    frame.column->addWidget(row.lines.last());
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    row.right = rowButton(frame.box, rightTitle, kit::ButtonRole::PopupRight);
    // In this form `left` stays null and `lines` holds only the top line.
    if (onlyOne) {
        // The only button sits 7 points from the left and 13 from the right, as it always has.
        buttons->setContentsMargins(7, 0, 13, 0);
        buttons->addWidget(row.right);
    } else {
        buttons->setContentsMargins(0, 0, 0, 0);
        row.left = rowButton(frame.box, leftTitle, kit::ButtonRole::PopupLeft);
        // Equal stretch on both buttons splits the row in half on either side of the vertical
        // line.
        buttons->addWidget(row.left, 1);
        row.lines.append(line(frame.box, true));
        buttons->addWidget(row.lines.last());
        buttons->addWidget(row.right, 1);
    }
    frame.column->addLayout(buttons);
    return row;
}

int placeBox(const Frame &frame)
{
    // The column's size hint counts only what was added so far, which is why this call comes last.
    const int height = frame.column->sizeHint().height();
    frame.box->setFixedHeight(height);
    // The popup's grid from `frame` is re-run so the box is re-centred at its new height.
    if (QLayout *stack = frame.box->parentWidget()->layout())
        stack->activate();
    return height;
}

}  // namespace shell::alertBox
