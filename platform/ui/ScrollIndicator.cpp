#include "platform/ui/ScrollIndicator.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace platform {

QColor thinScrollHandle() { return QColor(0, 0, 0, 80); }

QString thinScrollIndicatorStyle(const QColor &handle)
{
    return QStringLiteral("QScrollBar:vertical { width: %1px; background: transparent; margin: 0;"
                          " border: none; }"
                          " QScrollBar::handle:vertical { background: rgba(%2, %3, %4, %5);"
                          " border-radius: 1px; min-height: 20px; }"
                          " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                          " { height: 0; border: none; }"
                          " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                          " { background: transparent; }")
        .arg(kThinScrollIndicatorWidth)
        .arg(handle.red())
        .arg(handle.green())
        .arg(handle.blue())
        .arg(handle.alpha());
}

void useThinScrollIndicator(QAbstractScrollArea *area, const QColor &handle)
{
    area->verticalScrollBar()->setStyleSheet(thinScrollIndicatorStyle(handle));
}

}  // namespace platform
