/*
 * Keeps its observers as shared entries in a mutex-guarded vector. post copies the matching
 * entries while holding the lock, then calls each callback with the lock released, so a callback
 * may add observers, remove them or post again. Removal marks an entry dead as it erases it. A
 * delivery that still holds the copy checks that mark and the owner's QPointer before each call.
 * Each observer added also connects to its owner's destroyed signal, which drops every entry of
 * that owner.
 */
#include "platform/core/NotificationCenter.h"

#include <QMutexLocker>

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

quint64 NotificationCenter::addObserver(const QString &name, QObject *owner, Callback callback)
{
    // A null owner or an empty callback gives 0, an id never handed out, since ids start at 1.
    if (!owner || !callback)
        return 0;
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->owner = owner;
    // A plain pointer used only for comparison, so entries can still be matched to their owner
    // after the QPointer has gone null.
    entry->ownerKey = owner;
    entry->callback = std::move(callback);
    {
        QMutexLocker lock(&m_mutex);
        entry->id = m_nextId++;
        m_entries.push_back(entry);
    }
    // The first observer of an owner also watches its death.
    QObject::connect(owner, &QObject::destroyed, owner, [this, key = static_cast<const QObject *>(owner)] {
        removeIf([key](const Entry &e) { return e.ownerKey == key; });
    }, Qt::DirectConnection);
    return entry->id;
}

void NotificationCenter::removeIf(const std::function<bool(const Entry &)> &pred)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [&](const std::shared_ptr<Entry> &e) {
        if (!pred(*e))
            return false;
        e->alive = false;  // a delivery already under way skips it
        return true;
    });
}

void NotificationCenter::removeObserver(QObject *owner)
{
    removeIf([owner](const Entry &e) { return e.ownerKey == owner; });
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    removeIf([owner, &name](const Entry &e) { return e.ownerKey == owner && e.name == name; });
}

void NotificationCenter::removeObserverById(quint64 id)
{
    removeIf([id](const Entry &e) { return e.id == id; });
}

void NotificationCenter::post(const QString &name, const QVariant &object,
                              const QVariantMap &userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    std::vector<std::shared_ptr<Entry>> targets;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &e : m_entries) {
            // An entry with an empty name matches every notification.
            if (e->name.isEmpty() || e->name == notification.name)
                targets.push_back(e);
        }
    }
    for (const auto &e : targets) {
        bool deliver;
        {
            QMutexLocker lock(&m_mutex);
            // Checked under the lock, so an entry removed or an owner deleted after the copy was
            // made is skipped.
            deliver = e->alive && !e->owner.isNull();
        }
        if (deliver)
            e->callback(notification);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    // Only exact names are counted: observers of every notification (empty name) count only when
    // `name` itself is empty.
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const auto &e) {
        return e->name == name && !e->owner.isNull();
    }));
}

}  // namespace platform
