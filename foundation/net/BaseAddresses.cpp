/*
 * Keeps the six base addresses behind a mutex, indexed by each marker's position in kMarkers, and
 * counts their changes in a generation number. It also tracks whether a look-up is under way.
 * Callbacks queued by whenSettled run when setRefreshing(false) ends that look-up.
 */
#include "foundation/net/BaseAddresses.h"

#include "platform/core/SharedState.h"

#include <QObject>

#include <cstring>
#include <utility>

namespace foundation::net {

namespace {
const bool g_addressesReset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Foundation, [] { BaseAddresses::shared().reset(); });
}  // namespace

BaseAddresses &BaseAddresses::shared()
{
    static BaseAddresses instance;
    return instance;
}

QString BaseAddresses::get(int index) const
{
    QMutexLocker lock(&m_mutex);
    return m_values[index];
}

void BaseAddresses::set(int index, const QString &v)
{
    QMutexLocker lock(&m_mutex);
    // Null-ness is compared too, because QString's != treats null and empty text as equal, so
    // setting "" over an unset address still bumps the generation.
    if (m_values[index] != v || m_values[index].isNull() != v.isNull())
        ++m_generation;
    m_values[index] = v;
}

QString BaseAddresses::serverAddress() const { return get(0); }
QString BaseAddresses::wapServerAddress() const { return get(1); }
QString BaseAddresses::imageServerAddress() const { return get(2); }
QString BaseAddresses::uploadImgServerAddress() const { return get(3); }
QString BaseAddresses::teachServerAddress() const { return get(4); }
QString BaseAddresses::cmsServerAddress() const { return get(5); }

void BaseAddresses::setServerAddress(const QString &v) { set(0, v); }
void BaseAddresses::setWapServerAddress(const QString &v) { set(1, v); }
void BaseAddresses::setImageServerAddress(const QString &v) { set(2, v); }
void BaseAddresses::setUploadImgServerAddress(const QString &v) { set(3, v); }
void BaseAddresses::setTeachServerAddress(const QString &v) { set(4, v); }
void BaseAddresses::setCmsServerAddress(const QString &v) { set(5, v); }

QString BaseAddresses::addressForMarker(QChar marker) const
{
    // Only non-zero ASCII is searched, since strchr with '\0' matches the terminator at offset 6.
    // Example: '$' is found at offset 2, giving imageServerAddress.
    const char *found = marker.unicode() < 128 && marker.unicode() != 0
                            ? std::strchr(kMarkers, char(marker.unicode()))
                            : nullptr;
    return found ? get(int(found - kMarkers)) : QString();
}

void BaseAddresses::reset()
{
    {
        QMutexLocker lock(&m_mutex);
        for (QString &v : m_values)
            v = QString();
        // Reset counts as a change, so requests built earlier see a newer generation.
        ++m_generation;
        m_refreshing = false;
    }
    // Queued waiters are dropped outside the lock, without being run.
    m_waiters.clear();
}

quint64 BaseAddresses::generation() const
{
    QMutexLocker lock(&m_mutex);
    return m_generation;
}

bool BaseAddresses::isRefreshing() const
{
    QMutexLocker lock(&m_mutex);
    return m_refreshing;
}

void BaseAddresses::setRefreshing(bool refreshing)
{
    {
        QMutexLocker lock(&m_mutex);
        m_refreshing = refreshing;
    }
    if (refreshing)
        return;
    // Swapping the list out first means a callback that queues another waiter adds it to a fresh
    // list, not the one being iterated.
    const QList<Waiter> waiting = std::exchange(m_waiters, {});
    for (const Waiter &w : waiting) {
        if (w.context && w.then)
            w.then();
    }
}

void BaseAddresses::whenSettled(QObject *context, std::function<void()> then)
{
    if (!isRefreshing()) {
        if (then)
            then();
        return;
    }
    m_waiters.append({context, std::move(then)});
}

}  // namespace foundation::net
