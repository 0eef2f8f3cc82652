/*
 * Finds the handler with dynamic_cast on each QObject ancestor in turn.
 */
#include "messaging/RowEvents.h"

#include <QObject>

namespace messaging {

bool routeEvent(QObject *from, const RowEvent &event)
{
    // A null `from` starts the walk at null, so no handler is called and false comes back.
    for (QObject *o = from ? from->parent() : nullptr; o; o = o->parent()) {
        if (auto *handler = dynamic_cast<RowEventHandler *>(o)) {
            handler->routeEvent(event);
            return true;
        }
    }
    return false;
}

}  // namespace messaging
