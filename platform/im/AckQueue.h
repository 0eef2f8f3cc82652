#pragma once

// The acknowledgements the client owes the relay, sent in pieces, one at a time.
//
// The relay forgets a message once it is acknowledged, so a stored message is named only once the
// store's commit of it is on the disk. The store is the list of what is owed: the key of each
// message from its sender stays in it until the relay confirms that it forgot the message
// (ImStore::durableUnacknowledged()). However many are owed (a catch-up of tens of thousands, or
// what an ended process left), they go in pieces of a bounded number and length, far within what
// the relay takes in one frame: a page of keys is read and made durable on a worker thread (the
// main thread never waits for the disk), sent, and the next page is read only once the relay has
// answered the piece and what it confirmed is forgotten in the store. A connection goes through
// the keys once, in the order they came to be owed, and meets those owed meanwhile after them: a
// piece the relay answers with an error stays owed for the next sign-in. A sync that fails sends
// nothing: the keys stay owed, and are read again when more come.
//
// A message taken without being stored (a command, a malformed message) waits for no sync, nor
// for the pieces of the store: its key goes once, with those taken in the same turn of the event
// loop. A message is named by its sender and the id the sender gave it: two senders may give the
// same id.
//
// For the main thread.

#include "platform/im/ImStore.h"
#include "platform/im/ImTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace im {

class AckQueue final : public QObject
{
public:
    // A piece names at most so many messages, in a frame of at most so many bytes.
    static constexpr int kPieceKeys = 2000;
    static constexpr qsizetype kPieceBytes = 128 * 1024;

    using StoreOf = std::function<std::shared_ptr<ImStore>()>;
    // False when the piece could not go (no connection).
    using Send = std::function<bool(const QList<MessageKey> &keys)>;
    AckQueue(StoreOf store, Send send, QObject *parent);

    // A connection signed in: what the store owes goes, from the first.
    void start();
    // The connection is gone: the piece on its way and what waits are dropped (stored keys stay
    // owed in the store, and the relay offers the messages again at the next sign-in).
    void stop();

    // A message stored, or offered again while the store holds or removed it, owes its
    // acknowledgement.
    void owed();
    // A message taken without storing it.
    void addTaken(const MessageKey &key);
    // The relay's answer to the keys of an acknowledgement: with `confirmed`, it forgot them.
    void answered(const QList<MessageKey> &keys, bool confirmed);

    // What a key adds to a piece's frame: ["from","id"] as the frame writes it, and a comma.
    static qsizetype wireBytes(const MessageKey &key);

private:
    void next();
    // Sends what of `page` fits in a piece; `complete`: the page reached the last key owed.
    void sendPiece(const QList<OwedKey> &page, bool complete);
    void sendTaken();
    // Whether the piece is done with the key: in it, or passed over as longer than any piece may
    // be; false once the piece is full.
    bool add(QList<MessageKey> &piece, qsizetype &bytes, const MessageKey &key);

    StoreOf m_store;
    Send m_send;
    bool m_started = false;
    bool m_reading = false;          // a worker forgets confirmed keys and reads the next page
    QList<MessageKey> m_inFlight;    // the piece sent, until its answer
    QList<MessageKey> m_confirmed;   // to forget in the store before the next page is read
    QList<MessageKey> m_taken;       // for the next turn of the event loop
    std::optional<OwedKey> m_after;  // the last key sent
    bool m_caughtUp = false;         // the pages reached the last key owed
    quint64 m_owedCount = 0;         // counts owed(), so a page read before one is not the end
    bool m_nextQueued = false;       // owed() has asked the event loop for next()
    bool m_refusalTold = false;
    bool m_oversizeTold = false;
    quint64 m_generation = 0;  // counts start() and stop(): a read of an earlier one sends nothing
};

}  // namespace im
