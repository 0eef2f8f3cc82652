/*
 * Holds, for each receiver, the messages and read receipts waiting for it, ordered by one
 * store-wide arrival counter, and remembers each sender's accepted ids and bytes still waiting. A
 * message goes in through keepMessage() or keep(), a receipt through keepReceipt(), and both leave
 * through acknowledge(), takeReceipts() and the drop helpers, which keep each queue's bytes, each
 * sender's keptBytes and the store-wide m_bytes in step. Every public change that succeeds hands a
 * record to the sink. restore() and apply() clear the sink and feed records through play(), which
 * calls the same inner steps, so a replay writes nothing.
 */
#include "devserver/im/DeliveryStore.h"

#include <QJsonDocument>

namespace devserver {

namespace {

// What an entry takes besides its JSON: its names, its place in the maps and hashes.
constexpr qint64 kItemOverhead = 160;
constexpr qint64 kQueueOverhead = 320;

// QString holds two bytes per character, hence the doubling; e.g. sender "ann", id "m1" and 40
// bytes of JSON cost 40 + 2 * 5 + 160 = 210.
qint64 itemCost(const QString &from, const QString &id, const QByteArray &json)
{
    return json.size() + 2 * (from.size() + id.size()) + kItemOverhead;
}

// Charged once when a receiver's queue is created and refunded by removeIfEmpty(); e.g. "bob"
// costs 6 + 320 = 326.
qint64 queueCost(const QString &to) { return 2 * to.size() + kQueueOverhead; }

QString receiptKey(const QString &from, const QString &id) { return from + QLatin1Char('\n') + id; }

QByteArray compact(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A record: `head` with `field` set to the raw JSON `value`.
QByteArray recordWith(const QJsonObject &head, const char *field, const QByteArray &value)
{
    // The head's closing brace is cut off and the raw value is appended, so a kept message is
    // written without being parsed again; e.g. {"keep":"bob"} becomes
    // {"keep":"bob","message":<value>}.
    QByteArray bytes = compact(head);
    bytes.chop(1);
    return bytes + ",\"" + field + "\":" + value + '}';
}

}  // namespace

// Refusal::None has no text and yields an empty string.
QString DeliveryStore::describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::ReceiverFull:
        return QStringLiteral("The receiver has too many messages waiting");
    case Refusal::SenderFull:
        return QStringLiteral("Too many of your messages are waiting for their receivers");
    case Refusal::Full:
        return QStringLiteral("The relay cannot keep more messages now");
    case Refusal::None:
        break;
    }
    return {};
}

void DeliveryStore::setMaxMessagesPerAccount(int count)
{
    // Clamped, so zero or a negative count still lets a receiver keep one message.
    m_maxMessagesPerAccount = std::max(1, count);
}

// Only later keeps are checked against these bounds; nothing already kept is dropped.
void DeliveryStore::setMaxBytes(qint64 perAccount, qint64 perSender, qint64 all)
{
    m_maxBytesPerAccount = perAccount;
    m_maxBytesPerSender = perSender;
    m_maxBytes = all;
}

// With no sink the record is discarded; restore() and apply() rely on this to replay without
// writing.
void DeliveryStore::record(const QByteArray &r) const
{
    if (m_sink)
        m_sink(r);
}

// The accepted list forgets old ids once it reaches its bounds, so a message still held in the
// receiver's queue also counts as accepted.
bool DeliveryStore::isAccepted(const QString &from, const QString &id, const QString &to) const
{
    const auto sender = m_senders.constFind(from);
    if (sender != m_senders.cend() && sender->accepted.contains(id))
        return true;
    const auto queue = m_queues.constFind(to);
    return queue != m_queues.cend() && holds(*queue, from, id);
}

// messageIds may hold one id several times, once for each sender that used it. The walk covers
// every arrival under that id and matches the sender.
bool DeliveryStore::holds(const Queue &queue, const QString &from, const QString &id)
{
    for (auto it = queue.messageIds.constFind(id); it != queue.messageIds.cend() && it.key() == id; ++it) {
        if (queue.messages.at(it.value()).from == from)
            return true;
    }
    return false;
}

DeliveryStore::Refusal DeliveryStore::keepMessage(const QString &to, const QString &from,
                                                  const QString &id, const QByteArray &message)
{
    // keep() also answers None for a message already held, so such a resend is recorded again;
    // replaying that record finds the held copy and changes nothing.
    const Refusal refusal = keep(to, from, id, message);
    if (refusal == Refusal::None)
        record(recordWith({{"keep", to}}, "message", message));
    return refusal;
}

