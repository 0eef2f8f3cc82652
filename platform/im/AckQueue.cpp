#include "platform/im/AckQueue.h"

#include "platform/im/ImStore.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace im {

AckQueue::AckQueue(StoreOf store, Send send, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_send(std::move(send))
{
}

void AckQueue::addStored(const MessageKey &key) { add(m_waiting, key); }

void AckQueue::addTaken(const MessageKey &key) { add(m_taken, key); }

void AckQueue::add(QList<MessageKey> &list, const MessageKey &key)
{
    if (key.id.isEmpty())
        return;
    const bool flushing = !m_taken.isEmpty() || (!m_waiting.isEmpty() && !m_syncing);
    list.append(key);
    // One acknowledgement for all that this turn of the event loop took.
    if (!flushing)
        QMetaObject::invokeMethod(this, &AckQueue::flush, Qt::QueuedConnection);
}

void AckQueue::clear()
{
    ++m_generation;
    m_taken.clear();
    m_waiting.clear();
}

void AckQueue::flush()
{
    if (!m_taken.isEmpty())
        m_send(std::exchange(m_taken, {}));
    if (m_waiting.isEmpty() || m_syncing)
        return;
    const QList<MessageKey> keys = std::exchange(m_waiting, {});
    const std::shared_ptr<ImStore> store = m_store();
    if (!store)
        return;  // signed out meanwhile: the relay offers them again
    m_syncing = true;
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this,
            [this, watcher, keys, generation = m_generation] {
                watcher->deleteLater();
                m_syncing = false;
                if (generation == m_generation && watcher->result())
                    m_send(keys);
                flush();
            });
    watcher->setFuture(QtConcurrent::run([store] { return store->makeDurable(); }));
}

}  // namespace im
