#pragma once

// The acknowledgements the client owes the relay. The relay forgets a message once it is
// acknowledged, so the id of a stored message goes out only once the store's commit of it is on
// the disk: the ids of one turn of the event loop go together, after one sync of the store
// (ImStore::makeDurable) on a worker thread, so that the main thread never waits for the disk.
// Ids that come while a sync runs wait for the next one. A sync that fails sends nothing: the
// relay offers those messages again at the next sign-in, and the store keeps each id once. The
// id of a message taken without being stored (a command, a malformed message) waits for no sync.
//
// For the main thread.

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace im {

class ImStore;

class AckQueue final : public QObject
{
public:
    using StoreOf = std::function<std::shared_ptr<ImStore>()>;
    using Send = std::function<void(const QStringList &ids)>;
    AckQueue(StoreOf store, Send send, QObject *parent);

    // A message in the store.
    void addStored(const QString &messageId);
    // A message taken without storing it.
    void addTaken(const QString &messageId);
    // Drops what waits, and what the sync under way would send.
    void clear();

private:
    void add(QStringList &list, const QString &messageId);
    void flush();

    StoreOf m_store;
    Send m_send;
    QStringList m_taken;
    QStringList m_waiting;  // stored, for the next sync
    bool m_syncing = false;
    quint64 m_generation = 0;  // counts clear(): a sync of an earlier one sends nothing
};

}  // namespace im