DeliveryStore::Refusal DeliveryStore::keep(const QString &to, const QString &from,
                                           const QString &id, const QByteArray &message)
{
    // One already kept for the receiver is on its way (the relay asks isAccepted() first; a
    // record played again finds it here).
    const auto existing = m_queues.constFind(to);
    if (existing != m_queues.cend() && holds(*existing, from, id))
        return Refusal::None;
    // Refusals are checked in order: receiver, then sender, then everything together. E.g. with
    // m_bytes 1000 and a new receiver "bob" (entry 326) sending a 210-byte item under a total
    // bound of 1500, 1536 > 1500 gives Full.
    const qint64 cost = itemCost(from, id, message);
    const qint64 entry = existing == m_queues.cend() ? queueCost(to) : 0;
    if (existing != m_queues.cend() &&
        (existing->messages.size() >= size_t(m_maxMessagesPerAccount) ||
         existing->bytes + cost > m_maxBytesPerAccount))
        return Refusal::ReceiverFull;
    const auto sender = m_senders.constFind(from);
    if (sender != m_senders.cend() && sender->keptBytes + cost > m_maxBytesPerSender)
        return Refusal::SenderFull;
    if (m_bytes + entry + cost > m_maxBytes)
        return Refusal::Full;
    // The queue is created only after every check passes, so a refusal leaves no empty queue
    // behind without its overhead charged.
    Queue &queue = m_queues[to];
    // Arrivals only grow, so each std::map iterates oldest first.
    const qint64 arrival = ++m_arrival;
    queue.messages.emplace(arrival, Item{from, id, message, cost});
    queue.messageIds.insert(id, arrival);
    queue.bytes += cost;
    m_bytes += entry + cost;
    // Creates the sender entry on its first kept message.
    m_senders[from].keptBytes += cost;
    acceptOnce(from, id);
    return Refusal::None;
}

// Returning early keeps a repeated accept from writing a second record.
void DeliveryStore::accept(const QString &from, const QString &id)
{
    const auto sender = m_senders.constFind(from);
    if (sender != m_senders.cend() && sender->accepted.contains(id))
        return;
    acceptOnce(from, id);
    record(compact({{"accept", QJsonArray{from, id}}}));
}

void DeliveryStore::acceptOnce(const QString &from, const QString &id)
{
    Sender &sender = m_senders[from];
    if (sender.accepted.contains(id))
        return;
    // The stamp tells this acceptance apart from an earlier one of the same id that was forgotten,
    // so stale entries in either order list can be recognised.
    const qint64 stamp = ++m_stamp;
    sender.accepted.insert(id, stamp);
    sender.order.emplace_back(id, stamp);
    m_acceptedOrder.push_back({from, id, stamp});
    // A sender's own oldest go first; then the oldest of all. Entries already gone are passed
    // over, and neither list grows past twice its bound with them.
    while (sender.accepted.size() > kMaxAcceptedPerSender ||
           sender.order.size() > 2 * size_t(kMaxAcceptedPerSender)) {
        const auto [oldId, oldStamp] = sender.order.front();
        sender.order.pop_front();
        if (sender.accepted.value(oldId) == oldStamp)
            sender.accepted.remove(oldId);
    }
    // forgetAccepted() ignores an oldest entry whose id was since forgotten or accepted again.
    while (m_acceptedOrder.size() > size_t(kMaxAccepted)) {
        const Accepted oldest = m_acceptedOrder.front();
        m_acceptedOrder.pop_front();
        forgetAccepted(oldest.from, oldest.id, oldest.stamp);
    }
}

// A sender with no accepted ids and no bytes waiting is erased, so an idle account takes no room.
void DeliveryStore::forgetAccepted(const QString &from, const QString &id, qint64 stamp)
{
    const auto sender = m_senders.find(from);
    if (sender == m_senders.end() || sender->accepted.value(id) != stamp)
        return;
    sender->accepted.remove(id);
    if (sender->accepted.isEmpty() && sender->keptBytes == 0)
        m_senders.erase(sender);
}

// Also erases the sender once nothing is accepted and its waiting bytes reach zero or below.
void DeliveryStore::releaseSender(const QString &from, qint64 cost)
{
    const auto sender = m_senders.find(from);
    if (sender == m_senders.end())
        return;
    sender->keptBytes -= cost;
    if (sender->accepted.isEmpty() && sender->keptBytes <= 0)
        m_senders.erase(sender);
}

