#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The parts the upgrade prompt and the basic-information popup share: the dimming button, the
// box, the title, the lines and the button row.
namespace shell::alertBox {

inline constexpr int kButtonHeight = 44;

// A full-screen button of black at 50 % that swallows taps and does nothing with them.
QPushButton *dimmingButton(QWidget *popup);
// The white box, 20 points in from both screen edges (its height set later).
QWidget *box(QWidget *popup);
// The grey title at (10, 12), box width − 20 wide, 20 high, its font shrunk to fit.
QLabel *title(QWidget *box, const QString &text);
// A 1-point separator line.
QWidget *line(QWidget *box, const QRect &frame);

struct Row
{
    QPushButton *left = nullptr;   // none in the one-button form
    QPushButton *right = nullptr;  // the right or only button
    QList<QWidget *> lines;
};
// The button row starting at `top` (a line, then the 44-point buttons under it).
Row buttonRow(QWidget *box, int top, bool onlyOne, const QString &leftTitle,
              const QString &rightTitle);
// Sets the box's height to the bottom of `right` and centres it vertically in the popup.
int placeBox(QWidget *popup, QWidget *box, QWidget *right);

}  // namespace shell::alertBox
