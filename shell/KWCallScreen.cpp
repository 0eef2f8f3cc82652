/*
 * A process-wide, mutex-guarded hook that decides whether video may start; with no hook set, video
 * is allowed.
 */
#include "shell/KWCallScreen.h"

#include <QMutex>

namespace {
QMutex g_mutex;
std::function<bool()> &operation()
{
    static std::function<bool()> op;
    return op;
}
}  // namespace

bool KWCallScreen::canVideo()
{
    std::function<bool()> op;
    {
        QMutexLocker lock(&g_mutex);
        op = operation();
    }
    // The hook runs outside the lock, so it may itself call setCanVideo without deadlocking.
    return op ? op() : true;
}

void KWCallScreen::setCanVideo(std::function<bool()> op)
{
    QMutexLocker lock(&g_mutex);
    operation() = std::move(op);
}
