#pragma once

// The acknowledgements the client owes the relay. The relay forgets a message once it is
// acknowledged, so a stored message is named only once the store's commit of it is on the disk:
// those of one turn of the event loop go together, after one sync of the store
// (ImStore::makeDurable) on a worker thread, so that the main thread never waits for the disk.
// Those that come while a sync runs wait for the next one. A sync that fails sends nothing: the
// relay offers those messages again at the next sign-in, and the store keeps each once. A message
// taken without being stored (a command, a malformed message) waits for no sync. A message is
// named by its sender and the id the sender gave it: two senders may give the same id.
//
// For the main thread.

#include "platform/im/ImTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace im {

class ImStore;

class AckQueue final : public QObject
{
public:
    using StoreOf = std::function<std::shared_ptr<ImStore>()>;
    using Send = std::function<void(const QList<MessageKey> &keys)>;
    AckQueue(StoreOf store, Send send, QObject *parent);

    // A message in the store.
    void addStored(const MessageKey &key);
    // A message taken without storing it.
    void addTaken(const MessageKey &key);
    // Drops what waits, and what the sync under way would send.
    void clear();

private:
    void add(QList<MessageKey> &list, const MessageKey &key);
    void flush();

    StoreOf m_store;
    Send m_send;
    QList<MessageKey> m_taken;
    QList<MessageKey> m_waiting;  // stored, for the next sync
    bool m_syncing = false;
    quint64 m_generation = 0;  // counts clear(): a sync of an earlier one sends nothing
};

}  // namespace im
