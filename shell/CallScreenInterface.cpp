/*
 * Keeps one process-wide canVideo operation behind a mutex: setCanVideo replaces it, and canVideo
 * copies it under the lock, calls the copy after releasing the lock, and answers true while none
 * is set.
 */
#include "shell/CallScreenInterface.h"

#include <QMutex>

namespace shell {

namespace {
QMutex g_mutex;
std::function<bool()> &operation()
{
    static std::function<bool()> op;
    return op;
}
}  // namespace

bool CallScreenInterface::canVideo()
{
    std::function<bool()> op;
    {
        QMutexLocker lock(&g_mutex);
        op = operation();
    }
    return op ? op() : true;
}

void CallScreenInterface::setCanVideo(std::function<bool()> op)
{
    QMutexLocker lock(&g_mutex);
    operation() = std::move(op);
}

}  // namespace shell
