#pragma once

// The message store of one signed-in account: conversations, messages with their bodies and
// extension dictionaries, robots and groups, in one SQLite file. Every operation takes the
// store's lock, so any thread may call it.

#include "platform/im/ImTypes.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace im {

// A key owed an acknowledgement, and its place in the order the keys came to be owed.
struct OwedKey {
    qint64 order = 0;
    MessageKey key;
    bool operator==(const OwedKey &) const = default;
};

class ImStore final
{
public:
    ImStore();
    ~ImStore();
    ImStore(const ImStore &) = delete;
    ImStore &operator=(const ImStore &) = delete;

    // Opens (or creates) the store at `path`. A file that is not a readable database is moved
    // aside ("<path>.unreadable-<time>", with a log line) and a new store is started; so is a
    // store whose quick check (of a store small enough to check at once) finds damage inside.
    //
    // Damage found later, by any statement (SQLite answers that the database is corrupt or not
    // a database), is handled the same way, at once: the store is kept aside with its journal,
    // a fresh one takes its place at the same path, and the operation that met the damage is
    // done again on it when it writes a whole message (insertMessage, updateMessage, and every
    // message of a batch so far), so the message is kept, not dropped. Reads answer as the
    // fresh store does.
    static constexpr qint64 kQuickCheckBytes = 32 * 1024 * 1024;
    bool open(const QString &path, const QString &account);
    void close();
    bool isOpen() const;
    QString account() const;
    QString path() const;
    // Counts the fresh stores that took a damaged one's place since open(): whoever keeps
    // conversations of the store in memory drops them when it changes.
    int generation() const;

    // Messages. Inserting an id that is already stored changes nothing and answers false.
    bool insertMessage(const Message &m);
    // A message that came from its sender: stored, unless the store holds that sender's message
    // of that id already (sent again after a lost acknowledgement). A message of another sender
    // may have the id of one stored: it is stored under an id of its own (`m.messageId` becomes
    // that, `m.wireId` keeps the sender's), so each is shown, read, marked and removed by its
    // own id. Either way `m` names the stored message afterwards.
    //
    // Until the relay confirms that it forgot the message (acknowledged()), the store keeps its
    // key: a message the teacher removed meanwhile is not stored again when the relay offers it
    // again (Removed: taken, so acknowledged again, but not kept), and one held already is owed
    // its acknowledgement again (where its key had gone).
    enum class Filed { Stored, Held, Removed, Failed };
    Filed insertIncoming(Message &m);
    // At most `count` keys of the messages from their senders whose acknowledgement the relay
    // has not confirmed, in the order they came to be owed, from the first after `after` (from
    // the very first without it): a key owed later comes after every one read before. As
    // committed, and durable: read as makeDurable() syncs (a batch under way is not seen), so
    // each may be acknowledged at once. Nothing when the store is not open or the disk refused
    // the sync.
    std::optional<QList<OwedKey>> durableUnacknowledged(const std::optional<OwedKey> &after,
                                                        int count);
    // The relay confirmed that it forgot these: they are owed nothing any more.
    void acknowledged(const QList<MessageKey> &keys);
    // `sender`'s message that it gave the id `wireId`.
    MessagePtr messageFromSender(const QString &sender, const QString &wireId);
    bool updateMessage(const Message &m);
    bool updateExt(const QString &messageId, const std::optional<QVariantMap> &ext);
    MessagePtr messageById(const QString &messageId);
    // At most `count` messages of the conversation older than `beforeTimestamp`, oldest first.
    QList<MessagePtr> loadMessages(const ConversationKey &key, int count, qint64 beforeTimestamp);
    // At most `count` messages of the conversation stored before the message `beforeId` of time
    // `beforeTimestamp` (earlier, or of that time and stored before it), oldest first.
    QList<MessagePtr> loadMessagesBefore(const ConversationKey &key, int count,
                                         qint64 beforeTimestamp, const QString &beforeId);
    // At most `count` messages of the conversation stored after the message `afterId` of time
    // `afterTimestamp` (later, or of that time and stored after it), oldest first.
    QList<MessagePtr> loadMessagesAfter(const ConversationKey &key, int count,
                                        qint64 afterTimestamp, const QString &afterId);
    QList<MessagePtr> loadAllMessages(const ConversationKey &key);
    // What `sender` sent that is still on its way (delivering: no answer yet), oldest first.
    QList<MessagePtr> messagesAwaitingAnswer(const QString &sender);
    MessagePtr latestMessage(const ConversationKey &key);
    MessagePtr latestMessageFrom(const ConversationKey &key, const QString &sender);
    // The newest message that carries an extension dictionary (call records carry none).
    MessagePtr latestMessageWithExt(const ConversationKey &key);
    // Whether any message of the conversation went to `receiver` (one indexed look-up).
    bool hasMessageTo(const ConversationKey &key, const QString &receiver);
    int unreadCount(const ConversationKey &key);
    // The unread messages of the listed conversations together: kept by the store as messages
    // come, are read and go and as conversations are listed and removed, so that asking reads
    // one row, whatever the history.
    int totalUnreadCount();
    // How often the store counted the unread messages one by one to find the total: once when
    // a store is made (or one of an earlier build opened), never as messages come and go.
    int unreadRecounts() const;
    int markAllRead(const ConversationKey &key);  // answers how many changed
    bool markRead(const QString &messageId);
    bool markReadAcked(const QString &messageId);
    bool removeMessage(const QString &messageId);
    void removeAllMessages(const ConversationKey &key);

