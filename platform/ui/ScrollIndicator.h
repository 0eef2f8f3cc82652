#pragma once

// The phone's thin scroll indicator in place of a desktop scroll bar: three points wide at the
// right edge, over no track, without arrow buttons, a translucent handle that shows how far
// the content has been scrolled. Lists, pages and text areas that scroll use it.
//
//   platform::useThinScrollIndicator(list);                        // dark handle, on white
//   platform::useThinScrollIndicator(text, QColor("#c7c7c7"));     // a handle of its own colour

#include <QColor>
#include <QString>

class QAbstractScrollArea;

namespace platform {

inline constexpr int kThinScrollIndicatorWidth = 3;

// The default handle: black at 80 of 255.
QColor thinScrollHandle();
void useThinScrollIndicator(QAbstractScrollArea *area, const QColor &handle = thinScrollHandle());
// The style sheet of the vertical bar, for a bar that is not an area's.
QString thinScrollIndicatorStyle(const QColor &handle = thinScrollHandle());

}  // namespace platform
