/*
 * Builds the thin scroll-bar style sheet from the shared width and a handle colour, and applies it
 * to both bars of a scroll area.
 */
#include "platform/ui/ScrollIndicator.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace platform {

QColor thinScrollHandle() { return QColor(0, 0, 0, 80); }

QString thinScrollIndicatorStyle(const QColor &handle)
{
    // Every %1 takes the same width, so both directions get it. %2 to %5 take the colour's 0–255
    // channels, alpha included, in the order rgba() reads them. The zero-sized add-line and
    // sub-line rules take the arrow buttons away.
    return QStringLiteral("QScrollBar { background: transparent; margin: 0; border: none; }"
                          " QScrollBar:vertical { width: %1px; }"
                          " QScrollBar:horizontal { height: %1px; }"
                          " QScrollBar::handle { background: rgba(%2, %3, %4, %5);"
                          " border-radius: 1px; }"
                          " QScrollBar::handle:vertical { min-height: 20px; }"
                          " QScrollBar::handle:horizontal { min-width: 20px; }"
                          " QScrollBar::add-line, QScrollBar::sub-line"
                          " { width: 0; height: 0; border: none; }"
                          " QScrollBar::add-page, QScrollBar::sub-page"
                          " { background: transparent; }")
        .arg(kThinScrollIndicatorWidth)
        .arg(handle.red())
        .arg(handle.green())
        .arg(handle.blue())
        .arg(handle.alpha());
}

void useThinScrollIndicator(QAbstractScrollArea *area, const QColor &handle)
{
    const QString style = thinScrollIndicatorStyle(handle);
    // The sheet is set on the bars rather than the area, so its rules do not reach the area's
    // viewport or content.
    area->verticalScrollBar()->setStyleSheet(style);
    area->horizontalScrollBar()->setStyleSheet(style);
}

}  // namespace platform
