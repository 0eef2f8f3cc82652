#pragma once

// The frame both advertisement carousels share, laid over the whole screen: the dimmed backdrop,
// the card centred on it, the page dots over the card's lower edge and the close picture standing
// on the card's top right corner. The card's pages and their offsets are the carousel's own.

#include <QRect>
#include <QSize>

#include <functional>

class QLabel;
class QWidget;

namespace shell::adFrame {

struct Frame
{
    QWidget *backdrop = nullptr;
    QWidget *cardSlot = nullptr;  // holds the card and the dots, centred on the screen
};

// `card` (of `cardSize`) and `dots` (`dotsHeight` high, their bottom `dotsInset` above the
// card's) go into a slot centred on `screen`; `closePicture` (`closeSize`, its picture in the
// bottom right corner) stands on the slot's top right corner. The layouts are applied at once.
Frame place(QWidget *screen, QWidget *card, QSize cardSize, QWidget *dots, int dotsHeight,
            int dotsInset, QLabel *closePicture, QSize closeSize);

// Keeps `area` where `placed` puts it, from the card slot's geometry, whenever the slot moves or
// changes size: a touch area that reaches off the card's corner, past the layout's cells.
void follow(QWidget *area, QWidget *cardSlot, std::function<QRect(const QRect &slot)> placed);

}  // namespace shell::adFrame
