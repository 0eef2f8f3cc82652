#include "platform/im/AckQueue.h"

#include "platform/im/ImStore.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace im {

AckQueue::AckQueue(StoreOf store, Send send, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_send(std::move(send))
{
}

void AckQueue::addStored(const QString &messageId) { add(m_waiting, messageId); }

void AckQueue::addTaken(const QString &messageId) { add(m_taken, messageId); }

void AckQueue::add(QStringList &list, const QString &messageId)
{
    if (messageId.isEmpty())
        return;
    const bool flushing = !m_taken.isEmpty() || (!m_waiting.isEmpty() && !m_syncing);
    list.append(messageId);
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
    const QStringList ids = std::exchange(m_waiting, {});
    const std::shared_ptr<ImStore> store = m_store();
    if (!store)
        return;  // signed out meanwhile: the relay offers them again
    m_syncing = true;
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this,
            [this, watcher, ids, generation = m_generation] {
                watcher->deleteLater();
                m_syncing = false;
                if (generation == m_generation && watcher->result())
                    m_send(ids);
                flush();
            });
    watcher->setFuture(QtConcurrent::run([store] { return store->makeDurable(); }));
}

}  // namespace im
