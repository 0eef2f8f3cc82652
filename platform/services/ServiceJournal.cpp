/*
 * Keeps an in-memory, mutex-guarded list of service calls in the order they were recorded. Each
 * record is also logged at debug level, and entries returns a copy taken under the lock. A reset
 * registered during static initialisation clears the list together with the platform layer's
 * shared state.
 */
#include "platform/services/ServiceJournal.h"

#include "platform/core/Logging.h"
#include "platform/core/SharedState.h"

namespace platform {

namespace {
// The bool exists only so that registerReset runs when the program loads.
const bool g_journalReset =
    sharedState::registerReset(sharedState::Layer::Platform, [] { ServiceJournal::clear(); });
}  // namespace

namespace {
QMutex &journalMutex()
{
    static QMutex mutex;
    return mutex;
}
QStringList &journal()
{
    static QStringList list;
    return list;
}
}  // namespace

void ServiceJournal::record(const QString &entry)
{
    qCDebug(lcApp).noquote() << "service:" << entry;
    QMutexLocker lock(&journalMutex());
    journal().append(entry);
}

QStringList ServiceJournal::entries()
{
    QMutexLocker lock(&journalMutex());
    // Returns a copy taken under the lock, so callers read it without holding the mutex.
    return journal();
}

void ServiceJournal::clear()
{
    QMutexLocker lock(&journalMutex());
    journal().clear();
}

}  // namespace platform
