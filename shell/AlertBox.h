#pragma once

#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The parts the upgrade prompt and the basic-information popup share: the dimming button, the
// box, the title, the lines and the button row, stacked in the box's column from top to bottom.
namespace shell::alertBox {

inline constexpr int kButtonHeight = 44;

struct Frame
{
    QPushButton *dim = nullptr;     // full screen, black at 50 %: swallows taps, does nothing
    QWidget *box = nullptr;         // white, 20 points in from both screen edges, centred
    QVBoxLayout *column = nullptr;  // the box's content, top to bottom
    QGridLayout *head = nullptr;    // the title's row: a corner button may sit over it
};
Frame frame(QWidget *popup);

// The grey title (10 points in, 12 down, box width − 20 wide, 20 high, its font shrunk to fit)
// and the line 8 points under it.
QLabel *title(const Frame &frame, const QString &text);
// A 1-point separator line across the column (or, vertical, between two buttons).
QWidget *line(QWidget *box, bool vertical = false);

struct Row
{
    QPushButton *left = nullptr;   // none in the one-button form
    QPushButton *right = nullptr;  // the right or only button
    QList<QWidget *> lines;
};
// The button row at the bottom of the column: a line, then the 44-point buttons under it. Its
// controls keep their room when hidden.
Row buttonRow(const Frame &frame, bool onlyOne, const QString &leftTitle,
              const QString &rightTitle);
// Gives the box the height of its column and places it; returns that height.
int placeBox(const Frame &frame);

}  // namespace shell::alertBox
