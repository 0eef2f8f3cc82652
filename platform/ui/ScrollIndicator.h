#pragma once

// The phone's thin scroll indicator in place of a desktop scroll bar: three points wide at the
// edge, over no track, without arrow buttons, a translucent handle that shows how far the
// content has been scrolled. Every scrolling area gets it (PhoneScrolling.h); an area whose
// handle wants a colour of its own sets it here.
//
//   platform::useThinScrollIndicator(text, handleColour);     // on a dark or tinted box

#include <QColor>
#include <QString>

class QAbstractScrollArea;

namespace platform {

inline constexpr int kThinScrollIndicatorWidth = 3;

// The default handle: black at 80 of 255.
QColor thinScrollHandle();
// Both of the area's bars, vertical and horizontal.
void useThinScrollIndicator(QAbstractScrollArea *area, const QColor &handle = thinScrollHandle());
// The style sheet of a thin bar of either direction, for a bar that is not an area's.
QString thinScrollIndicatorStyle(const QColor &handle = thinScrollHandle());

}  // namespace platform