    // Conversations.
    bool ensureConversation(const ConversationKey &key);
    bool hasConversation(const ConversationKey &key);
    QList<ConversationKey> conversations();
    void removeConversation(const ConversationKey &key, bool deleteMessages);
    std::optional<QVariantMap> conversationExt(const ConversationKey &key);
    void setConversationExt(const ConversationKey &key, const QVariantMap &ext);

    // What changed since `mark`, for a view of the conversations kept across its showings:
    // every write that changes a conversation's messages (their read state included), its
    // dictionary or whether it is listed marks that conversation, whoever wrote it; a change of
    // the robot or group lists marks them all, and so does each opening of the store (a fresh
    // one after damage included). The marks are kept in memory: one store object at a time
    // writes a store file.
    ConversationChanges changesSince(const ConversationsMark &mark);
    // Told after each write that marked a change, on the writing thread with the store's lock
    // held: it only notes that there is something to look at.
    void setChangeListener(std::function<void()> listener);

    // Small lists the service hands us (robots, groups), kept as JSON under a name.
    void setValue(const QString &name, const QByteArray &json);
    QByteArray value(const QString &name);

    // Many inserts in one transaction (offline messages, the benchmark's fixture). endBatch()
    // answers whether the batch was committed; a commit the disk refused (full, an I/O error,
    // busy) is rolled back, and then none of the batch's messages is stored.
    void beginBatch();
    bool endBatch();

