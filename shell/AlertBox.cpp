#include "shell/AlertBox.h"

#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"

#include <QLabel>
#include <QPushButton>

namespace shell::alertBox {

namespace {

// The platform's grouped-table background, the colour of the lines.
const QColor kLineColor(239, 239, 244);

QPushButton *rowButton(QWidget *box, const QString &title, const char *color)
{
    auto *b = new QPushButton(title, box);
    b->setFont(foundation::style::systemFont(17));
    b->setAccessibleName(title);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: #ffffff; border: none; "
                                    "border-radius: 3px; color: %1; } QPushButton:pressed { "
                                    "background-color: #f2f2f2; }")
                         .arg(QLatin1String(color)));
    return b;
}

}  // namespace

QPushButton *dimmingButton(QWidget *popup)
{
    auto *dim = new QPushButton(popup);
    dim->setGeometry(popup->rect());
    dim->setFocusPolicy(Qt::NoFocus);
    dim->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgba(0, 0, 0, 128); "
                       "border: none; }"));
    dim->setAccessibleName(QStringLiteral("dimming"));
    return dim;
}

QWidget *box(QWidget *popup)
{
    auto *b = new foundation::ui::PopupBox(popup, 3, Qt::white);
    b->setGeometry(20, 0, popup->width() - 40, 0);
    return b;
}

QLabel *title(QWidget *box, const QString &text)
{
    auto *label = new QLabel(text, box);
    const int w = box->width() - 20;
    label->setGeometry(10, 12, w, 20);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(foundation::style::kSecondary));
    // Shrinks the font until the title fits its width.
    int size = 17;
    QFont f = foundation::style::systemFont(size);
    while (size > 8 && QFontMetrics(f).horizontalAdvance(text) > w) {
        f = foundation::style::systemFont(--size);
    }
    label->setFont(f);
    return label;
}

QWidget *line(QWidget *box, const QRect &frame)
{
    auto *l = new foundation::ui::SeparatorLine(kLineColor, box);
    l->setGeometry(frame);
    return l;
}

Row buttonRow(QWidget *box, int top, bool onlyOne, const QString &leftTitle,
              const QString &rightTitle)
{
    Row row;
    const int w = box->width();
    const int y = top + 1;
    row.lines.append(line(box, QRect(0, top, w, 1)));
    row.right = rowButton(box, rightTitle, foundation::style::kGreen);
    if (onlyOne) {
        row.right->setGeometry(7, y, w - 20, kButtonHeight);
        return row;
    }
    row.left = rowButton(box, leftTitle, foundation::style::kSecondary);
    row.left->setGeometry(0, y, w / 2, kButtonHeight);
    row.right->setGeometry(w / 2 + 1, y, w - w / 2 - 1, kButtonHeight);
    row.lines.append(line(box, QRect(w / 2, y, 1, kButtonHeight)));
    return row;
}

int placeBox(QWidget *popup, QWidget *box, QWidget *right)
{
    const int height = right->geometry().bottom() + 1;
    box->setGeometry(box->x(), (popup->height() - height) / 2, box->width(), height);
    return height;
}

}  // namespace shell::alertBox