// Receipts get no per-receiver byte bound and no per-sender bound; only the count per receiver and
// the store-wide bytes limit them. A duplicate answers true without a record.
bool DeliveryStore::keepReceipt(const QString &to, const QString &from, const QString &id,
                                const QByteArray &frame)
{
    const QString key = receiptKey(from, id);
    const auto existing = m_queues.constFind(to);
    if (existing != m_queues.cend() && existing->receiptKeys.contains(key))
        return true;
    const qint64 cost = itemCost(from, id, frame);
    const qint64 entry = existing == m_queues.cend() ? queueCost(to) : 0;
    // Over the receiver's bound, its own oldest receipt makes room.
    const bool full = existing != m_queues.cend() &&
                      existing->receipts.size() >= size_t(kMaxReceiptsPerAccount);
    // begin() is the smallest arrival, the receiver's oldest receipt; its cost counts as freed in
    // the total check.
    const qint64 freed = full ? existing->receipts.begin()->second.cost : 0;
    if (m_bytes + entry + cost - freed > m_maxBytes)
        return false;
    Queue &queue = m_queues[to];
    // The oldest receipt is dropped only after the check, so a refused receipt leaves the queue as
    // it was.
    if (full)
        dropReceipt(queue, queue.receipts.begin());
    const qint64 arrival = ++m_arrival;
    queue.receipts.emplace(arrival, Item{from, id, frame, cost});
    queue.receiptKeys.insert(key, arrival);
    queue.bytes += cost;
    m_bytes += entry + cost;
    record(recordWith({{"receipt", to}}, "frame", frame));
    return true;
}

// Removes just this arrival's pair from the multi-hash, since other senders' messages may share
// the id. The map entry is erased last because the lines before read it. The caller must still
// call removeIfEmpty().
void DeliveryStore::dropMessage(Queue &queue, std::map<qint64, Item>::iterator it)
{
    queue.messageIds.remove(it->second.id, it->first);
    queue.bytes -= it->second.cost;
    m_bytes -= it->second.cost;
    releaseSender(it->second.from, it->second.cost);
    queue.messages.erase(it);
}

void DeliveryStore::dropReceipt(Queue &queue, std::map<qint64, Item>::iterator it)
{
    queue.receiptKeys.remove(receiptKey(it->second.from, it->second.id));
    queue.bytes -= it->second.cost;
    m_bytes -= it->second.cost;
    queue.receipts.erase(it);
}

// Refunds the queue overhead that keep() or keepReceipt() charged when the queue was created.
void DeliveryStore::removeIfEmpty(const QString &to)
{
    const auto it = m_queues.find(to);
    if (it != m_queues.end() && it->messages.empty() && it->receipts.empty()) {
        m_bytes -= queueCost(to);
        m_queues.erase(it);
    }
}

// Reading leaves the messages in place; only acknowledge() removes them.
QList<QByteArray> DeliveryStore::messagesFor(const QString &to) const
{
    QList<QByteArray> out;
    const auto queue = m_queues.constFind(to);
    if (queue == m_queues.cend())
        return out;
    out.reserve(qsizetype(queue->messages.size()));
    for (const auto &[arrival, item] : queue->messages)
        out.append(item.json);
    return out;
}

// An empty or missing queue returns at once and writes no "taken" record.
QList<QByteArray> DeliveryStore::takeReceipts(const QString &to)
{
    QList<QByteArray> out;
    const auto queue = m_queues.find(to);
    if (queue == m_queues.end() || queue->receipts.empty())
        return out;
    while (!queue->receipts.empty()) {
        out.append(queue->receipts.begin()->second.json);
        dropReceipt(*queue, queue->receipts.begin());
    }
    removeIfEmpty(to);
    record(compact({{"taken", to}}));
    return out;
}

// A bare id drops every sender's message of that id, and a pair drops only that sender's. E.g.
// ["m1", ["ann","m2"]], with m1 from ann and cy and m2 from ann, answers 3.
int DeliveryStore::acknowledge(const QString &to, const QJsonArray &ids)
{
    const auto queue = m_queues.find(to);
    if (queue == m_queues.end())
        return 0;
    QJsonArray done;
    for (const QJsonValue &v : ids) {
        const bool pair = v.isArray();
        const QString from = pair ? v.toArray().at(0).toString() : QString();
        const QString id = pair ? v.toArray().at(1).toString() : v.toString();
        // Copied into a list before the loop, because dropMessage() changes messageIds while it
        // runs.
        const QList<qint64> arrivals = queue->messageIds.values(id);
        for (const qint64 arrival : arrivals) {
            const auto it = queue->messages.find(arrival);
            // A repeated id finds its arrivals already gone and is skipped.
            if (it == queue->messages.end() || (pair && it->second.from != from))
                continue;
            done.append(QJsonArray{it->second.from, id});
            dropMessage(*queue, it);
        }
    }
    removeIfEmpty(to);
    if (!done.isEmpty())
        record(compact({{"ack", to}, {"keys", done}}));
    return int(done.size());
}