    // Makes every commit so far durable. The store writes its log without waiting for the disk
    // (a wait on the thread that commits, mostly the main one), so a power loss or a crash of the
    // system could take its last commits back: this syncs the log (and, once, the folder that
    // holds it) through a read-only connection of its own, so that any thread may call it while
    // the store is in use, without taking the store's lock. False when the store is not open or
    // the disk refused the sync.
    bool makeDurable();

private:
    // Reads with `read` through a read-only connection of its own (what is committed), then
    // syncs the log as makeDurable() does; whether both went well.
    bool readDurably(const std::function<bool(sqlite3 *)> &read);
    // After a commit: once the write-ahead log holds many pages, they are written into the
    // store on a worker thread (with a connection of its own), since the flushes to the disk
    // that it takes would otherwise hold the thread that committed, mostly the main one. It
    // stands in for SQLite's own checkpoints after a commit, at SQLite's own threshold. A log
    // that reaches the limit all the same (commits faster than the worker's checkpoints end)
    // is taken in by the connection that committed, once the worker's checkpoint under way ends.
    static constexpr int kCheckpointPages = 1000;
    static constexpr int kLogLimitPages = 2 * kCheckpointPages;
    static int walCommitted(void *store, sqlite3 *db, const char *name, int pages);
    struct Checkpoints
    {
        std::atomic<bool> queued{false};  // a worker's checkpoint is on its way
        QMutex running;                   // held while a checkpoint runs
    };
    std::shared_ptr<Checkpoints> m_checkpoints = std::make_shared<Checkpoints>();
    // A log an earlier run left longer than the limit (of a build whose checkpoints took nothing
    // in) is taken into the store at open, and its file cut back.
    void takeInLongLogLocked(const QString &path);
    // The SQLite result of opening `path` and laying out the tables (SQLITE_OK when open).
    // With `damage`, a store small enough is quick-checked first: damage found is named there
    // and answered as SQLITE_CORRUPT.
    int openLocked(const QString &path, QString *damage = nullptr);
    void closeLocked(bool keepJournal);
    // What a quick check of the open store names as damage; empty when none is found.
    QString quickCheckLocked();
    bool updateLocked(const Message &m);
    sqlite3_stmt *prepare(const char *sql);
    bool exec(const char *sql);
    // sqlite3_step that notes damage (m_damaged) for the public operation to act on.
    int step(sqlite3_stmt *st);
    // Damage was met since the last call: the store is kept aside and a fresh one opened (the
    // batch under way, if any, begun again on it with its messages). Answers whether it was.
    bool recoverFromDamage();
    // Declared after the lock in an operation: recovers once the operation's statement is reset.
    struct DamageGuard {
        ImStore *store;
        ~DamageGuard() { store->recoverFromDamage(); }
    };
    // The page `sql` reads next to the message `messageId` of time `timestamp` (its parameters:
    // ?1 chatter, ?2 kind, ?3 the time, ?4 the id, ?5 how many).
    QList<MessagePtr> pageNextTo(const char *sql, const ConversationKey &key, int count,
                                 qint64 timestamp, const QString &messageId);
    MessagePtr readRow(sqlite3_stmt *st);
    QList<MessagePtr> readRows(sqlite3_stmt *st);
    void bindKey(sqlite3_stmt *st, int first, const ConversationKey &key);
    void bindKey(sqlite3_stmt *st, int first, const MessageKey &key);
    bool insertLocked(const Message &m);
    Filed fileLocked(Message &m);
    bool storeOwingLocked(const Message &m, const MessageKey &key, QString *refusal);
    bool removedUnacknowledgedLocked(const MessageKey &key);
    bool oweAcknowledgementLocked(const MessageKey &key);
    MessagePtr fromSenderLocked(const QString &sender, const QString &wireId);
    // Change marks (changesSince). The conversation of a message written by its id is looked
    // up to mark it (before a removal).
    void markChangedLocked(const ConversationKey &key);
    void markChangedLocked(const std::optional<ConversationKey> &key);
    std::optional<ConversationKey> conversationOfLocked(const QString &messageId);
    // Steps `st`, a write of the message `messageId`: whether it changed the message (then its
    // conversation is marked).
    bool writeMessageLocked(sqlite3_stmt *st, const QString &messageId);
    void markAllChangedLocked();
    // Another opening of the store (or its closing): the marks start over.
    void startChangesLocked();

    // One per store file in the process, held while a connection to it opens or closes (this
    // store's, the sync's, a checkpoint's): the last connection to close removes the log and its
    // index, and a connection opening meanwhile (a store left to a worker thread closing while
    // the next sign-in opens the same file) then reads the store as damaged. Taken before
    // m_mutex; set by open().
    std::shared_ptr<QMutex> m_lifeMutex;
    mutable QMutex m_mutex;
    sqlite3 *m_db = nullptr;
    QString m_account;
    QString m_path;
    QHash<QByteArray, sqlite3_stmt *> m_statements;
    std::atomic<int> m_unreadRecounts{0};
    bool m_damaged = false;            // a statement met damage; see recoverFromDamage()
    std::atomic<int> m_generation{0};
    bool m_inBatch = false;
    std::atomic<bool> m_folderDurable{false};  // the log's entry in its folder has been synced
    QList<Message> m_batch;            // the messages inserted in the batch under way
    QList<MessageKey> m_batchOwed;     // and the acknowledgements owed for those that came
    qint64 m_lastOwed = 0;             // the order of the key owed last (`unacked`)
    quint64 m_changeStore = 0;         // this opening of the store, unique in the process
    quint64 m_changeCount = 0;         // changes marked in it
    quint64 m_allChangedAt = 0;        // the change that marked every conversation
    QHash<ConversationKey, quint64> m_changedAt;  // each conversation's latest change
    std::function<void()> m_changeListener;
};

}  // namespace im
