#include "platform/im/AckQueue.h"

#include "platform/core/Logging.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent>

namespace im {

AckQueue::AckQueue(StoreOf store, Send send, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_send(std::move(send))
{
}

qsizetype AckQueue::wireBytes(const MessageKey &key)
{
    // [["from","id"]] less the outer brackets, and a comma.
    return QJsonDocument(QJsonArray{QJsonArray{key.from, key.id}})
               .toJson(QJsonDocument::Compact)
               .size() -
           1;
}

void AckQueue::start()
{
    stop();
    m_started = true;
    next();
}

void AckQueue::stop()
{
    ++m_generation;
    m_started = false;
    m_reading = false;
    m_inFlight.clear();
    m_confirmed.clear();
    m_taken.clear();
    m_after.reset();
    m_caughtUp = false;
    m_nextQueued = false;
    m_refusalTold = false;
    m_oversizeTold = false;
}

void AckQueue::owed()
{
    ++m_owedCount;
    m_caughtUp = false;
    // From the next turn of the event loop on, as what takes the message (its delegates) has
    // had its turn.
    if (m_nextQueued)
        return;
    m_nextQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation] {
            if (generation != m_generation)
                return;
            m_nextQueued = false;
            next();
        },
        Qt::QueuedConnection);
}

void AckQueue::addTaken(const MessageKey &key)
{
    if (key.id.isEmpty() || !m_started)
        return;
    // Those of one turn of the event loop together.
    if (m_taken.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, generation = m_generation] {
                if (generation == m_generation)
                    sendTaken();
            },
            Qt::QueuedConnection);
    }
    m_taken.append(key);
}

void AckQueue::sendTaken()
{
    // Not in the store: they wait for no sync, nor for the answer to a piece of stored keys.
    qsizetype sent = 0;
    while (sent < m_taken.size()) {
        QList<MessageKey> piece;
        qsizetype bytes = 0;
        while (sent < m_taken.size() && add(piece, bytes, m_taken.at(sent)))
            ++sent;
        if (!piece.isEmpty() && !m_send(piece))
            break;
    }
    m_taken.clear();
}

bool AckQueue::add(QList<MessageKey> &piece, qsizetype &bytes, const MessageKey &key)
{
    const qsizetype keyBytes = wireBytes(key);
    if (keyBytes > kPieceBytes) {
        // No relay takes such a name: passed over.
        if (!m_oversizeTold)
            qCWarning(lcIm) << "an acknowledgement longer than a frame is not sent:" << keyBytes
                            << "bytes";
        m_oversizeTold = true;
        return true;
    }
    if (piece.size() >= kPieceKeys || bytes + keyBytes > kPieceBytes)
        return false;
    piece.append(key);
    bytes += keyBytes;
    return true;
}

void AckQueue::answered(const QList<MessageKey> &keys, bool confirmed)
{
    // The answer to taken keys (nothing of the store), or to nothing we sent.
    if (!m_started || m_inFlight.isEmpty() || keys != m_inFlight)
        return;
    m_inFlight.clear();
    if (confirmed) {
        m_confirmed = keys;
    } else if (!m_refusalTold) {
        m_refusalTold = true;
        qCWarning(lcIm) << "the relay could not confirm" << keys.size()
                        << "acknowledgements: they stay owed for the next sign-in";
    }
    next();
}

void AckQueue::next()
{
    if (!m_started || m_reading || !m_inFlight.isEmpty())
        return;
    const std::shared_ptr<ImStore> store = m_store();
    if (!store) {
        // Signed out meanwhile: what the store owes stays owed.
        m_confirmed.clear();
        m_caughtUp = true;
    }
    if (m_caughtUp && m_confirmed.isEmpty())
        return;
    m_reading = true;
    const int asked = m_caughtUp ? 0 : kPieceKeys;
    using Page = std::optional<QList<OwedKey>>;
    auto *watcher = new QFutureWatcher<Page>(this);
    connect(watcher, &QFutureWatcher<Page>::finished, this,
            [this, watcher, asked, generation = m_generation, owedCount = m_owedCount] {
                watcher->deleteLater();
                if (generation != m_generation)
                    return;
                m_reading = false;
                const Page page = watcher->result();
                // Not durable (the disk refused the sync): nothing of it goes, and it is read
                // again when more come.
                const bool complete = !page || page->size() < asked;
                sendPiece(page.value_or(QList<OwedKey>()),
                          complete && asked > 0 && owedCount == m_owedCount);
            });
    watcher->setFuture(QtConcurrent::run(
        [store, confirmed = std::exchange(m_confirmed, {}), after = m_after, asked]() -> Page {
            if (!confirmed.isEmpty())
                store->acknowledged(confirmed);
            if (asked == 0)
                return QList<OwedKey>();
            return store->durableUnacknowledged(after, asked);
        }));
}

void AckQueue::sendPiece(const QList<OwedKey> &page, bool complete)
{
    QList<MessageKey> piece;
    qsizetype bytes = 0;
    qsizetype read = 0;
    while (read < page.size() && add(piece, bytes, page.at(read).key))
        ++read;
    if (read > 0)
        m_after = page.at(read - 1);
    if (complete && read == page.size())
        m_caughtUp = true;
    if (piece.isEmpty()) {
        // Only keys passed over: the pages go on. Else nothing is owed for now.
        if (!m_caughtUp)
            next();
        return;
    }
    if (m_send(piece))
        m_inFlight = piece;
}

}  // namespace im