int DeliveryStore::messageCount(const QString &to) const
{
    const auto queue = m_queues.constFind(to);
    return queue == m_queues.cend() ? 0 : int(queue->messages.size());
}

int DeliveryStore::receiptCount(const QString &to) const
{
    const auto queue = m_queues.constFind(to);
    return queue == m_queues.cend() ? 0 : int(queue->receipts.size());
}

// Messages are wrapped as {"op":"message"} frames and receipts are written as their stored frames,
// which play() reads back by their "op".
QJsonObject DeliveryStore::toJson() const
{
    QJsonObject kept;
    for (auto it = m_queues.cbegin(); it != m_queues.cend(); ++it) {
        QJsonArray frames;
        for (const auto &[arrival, item] : it->messages)
            frames.append(QJsonObject{{"op", "message"},
                                      {"message", QJsonDocument::fromJson(item.json).object()}});
        for (const auto &[arrival, item] : it->receipts)
            frames.append(QJsonDocument::fromJson(item.json).object());
        kept.insert(it.key(), frames);
    }
    QJsonArray accepted;
    // Only entries whose stamp the sender still holds are written, oldest first.
    for (const Accepted &a : m_acceptedOrder) {
        const auto sender = m_senders.constFind(a.from);
        if (sender != m_senders.cend() && sender->accepted.value(a.id) == a.stamp)
            accepted.append(QJsonArray{a.from, a.id});
    }
    return {{"kept", kept}, {"accepted", accepted}};
}

void DeliveryStore::restore(const QJsonObject &state)
{
    // The sink is cleared so that the replay below writes no records; it is put back at the end.
    const auto sink = std::exchange(m_sink, {});
    m_queues.clear();
    m_senders.clear();
    m_acceptedOrder.clear();
    // The queue overheads come back as keep() and keepReceipt() recreate the queues.
    m_bytes = 0;
    // The accepted first, in their order, so that the kept ones (accepted too) do not reorder
    // them.
    for (const QJsonValue &v : state.value("accepted").toArray())
        play({{"accept", v}});
    const QJsonObject kept = state.value("kept").toObject();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        for (const QJsonValue &v : it.value().toArray())
            play({{"frameFor", it.key()}, {"frame", v}});
    }
    m_sink = sink;
}

bool DeliveryStore::apply(const QJsonObject &r)
{
    const auto sink = std::exchange(m_sink, {});
    const bool known = play(r);
    m_sink = sink;
    return known;
}

// A record is replayed with the inner keep() and keepReceipt() and with acknowledge() and
// takeReceipts(), which write nothing while the sink is cleared.
bool DeliveryStore::play(const QJsonObject &r)
{
    // Names and ids as the relay takes them from its clients; anything else is no record of its.
    auto good = [](const QString &name) { return !name.isEmpty() && name.size() <= kMaxName; };
    if (r.contains("keep") || r.contains("receipt")) {
        const bool message = r.contains("keep");
        const QString to = r.value(message ? "keep" : "receipt").toString();
        const QJsonObject o = r.value(message ? "message" : "frame").toObject();
        const QString from = o.value("from").toString();
        const QString id = o.value("id").toString();
        if (!good(to) || !good(from) || !good(id))
            return false;
        // A refusal under the current bounds is not reported; the record still counts as this
        // store's.
        if (message)
            keep(to, from, id, compact(o));
        else
            keepReceipt(to, from, id, compact(o));
        return true;
    }
    if (r.contains("frameFor")) {
        // A frame of toJson(): a message or a receipt.
        const QJsonObject frame = r.value("frame").toObject();
        const QString to = r.value("frameFor").toString();
        if (frame.value("op").toString() == QLatin1String("message"))
            return play({{"keep", to}, {"message", frame.value("message")}});
        // Receipt frames are recognised only by the op "readAck"; a frame with any other op is not
        // this store's.
        if (frame.value("op").toString() == QLatin1String("readAck"))
            return play({{"receipt", to}, {"frame", frame}});
        return false;
    }
    if (r.contains("accept")) {
        const QJsonArray pair = r.value("accept").toArray();
        // An accept record must be exactly [sender, id], both valid names.
        if (pair.size() != 2 || !good(pair[0].toString()) || !good(pair[1].toString()))
            return false;
        acceptOnce(pair[0].toString(), pair[1].toString());
        return true;
    }
    if (r.contains("ack")) {
        // No name check is needed here: an unknown receiver just finds nothing to drop.
        acknowledge(r.value("ack").toString(), r.value("keys").toArray());
        return true;
    }
    if (r.contains("taken")) {
        takeReceipts(r.value("taken").toString());
        return true;
    }
    return false;
}

}  // namespace devserver
