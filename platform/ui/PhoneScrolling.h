#pragma once

// Every area of the client that scrolls does it one way, the phone's: the thin indicator in
// place of desktop scroll bars (ScrollIndicator.h) and a mouse drag that scrolls, as a finger
// does (DragScroller.h). A list, a form or a text view gets both when it is first polished,
// before it first shows, so a new one cannot be left without them. The phone's window turns
// this on with the first window made.
//
// Whether an indicator shows at all stays the area's choice (its scroll bar policy); a handle
// colour set before (useThinScrollIndicator with a colour of its own) is kept.

#include <QStringList>

class QAbstractScrollArea;
class QWidget;

namespace platform {

// Gives `area` the thin indicator and the drag scroller now; a second call changes nothing.
// Whoever watches the area's viewport and must hear drags too (the pull-to-refresh header)
// calls it before installing its own filter.
void usePhoneScrolling(QAbstractScrollArea *area);
// From now on, every scrolling area of the application gets usePhoneScrolling when it is
// polished. Safe to call more than once.
void installPhoneScrolling();

// The shown areas under `root` that scroll otherwise: one line for each, naming the area (its
// class and object name, and the screen it is on) and what is wrong: a desktop scroll bar (a
// bar wider than the thin indicator, that is not switched off), or no drag scrolling. The
// screens tool checks every registered screen with it.
QStringList phoneScrollingFaults(const QWidget *root);

}  // namespace platform
