#pragma once

// What the messaging relay holds for delivery: each chat or command message until a connection
// of its receiver acknowledges it, the read receipts for receivers that are not connected, and
// the messages accepted from each sender (sender and id), so that a resend is answered again and
// not delivered twice.
//
// A message is one sender's id: two senders may use the same id, and each message is kept. What
// cannot be kept within the bounds below is refused, never put in place of what was accepted
// before: the sender is told, and a refused id is not accepted, so that a resend later may
// succeed. The bounds hold whatever the names: a receiver's messages and bytes, a sender's bytes
// waiting to be acknowledged, and everything together; keeping or dropping one message costs the
// same with ten accounts or a million, and an account with nothing kept takes no room.
//
// Each change is also handed, as one JSON record, to the sink (setSink()), so that it can be
// written down before anyone is told; apply() plays such a record again on a restart.
//
// Not locked: the relay calls it under its own lock.

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMultiHash>
#include <QString>

#include <deque>
#include <functional>
#include <map>

namespace devserver {

class DeliveryStore final
{
public:
    // A receiver keeps at most so many messages, and so many bytes of them;
    static constexpr int kMaxMessagesPerAccount = 50'000;
    static constexpr qint64 kMaxBytesPerAccount = 32 * 1024 * 1024;
    // a sender has at most so many bytes waiting to be acknowledged, whoever they go to;
    static constexpr qint64 kMaxBytesPerSender = 16 * 1024 * 1024;
    // a receiver keeps at most so many read receipts, its own oldest going first;
    static constexpr int kMaxReceiptsPerAccount = 1'000;
    // and messages and receipts together take at most so many bytes.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // The accepted ids: the newest so many of each sender, and of all together.
    static constexpr int kMaxAcceptedPerSender = 10'000;
    static constexpr int kMaxAccepted = 50'000;
    // Longer names and ids are no client's.
    static constexpr int kMaxName = 256;

    enum class Refusal { None, ReceiverFull, SenderFull, Full };
    static QString describe(Refusal refusal);

    // A test's smaller bounds.
    void setMaxMessagesPerAccount(int count);
    void setMaxBytes(qint64 perAccount, qint64 perSender, qint64 all);

    // True when `from` has had the message `id` accepted, or has it kept for `to`.
    bool isAccepted(const QString &from, const QString &id, const QString &to) const;
    // Keeps the message (its compact JSON; "from" and "id" in it) for `to`, and accepts it.
    Refusal keepMessage(const QString &to, const QString &from, const QString &id,
                        const QByteArray &message);
    // Accepts a message that is not kept (one to a chat room or to a robot).
    void accept(const QString &from, const QString &id);
    // Keeps a read receipt from `from` for message `id` (its frame's compact JSON) for `to`,
    // once; false when it could not be kept.
    bool keepReceipt(const QString &to, const QString &from, const QString &id,
                     const QByteArray &frame);

    // The messages kept for `to` (their compact JSON), oldest first.
    QList<QByteArray> messagesFor(const QString &to) const;
    // The receipts kept for `to` (frames), oldest first; they are kept no longer.
    QList<QByteArray> takeReceipts(const QString &to);
    // `to` has these messages: each an id (every sender's message of that id) or a pair
    // [from, id]. Answers how many were kept.
    int acknowledge(const QString &to, const QJsonArray &ids);

    int messageCount(const QString &to) const;
    int receiptCount(const QString &to) const;
    qint64 bytes() const { return m_bytes; }
    // The accounts that have something kept.
    int accountCount() const { return int(m_queues.size()); }

    // {"kept": {account: [frame, ...]}, "accepted": [[sender, id], ...]}, oldest first;
    // restore() replaces what is held with such a record (what it cannot read is left out).
    QJsonObject toJson() const;
    void restore(const QJsonObject &state);

    // Each change as a record, from now on (none when empty).
    void setSink(std::function<void(const QByteArray &record)> sink) { m_sink = std::move(sink); }
    // Plays a record the sink was given; false when it is none of this store's.
    bool apply(const QJsonObject &record);

private:
    struct Item {
        QString from;
        QString id;
        QByteArray json;
        qint64 cost = 0;
    };
    struct Queue {
        std::map<qint64, Item> messages;  // by arrival
        std::map<qint64, Item> receipts;
        QMultiHash<QString, qint64> messageIds;  // id → arrival
        QHash<QString, qint64> receiptKeys;      // sender and id → arrival
        qint64 bytes = 0;
    };
    struct Sender {
        qint64 keptBytes = 0;
        QHash<QString, qint64> accepted;  // id → stamp
        std::deque<std::pair<QString, qint64>> order;
    };

    bool play(const QJsonObject &record);
    // Whether the queue holds `from`'s message `id`.
    static bool holds(const Queue &queue, const QString &from, const QString &id);
    Refusal keep(const QString &to, const QString &from, const QString &id,
                 const QByteArray &message);
    void acceptOnce(const QString &from, const QString &id);
    void forgetAccepted(const QString &from, const QString &id, qint64 stamp);
    void dropMessage(Queue &queue, std::map<qint64, Item>::iterator it);
    void dropReceipt(Queue &queue, std::map<qint64, Item>::iterator it);
    void removeIfEmpty(const QString &to);
    void releaseSender(const QString &from, qint64 cost);
    void record(const QByteArray &record) const;

    QHash<QString, Queue> m_queues;
    QHash<QString, Sender> m_senders;
    // Every acceptance in order; an entry whose stamp its sender no longer holds is gone.
    struct Accepted {
        QString from;
        QString id;
        qint64 stamp = 0;
    };
    std::deque<Accepted> m_acceptedOrder;
    qint64 m_stamp = 0;
    qint64 m_arrival = 0;
    qint64 m_bytes = 0;
    int m_maxMessagesPerAccount = kMaxMessagesPerAccount;
    qint64 m_maxBytesPerAccount = kMaxBytesPerAccount;
    qint64 m_maxBytesPerSender = kMaxBytesPerSender;
    qint64 m_maxBytes = kMaxBytes;
    std::function<void(const QByteArray &)> m_sink;
};

}  // namespace devserver
