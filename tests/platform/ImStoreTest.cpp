#include "platform/im/ImStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>
#include <QVariantList>
#include <functional>
#include <random>

using namespace im;

namespace {

Message message(const QString &id, const QString &from, const QString &chatter, qint64 ts,
                bool isRead)
{
    Message m;
    m.messageId = id;
    m.from = from;
    m.to = from == "me" ? chatter : "me";
    m.conversationChatter = chatter;
    m.timestamp = ts;
    m.isRead = isRead;
    m.deliveryState = MessageDeliveryState::Delivered;
    m.messageBodies = {MessageBody::makeText(id)};
    return m;
}

// Runs `sql` on the (closed) store file at `path`, as another build left it; answers SQLite's
// message when it fails.
QString changeFile(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QString error;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return error;
}

// Every key the store owes an acknowledgement, in the order owed.
QList<MessageKey> owedKeys(ImStore &store)
{
    QList<MessageKey> keys;
    for (const OwedKey &owed : store.durableUnacknowledged({}, 1000).value_or(QList<OwedKey>()))
        keys.append(owed.key);
    return keys;
}

QStringList ids(const QList<MessagePtr> &list)
{
    QStringList out;
    for (const MessagePtr &m : list)
        out << m->messageId;
    return out;
}

// "a", then "b", "c" and "d" of one time, then "e" with "li"; one with "wang" of that time.
void storeThreeOfOneTime(ImStore &store)
{
    const QList<std::pair<const char *, qint64>> stored = {
        {"a", 1000}, {"b", 2000}, {"c", 2000}, {"d", 2000}, {"e", 3000}};
    for (const auto &[id, ts] : stored)
        ASSERT_TRUE(store.insertMessage(message(id, "li", "li", ts, true)));
    ASSERT_TRUE(store.insertMessage(message("other", "wang", "wang", 2000, true)));
}

}  // namespace

TEST(ImStoreTest, PagesConversationsNewestFirstAndKeepsBodiesAndExtensions)
{
    ImStore store;
    const QString path = kwtest::testRoot() + "/im.sqlite";
    ASSERT_TRUE(store.open(path, "me"));
    EXPECT_FALSE(QFileInfo(path).permissions() & QFile::ReadOther);
    const ConversationKey li{"li", ConversationType::Chat};
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(store.insertMessage(message(QString("m%1").arg(i), i % 2 ? "me" : "li", "li",
                                                1000 + i * 1000, i % 2 == 1)));
    EXPECT_FALSE(store.insertMessage(message("m3", "li", "li", 1, false))) << "ids are unique";
    store.insertMessage(message("other", "wang", "wang", 5000, false));

    const QList<MessagePtr> newest = store.loadMessages(li, 20, 1'000'000);
    ASSERT_EQ(newest.size(), 20);
    EXPECT_EQ(newest.first()->messageId, "m5");
    EXPECT_EQ(newest.last()->messageId, "m24");
    const QList<MessagePtr> older = store.loadMessages(li, 20, newest.first()->timestamp);
    EXPECT_EQ(ids(older), (QStringList{"m0", "m1", "m2", "m3", "m4"}));
    EXPECT_TRUE(store.loadMessages(li, 20, older.first()->timestamp).isEmpty());

    EXPECT_EQ(store.latestMessage(li)->messageId, "m24");
    EXPECT_EQ(store.latestMessageFrom(li, "li")->messageId, "m24");
    EXPECT_EQ(store.latestMessageFrom(li, "me")->messageId, "m23");
    EXPECT_EQ(store.unreadCount(li), 13);
    EXPECT_TRUE(store.markRead("m0"));
    EXPECT_FALSE(store.markRead("m0"));
    EXPECT_EQ(store.unreadCount(li), 12);
    EXPECT_EQ(store.markAllRead(li), 12);
    EXPECT_EQ(store.unreadCount(li), 0);
    EXPECT_EQ(store.unreadCount({"wang", ConversationType::Chat}), 1);

    // Extension: absent, empty and full survive the round trip distinctly.
    Message none = message("x-none", "li", "li", 90'000, false);
    Message empty = message("x-empty", "li", "li", 91'000, false);
    empty.ext = QVariantMap{};
    Message full = message("x-full", "li", "li", 92'000, false);
    full.ext = QVariantMap{{"isPlayed", true},
                           {"n", 2},
                           {"tag_gender", QVariant::fromValue(nullptr)},
                           {"list", QVariantList{"x", 1.5}},
                           {"nested", QVariantMap{{"a", "b"}}}};
    full.messageBodies = {MessageBody::makeLocation(1.5, 2.5, "addr")};
    for (const Message &m : {none, empty, full})
        store.insertMessage(m);
    EXPECT_FALSE(store.messageById("x-none")->ext.has_value());
    ASSERT_TRUE(store.messageById("x-empty")->ext.has_value());
    EXPECT_TRUE(store.messageById("x-empty")->ext->isEmpty());
    const MessagePtr f = store.messageById("x-full");
    EXPECT_EQ(f->ext->value("isPlayed").toBool(), true);
    EXPECT_EQ(f->ext->value("nested").toMap().value("a").toString(), "b");
    EXPECT_EQ(f->ext->value("list").toList(), (QVariantList{"x", 1.5}));
    ASSERT_TRUE(f->ext->contains("tag_gender"));
    EXPECT_TRUE(f->ext->value("tag_gender").isNull()) << "a null stays a null, not a missing key";
    EXPECT_EQ(f->ext->value("n").toInt(), 2);
    EXPECT_DOUBLE_EQ(f->firstBody()->latitude, 1.5);
    EXPECT_TRUE(store.updateExt("x-full", std::nullopt));
    EXPECT_FALSE(store.messageById("x-full")->ext.has_value());

    // Conversations and their removal.
    EXPECT_EQ(store.conversations().size(), 2);
    store.setConversationExt(li, {{"groupSubject", "s"}});
    EXPECT_EQ(store.conversationExt(li)->value("groupSubject").toString(), "s");
    EXPECT_FALSE(store.conversationExt({"wang", ConversationType::Chat}).has_value());
    EXPECT_TRUE(store.removeMessage("m24"));
    EXPECT_EQ(store.latestMessage(li)->messageId, "x-full");
    store.removeConversation(li, true);
    EXPECT_FALSE(store.hasConversation(li));
    EXPECT_TRUE(store.loadAllMessages(li).isEmpty());
    EXPECT_EQ(store.loadAllMessages({"wang", ConversationType::Chat}).size(), 1);
}

// The page above the first message held: what was stored before it, those of its own time
// stored earlier included, oldest first.
TEST(ImStoreTest, MessagesBeforeOneGoByTimeAndStoreOrder)
{
    ImStore store;
    ASSERT_TRUE(store.open(kwtest::testRoot() + "/im.sqlite", "me"));
    const ConversationKey li{"li", ConversationType::Chat};
    storeThreeOfOneTime(store);
    const struct {
        const char *what;
        qint64 ts;
        QString id;
        int count;
        QStringList expected;
    } cases[] = {
        {"before the last", 3000, "e", 10, {"a", "b", "c", "d"}},
        {"of the same time, stored earlier", 2000, "d", 10, {"a", "b", "c"}},
        {"a page of one", 2000, "c", 1, {"b"}},
        {"the first", 1000, "a", 10, {}},
        {"a message removed since: every one of its time", 2000, "gone", 10,
         {"a", "b", "c", "d"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids(store.loadMessagesBefore(li, c.count, c.ts, c.id)), c.expected);
    }
}

// The way back down a history paged through: what was stored after a message, those of its own
// time stored later included, oldest first; the messages an earlier run left on their way.
TEST(ImStoreTest, MessagesAfterOneAndMessagesAwaitingAnAnswer)
{
    ImStore store;
    ASSERT_TRUE(store.open(kwtest::testRoot() + "/im.sqlite", "me"));
    const ConversationKey li{"li", ConversationType::Chat};
    storeThreeOfOneTime(store);
    const struct {
        const char *what;
        qint64 ts;
        QString id;
        int count;
        QStringList expected;
    } cases[] = {
        {"after the first", 1000, "a", 10, {"b", "c", "d", "e"}},
        {"of the same time, stored later", 2000, "b", 10, {"c", "d", "e"}},
        {"a page of one", 2000, "c", 1, {"d"}},
        {"the last", 3000, "e", 10, {}},
        {"a message removed since: every one of its time", 2000, "gone", 10, {"b", "c", "d", "e"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids(store.loadMessagesAfter(li, c.count, c.ts, c.id)), c.expected);
    }

    Message mine = message("mine", "me", "li", 4000, true);
    mine.deliveryState = MessageDeliveryState::Delivering;
    store.insertMessage(mine);
    Message theirs = message("theirs", "li", "li", 4001, true);
    theirs.deliveryState = MessageDeliveryState::Delivering;
    store.insertMessage(theirs);
    EXPECT_EQ(ids(store.messagesAwaitingAnswer("me")), QStringList{"mine"});
    mine.deliveryState = MessageDeliveryState::Delivered;
    store.updateMessage(mine);
    EXPECT_TRUE(store.messagesAwaitingAnswer("me").isEmpty());
}

TEST(ImStoreTest, UnreadTotalIsTheSumOverTheListedConversations)
{
    ImStore store;
    ASSERT_TRUE(store.open(kwtest::testRoot() + "/total.sqlite", "me"));
    EXPECT_EQ(store.totalUnreadCount(), 0);
    const QStringList chatters = {"li", "wang", "zhao", "qian"};
    int ts = 0;
    for (int c = 0; c < chatters.size(); ++c)
        for (int i = 0; i < 5; ++i)
            store.insertMessage(message(QString("%1-%2").arg(chatters[c]).arg(i), chatters[c],
                                        chatters[c], ++ts, i > c));
    // A group conversation with the same chatter is a conversation of its own.
    Message group = message("g-1", "li", "li", ++ts, false);
    group.messageType = ConversationType::GroupChat;
    store.insertMessage(group);

    const auto sum = [&] {
        int total = 0;
        for (const ConversationKey &key : store.conversations())
            total += store.unreadCount(key);
        return total;
    };
    EXPECT_EQ(store.totalUnreadCount(), 1 + 2 + 3 + 4 + 1);
    EXPECT_EQ(store.totalUnreadCount(), sum());

    store.markAllRead({"wang", ConversationType::Chat});
    store.markRead("li-0");
    EXPECT_EQ(store.totalUnreadCount(), sum());
    EXPECT_EQ(store.totalUnreadCount(), 0 + 0 + 3 + 4 + 1);
    // A conversation removed while its messages stay no longer counts.
    store.removeConversation({"zhao", ConversationType::Chat}, false);
    EXPECT_EQ(store.totalUnreadCount(), sum());
    EXPECT_EQ(store.totalUnreadCount(), 0 + 0 + 4 + 1);
    // ...also after the store is opened again; removing what is not listed changes nothing.
    store.close();
    ASSERT_TRUE(store.open(kwtest::testRoot() + "/total.sqlite", "me"));
    store.removeConversation({"nobody", ConversationType::Chat}, false);
    EXPECT_EQ(store.totalUnreadCount(), 0 + 0 + 4 + 1);

    // The total is remembered between badge refreshes: every change after it is seen.
    store.insertMessage(message("qian-new", "qian", "qian", ++ts, false));
    EXPECT_EQ(store.totalUnreadCount(), 0 + 0 + 5 + 1);
    store.removeMessage("qian-new");
    EXPECT_EQ(store.totalUnreadCount(), 0 + 0 + 4 + 1);
    store.ensureConversation({"zhao", ConversationType::Chat});  // its kept messages count again
    EXPECT_EQ(store.totalUnreadCount(), sum());
    EXPECT_EQ(store.totalUnreadCount(), 0 + 0 + 3 + 4 + 1);
    store.removeAllMessages({"qian", ConversationType::Chat});
    EXPECT_EQ(store.totalUnreadCount(), 0 + 0 + 3 + 0 + 1);
    store.close();
    ASSERT_TRUE(store.open(kwtest::testRoot() + "/other.sqlite", "me"));
    EXPECT_EQ(store.totalUnreadCount(), 0) << "another store's total is not carried over";
}

// The total is kept as messages come, are read and go and as conversations are listed and
// removed: after every change of a long mix it is what a fresh count finds, without the store
// counting its messages again; so it is after the store is opened again, and in a store that
// an earlier build left without the kept total (counted once then).
TEST(ImStoreTest, TheUnreadTotalIsKeptRightWithoutCountingAgain)
{
    ImStore store;
    const QString path = kwtest::testRoot() + "/kept-total.sqlite";
    ASSERT_TRUE(store.open(path, "me"));
    const auto fresh = [&] {
        int total = 0;
        for (const ConversationKey &key : store.conversations())
            total += store.unreadCount(key);
        return total;
    };
    const int counted = store.unreadRecounts();
    const QStringList chatters = {"li", "wang", "zhao", "qian", "sun"};
    QStringList stored;
    std::minstd_rand random(81);
    const auto any = [&](qsizetype n) { return qsizetype(random() % quint32(n)); };
    const auto someKey = [&] {
        return ConversationKey{chatters[any(chatters.size())],
                               any(5) ? ConversationType::Chat : ConversationType::GroupChat};
    };
    const auto someId = [&] {
        return stored.isEmpty() ? QString("none") : stored[any(stored.size())];
    };
    const auto arrive = [&](const ConversationKey &key, bool read) {
        Message m = message(QString("m%1").arg(stored.size()), read ? "me" : key.chatter,
                            key.chatter, stored.size(), read);
        m.messageType = key.type;
        if (store.insertMessage(m))
            stored << m.messageId;
    };
    const QList<std::pair<const char *, std::function<void()>>> changes = {
        {"an unread message", [&] { arrive(someKey(), false); }},
        {"a message of mine", [&] { arrive(someKey(), true); }},
        {"one that came, under an id another sender took",
         [&] {
             Message m = message(someId(), "sun", "sun", 1, false);
             if (store.insertIncoming(m) == ImStore::Filed::Stored)
                 stored << m.messageId;
         }},
        {"a batch",
         [&] {
             store.beginBatch();
             for (int i = 0; i < 3; ++i)
                 arrive(someKey(), i % 2);
             store.endBatch();
         }},
        {"one read", [&] { store.markRead(someId()); }},
        {"a conversation read", [&] { store.markAllRead(someKey()); }},
        {"one unread again",
         [&] {
             if (const MessagePtr m = store.messageById(someId())) {
                 m->isRead = false;
                 store.updateMessage(*m);
             }
         }},
        {"one removed", [&] { store.removeMessage(someId()); }},
        {"a conversation's messages removed", [&] { store.removeAllMessages(someKey()); }},
        {"a conversation removed, its messages kept",
         [&] { store.removeConversation(someKey(), false); }},
        {"a conversation removed with its messages",
         [&] { store.removeConversation(someKey(), true); }},
        {"a conversation listed again", [&] { store.ensureConversation(someKey()); }},
        {"a conversation's dictionary set",
         [&] {
             store.setConversationExt(someKey(), {{"k", int(random() % 9)}});
         }},
    };
    for (int step = 0; step < 400; ++step) {
        // Arrivals most of the time, so that there is something to read and remove.
        const auto &[what, change] = changes[step % 3 ? any(2) : any(changes.size())];
        change();
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << what);
        ASSERT_EQ(store.totalUnreadCount(), fresh());
    }
    EXPECT_GT(store.totalUnreadCount(), 0);
    EXPECT_EQ(store.unreadRecounts(), counted) << "the messages were counted again";

    store.close();
    ASSERT_TRUE(store.open(path, "me"));
    EXPECT_EQ(store.totalUnreadCount(), fresh());
    EXPECT_EQ(store.unreadRecounts(), counted) << "a store opened again is not counted again";

    // What an earlier build left: no kept total, and messages it marked unread since.
    store.close();
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT type, name FROM sqlite_master WHERE name LIKE "
                                     "'unread%' AND type IN ('trigger', 'table')",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        QList<QByteArray> drops;
        while (sqlite3_step(st) == SQLITE_ROW)
            drops << QByteArray("DROP ") +
                         reinterpret_cast<const char *>(sqlite3_column_text(st, 0)) + ' ' +
                         reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
        EXPECT_FALSE(drops.isEmpty());
        for (const QByteArray &drop : drops)
            ASSERT_EQ(sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << drop.constData();
        ASSERT_EQ(sqlite3_exec(db, "UPDATE messages SET is_read=0 WHERE seq % 4 = 0", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(store.open(path, "me"));
    EXPECT_EQ(store.totalUnreadCount(), fresh());
    EXPECT_EQ(store.unreadRecounts(), counted + 1);
    arrive({"li", ConversationType::Chat}, false);
    store.removeConversation({"wang", ConversationType::Chat}, false);
    EXPECT_EQ(store.totalUnreadCount(), fresh());
}

TEST(ImStoreTest, AClosedStoreAnswersNothing)
{
    ImStore store;
    EXPECT_FALSE(store.insertMessage(message("a", "li", "li", 1, false)));
    EXPECT_TRUE(store.loadMessages({"li", ConversationType::Chat}, 20, 100).isEmpty());
    EXPECT_FALSE(store.latestMessage({"li", ConversationType::Chat}));
    EXPECT_EQ(store.unreadCount({"li", ConversationType::Chat}), 0);
    EXPECT_EQ(store.totalUnreadCount(), 0);
}

// A database another program made, with tables by our tables' names, is kept aside exactly as
// it was found (header, journal mode, tables and rows), and a fresh store takes its place.
TEST(ImStoreTest, ADatabaseOfAnotherProgramIsKeptAsideUntouched)
{
    struct Other {
        const char *name;
        const char *sql;
    };
    const Other others[] = {
        {"messages of other columns",
         "CREATE TABLE messages (id INTEGER PRIMARY KEY, body TEXT);"
         "INSERT INTO messages (body) VALUES ('not ours');"},
        {"a key-value table of other columns",
         "CREATE TABLE kv (k TEXT, v TEXT); INSERT INTO kv VALUES ('a', 'b');"},
        {"conversations of other columns, in a journal of its own",
         "PRAGMA journal_mode=TRUNCATE; CREATE TABLE conversations (who TEXT);"
         "INSERT INTO conversations VALUES ('x');"},
    };
    int n = 0;
    for (const Other &other : others) {
        SCOPED_TRACE(other.name);
        const QString folder = kwtest::testRoot() + QStringLiteral("/other%1").arg(++n);
        QDir().mkpath(folder);
        const QString path = folder + "/messages.sqlite";
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, other.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        QFile found(path);
        ASSERT_TRUE(found.open(QIODevice::ReadOnly));
        const QByteArray bytes = found.readAll();
        found.close();

        kwtest::LogCapture log;
        ImStore store;
        ASSERT_TRUE(store.open(path, "t1"));
        const QStringList aside =
            QDir(folder).entryList({"messages.sqlite.unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
        QFile kept(folder + "/" + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes) << "kept byte for byte";
        EXPECT_EQ(log.lines().filter("kept aside: " + path + " ").size(), 1) << log.joined().toStdString();

        EXPECT_TRUE(store.insertMessage(message("m1", "s1", "s1", 1, false)));
        EXPECT_TRUE(store.messageById("m1"));
    }
}

namespace {

// Overwrites bytes 8–200 of every `stride`th page from page 2 of the checkpointed store at
// `path`, the header left sound. Answers the bytes left in the file.
QByteArray damageInside(const QString &path, int stride)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return {};
    QByteArray bytes = file.readAll();
    const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    for (qsizetype page = 2; page * pageSize <= bytes.size(); page += stride)
        for (qsizetype at = (page - 1) * pageSize + 8; at <= (page - 1) * pageSize + 200; ++at)
            bytes[at] = char(0xA5 ^ at);
    file.seek(0);
    file.write(bytes);
    return bytes;
}

QStringList keptAside(const QString &path)
{
    const QFileInfo info(path);
    return QDir(info.path()).entryList({info.fileName() + ".unreadable-*"}, QDir::Files);
}

// A store of `n` messages of some size, closed.
void fill(const QString &path, int n)
{
    ImStore store;
    ASSERT_TRUE(store.open(path, "me"));
    store.beginBatch();
    for (int i = 0; i < n; ++i) {
        Message m = message(QString("old%1").arg(i), "li", i % 3 ? "li" : "wang", 1000 + i, false);
        m.messageBodies = {MessageBody::makeText(QString(300, QChar(u'字')))};
        ASSERT_TRUE(store.insertMessage(m));
    }
    store.endBatch();
}

}  // namespace

// Damage inside a store whose header is sound is found by the quick check at open: the store is
// kept aside as it was found, with one log line, and a fresh one takes its place.
TEST(ImStoreTest, DamageInsideASoundStoreIsFoundAtOpen)
{
    const QString path = kwtest::testRoot() + "/inside.sqlite";
    fill(path, 300);
    const QByteArray damaged = damageInside(path, 3);
    ASSERT_FALSE(damaged.isEmpty());

    kwtest::LogCapture log;
    ImStore store;
    ASSERT_TRUE(store.open(path, "me"));
    const QStringList aside = keptAside(path);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(kwtest::testRoot() + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged) << "kept as it was found";
    EXPECT_EQ(log.lines().filter("kept aside: " + path + " ").size(), 1) << log.joined().toStdString();
    EXPECT_FALSE(store.messageById("old1"));
    EXPECT_TRUE(store.insertMessage(message("new", "li", "li", 5000, false)));
    EXPECT_EQ(store.totalUnreadCount(), 1);
}

// Damage met by a statement while the store is in use (a store too large to check at open, or
// damaged after it) is handled as at open, at once; the message whose write met it is written to
// the fresh store, not dropped.
TEST(ImStoreTest, DamageMetInUseKeepsTheStoreAsideAndTheMessageThatMetIt)
{
    enum Meets { Insert, Batch, Update, Read };
    const struct {
        const char *what;
        Meets meets;
    } cases[] = {{"an incoming message", Insert},
                 {"offline messages in one batch", Batch},
                 {"a sent message's new state", Update},
                 {"a page read", Read}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = kwtest::testRoot() + QString("/inuse%1.sqlite").arg(++n);
        fill(path, 300);
        ImStore store;
        ASSERT_TRUE(store.open(path, "me"));
        ASSERT_TRUE(store.messageById("old7"));
        ASSERT_TRUE(keptAside(path).isEmpty());
        // Damaged under the open store; another connection's write makes it read the file again.
        ASSERT_FALSE(damageInside(path, 1).isEmpty());
        {
            sqlite3 *other = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
            sqlite3_exec(other, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }

        kwtest::LogCapture log;
        QStringList expected;
        switch (c.meets) {
        case Insert:
            EXPECT_TRUE(store.insertMessage(message("in", "li", "li", 9000, false)));
            expected = {"in"};
            break;
        case Batch:
            store.beginBatch();
            for (const char *id : {"off1", "off2", "off3"})
                EXPECT_TRUE(store.insertMessage(message(id, "li", "li", 9000, false)));
            store.endBatch();
            expected = {"off1", "off2", "off3"};
            break;
        case Update: {
            Message sent = message("old4", "me", "li", 1004, true);
            sent.deliveryState = MessageDeliveryState::Failure;
            EXPECT_TRUE(store.updateMessage(sent));
            expected = {"old4"};
            break;
        }
        case Read:
            EXPECT_TRUE(store.loadMessages({"li", ConversationType::Chat}, 20, 1'000'000).isEmpty());
            EXPECT_TRUE(store.insertMessage(message("after", "li", "li", 9000, false)));
            expected = {"after"};
            break;
        }
        EXPECT_EQ(keptAside(path).size(), 1) << QDir(kwtest::testRoot()).entryList().join(", ").toStdString();
        EXPECT_EQ(log.lines().filter("kept aside: " + path + " ").size(), 1) << log.joined().toStdString();
        // The fresh store holds what met the damage, and only that.
        EXPECT_FALSE(store.messageById("old7"));
        EXPECT_EQ(ids(store.loadAllMessages({"li", ConversationType::Chat})), expected);
        EXPECT_EQ(store.conversations().size(), 1);
        // It goes on working, and is there at the next open.
        EXPECT_TRUE(store.insertMessage(message("later", "li", "li", 9500, false)));
        store.close();
        ASSERT_TRUE(store.open(path, "me"));
        EXPECT_TRUE(store.messageById("later"));
        EXPECT_EQ(keptAside(path).size(), 1);
    }
}

// A store made before two senders' messages of one id were told apart opens with every message
// it held. A message that comes again from its sender is held already; another sender's message
// of that id is stored under an id of its own and found by its sender and id, after a reopen too.
TEST(ImStoreTest, AnEarlierStoreKeepsItsMessagesAndTakesAnotherSendersMessageOfTheSameId)
{
    const QString path = kwtest::testRoot() + "/earlier.sqlite";
    {
        ImStore store;
        ASSERT_TRUE(store.open(path, "me"));
        ASSERT_TRUE(store.insertMessage(message("m1", "s1", "s1", 1000, false)));
        ASSERT_TRUE(store.insertMessage(message("m2", "me", "s1", 2000, true)));
    }
    // As the store was before: its messages without the column of the senders' ids (nor what
    // later builds keep of the acknowledgements owed).
    ASSERT_EQ(changeFile(path,
                         "DROP TRIGGER unacked_message_removed; DROP TABLE unacked; "
                         "DROP INDEX messages_by_wire_id; "
                         "ALTER TABLE messages DROP COLUMN wire_id"),
              QString());

    ImStore store;
    ASSERT_TRUE(store.open(path, "me"));
    EXPECT_EQ(ids(store.loadAllMessages({"s1", ConversationType::Chat})), (QStringList{"m1", "m2"}));
    EXPECT_TRUE(keptAside(path).isEmpty());

    Message again = message("m1", "s1", "s1", 1000, false);
    EXPECT_EQ(store.insertIncoming(again), ImStore::Filed::Held);
    EXPECT_EQ(again.messageId, "m1");
    QString s2Id;
    for (const char *id : {"m1", "m2"}) {
        SCOPED_TRACE(id);
        Message other = message(id, "s2", "s2", 3000, false);
        ASSERT_EQ(store.insertIncoming(other), ImStore::Filed::Stored);
        EXPECT_NE(other.messageId, id);
        EXPECT_EQ(other.idOnWire(), id);
        Message otherAgain = message(id, "s2", "s2", 3000, false);
        EXPECT_EQ(store.insertIncoming(otherAgain), ImStore::Filed::Held);
        EXPECT_EQ(otherAgain.messageId, other.messageId);
        if (s2Id.isEmpty())
            s2Id = other.messageId;
    }
    store.close();
    ASSERT_TRUE(store.open(path, "me"));
    EXPECT_EQ(ids(store.loadAllMessages({"s1", ConversationType::Chat})), (QStringList{"m1", "m2"}));
    ASSERT_TRUE(store.messageFromSender("s2", "m1"));
    EXPECT_EQ(store.messageFromSender("s2", "m1")->messageId, s2Id);
    EXPECT_EQ(store.messageFromSender("s2", "m1")->firstBody()->text, "m1");
    EXPECT_EQ(store.messageFromSender("s1", "m1")->messageId, "m1");
    EXPECT_FALSE(store.messageFromSender("s2", s2Id)) << "the id of its own is no sender's";
    EXPECT_EQ(store.loadAllMessages({"s2", ConversationType::Chat}).size(), 2);

    // Removed before the relay confirmed that it forgot it, a message stays removed when it is
    // offered again; once confirmed, its key is kept no longer.
    ASSERT_TRUE(store.removeMessage(s2Id));
    Message offeredAgain = message("m1", "s2", "s2", 3000, false);
    EXPECT_EQ(store.insertIncoming(offeredAgain), ImStore::Filed::Removed);
    const QList<MessageKey> owed{{"s1", "m1"}, {"s2", "m1"}, {"s2", "m2"}};
    EXPECT_EQ(owedKeys(store), owed)
        << "the two messages of s2, and the one of s1 its earlier build held, offered again";
    store.acknowledged(owed);
    EXPECT_EQ(owedKeys(store), QList<MessageKey>());
}

// The keys owed an acknowledgement are read a page at a time, in the order they came to be owed,
// each page from the last key of the one before: a key owed later comes after those read before,
// and one owed still keeps its place when its message is offered again. Only what is committed
// is read: a batch under way (which may yet be rolled back) is not seen, so nothing of it is
// acknowledged before it is in the store. A store of an earlier build, which kept its keys
// without their order, has those read first.
TEST(ImStoreTest, OwedKeysAreReadInPagesInTheOrderOwedAndOnlyAsCommitted)
{
    const QString path = kwtest::testRoot() + "/owed.sqlite";
    {
        ImStore earlier;
        ASSERT_TRUE(earlier.open(path, "me"));
        for (const char *from : {"s2", "s1"}) {
            Message m = message(from == QLatin1String("s1") ? "a" : "b", from, from, 1000, false);
            ASSERT_EQ(earlier.insertIncoming(m), ImStore::Filed::Stored);
        }
        earlier.close();
        ASSERT_EQ(
            changeFile(path, "DROP INDEX unacked_in_order; ALTER TABLE unacked DROP COLUMN seq"),
            QString());
    }
    ImStore store;
    ASSERT_TRUE(store.open(path, "me"));
    for (const char *id : {"c", "b"}) {
        Message m = message(id, "s1", "s1", 2000, false);
        ASSERT_EQ(store.insertIncoming(m), ImStore::Filed::Stored);
    }
    // Offered again: one still owed keeps its place, one whose key went is owed anew, last.
    store.acknowledged({{"s1", "a"}});
    for (const char *from : {"s1", "s2"}) {
        Message again = message(from == QLatin1String("s1") ? "a" : "b", from, from, 1000, false);
        ASSERT_EQ(store.insertIncoming(again), ImStore::Filed::Held);
    }

    const QList<MessageKey> inOrder{{"s2", "b"}, {"s1", "c"}, {"s1", "b"}, {"s1", "a"}};
    QList<MessageKey> paged;
    std::optional<OwedKey> after;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const auto keys = store.durableUnacknowledged(after, 3);
        ASSERT_TRUE(keys);
        EXPECT_EQ(keys->size(), page == 0 ? 3 : page == 1 ? 1 : 0);
        for (const OwedKey &owed : *keys)
            paged.append(owed.key);
        if (!keys->isEmpty())
            after = keys->last();
    }
    EXPECT_EQ(paged, inOrder);

    store.beginBatch();
    Message inBatch = message("a", "s3", "s3", 3000, false);
    ASSERT_EQ(store.insertIncoming(inBatch), ImStore::Filed::Stored);
    EXPECT_EQ(store.durableUnacknowledged(after, 10), QList<OwedKey>()) << "not committed yet";
    ASSERT_TRUE(store.endBatch());
    const auto committed = store.durableUnacknowledged(after, 10);
    ASSERT_TRUE(committed && committed->size() == 1);
    EXPECT_EQ(committed->first().key, (MessageKey{"s3", "a"}));
    store.close();
    EXPECT_FALSE(store.durableUnacknowledged({}, 10)) << "a closed store answers nothing";
}

// A store an earlier build left with a long log (its checkpoints took nothing in, and it was
// ended without closing) opens with every message: the log is taken into the store file and
// cut back, and the store goes on from there.
TEST(ImStoreTest, AStoreLeftWithALongLogOpensWithEveryMessageAndTakesTheLogIn)
{
    const QString path = kwtest::testRoot() + "/long-log.sqlite";
    const QString left = kwtest::testRoot() + "/left/messages.sqlite";
    constexpr int kMessages = 600;
    {
        ImStore store;
        ASSERT_TRUE(store.open(path, "me"));
        // A reader that stays keeps every checkpoint from reaching the log's end, so the log only
        // grows, as it did in such a build.
        sqlite3 *reader = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &reader), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM messages", nullptr, nullptr, nullptr),
            SQLITE_OK);
        for (int i = 0; i < kMessages; ++i)
            ASSERT_TRUE(store.insertMessage(
                message(QString("m%1").arg(i), "li", "li", 1000 + i, i % 2 == 0)));
        ASSERT_GT(QFileInfo(path + "-wal").size(), 12 * 1024 * 1024);
        // Its files as the end of the process leaves them.
        QDir().mkpath(QFileInfo(left).absolutePath());
        for (const char *suffix : {"", "-wal"})
            ASSERT_TRUE(QFile::copy(path + suffix, left + suffix));
        sqlite3_close(reader);
    }

    ImStore store;
    ASSERT_TRUE(store.open(left, "me"));
    EXPECT_LE(QFileInfo(left + "-wal").size(), 0) << "the log is cut back: the file holds all";
    const ConversationKey li{"li", ConversationType::Chat};
    EXPECT_EQ(store.loadAllMessages(li).size(), kMessages);
    EXPECT_EQ(store.unreadCount(li), kMessages / 2);
    ASSERT_TRUE(store.insertMessage(message("after", "li", "li", 1'000'000, false)));
    store.close();
    ASSERT_TRUE(store.open(left, "me"));
    EXPECT_EQ(store.loadAllMessages(li).size(), kMessages + 1);
    EXPECT_TRUE(keptAside(left).isEmpty());
}

// A store whose last messages are still in its log (the client ended before the log was taken
// in) and whose log's header is damaged, zeroed or the whole log overwritten, keeps the log
// aside with a copy of the store file it belongs to (the two open together), says so in one log
// line, and goes on with every message of the store file; nothing written afterwards touches what
// was kept. A log cut short at its end is SQLite's own torn write: nothing is kept aside, and
// every message before the cut is there.
TEST(ImStoreTest, ALogWhoseHeaderIsDamagedIsKeptAsideWithItsStoreAndTheFileLosesNothing)
{
    enum Damage { ZeroedHeader, Overwritten, CutShort };
    const struct {
        const char *what;
        Damage damage;
    } cases[] = {
        {"the header zeroed", ZeroedHeader},
        {"the whole log overwritten", Overwritten},
        {"the log cut short at its end", CutShort},
    };
    const ConversationKey li{"li", ConversationType::Chat};
    const auto idsIn = [&](ImStore &store) {
        QStringList found = ids(store.loadAllMessages(li));
        found.sort();
        return found;
    };
    const auto named = [](const char *prefix, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QString("%1%2").arg(QLatin1String(prefix)).arg(i, 2, 10, QChar('0'));
        return out;
    };
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = kwtest::testRoot() + QString("/written%1/messages.sqlite").arg(n);
        const QString left = kwtest::testRoot() + QString("/left%1/messages.sqlite").arg(n++);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QDir().mkpath(QFileInfo(left).absolutePath());
        {
            ImStore store;
            ASSERT_TRUE(store.open(path, "me"));
            for (const QString &id : named("file", 10))
                ASSERT_TRUE(store.insertMessage(message(id, "li", "li", 1000, true)));
        }  // closed: the log is taken into the file
        {
            ImStore store;
            ASSERT_TRUE(store.open(path, "me"));
            for (const QString &id : named("log", 20))
                ASSERT_TRUE(store.insertMessage(message(id, "li", "li", 2000, true)));
            // Its files as the end of the process leaves them.
            for (const char *suffix : {"", "-wal"})
                ASSERT_TRUE(QFile::copy(path + suffix, left + suffix));
        }
        QFile log(left + "-wal");
        ASSERT_TRUE(log.open(QIODevice::ReadWrite));
        ASSERT_GT(log.size(), 4096);
        if (c.damage == ZeroedHeader) {
            log.write(QByteArray(32, '\0'));
        } else if (c.damage == Overwritten) {
            std::mt19937 noise(7);
            QByteArray garbage(log.size(), Qt::Uninitialized);
            for (char &b : garbage)
                b = char(noise());
            log.write(garbage);
        } else {
            log.resize(log.size() - 100);
        }
        log.close();
        const QByteArray storeFound = bytesOf(left);
        const QByteArray logFound = bytesOf(left + "-wal");

        kwtest::LogCapture lines;
        ImStore store;
        ASSERT_TRUE(store.open(left, "me"));
        if (c.damage == CutShort) {
            EXPECT_TRUE(keptAside(left).isEmpty());
            EXPECT_EQ(idsIn(store), named("file", 10) + named("log", 19)) << "all but the torn one";
            continue;
        }
        EXPECT_EQ(idsIn(store), named("file", 10)) << "every message of the store file";
        const QStringList aside = keptAside(left);
        ASSERT_EQ(aside.size(), 2) << aside.join(", ").toStdString();
        const QString keptStore =
            QFileInfo(left).path() + "/" + aside.filter(QRegularExpression("\\d$")).value(0);
        EXPECT_EQ(bytesOf(keptStore), storeFound) << "the store file kept as it was found";
        EXPECT_EQ(bytesOf(keptStore + "-wal"), logFound) << "the log beside it, as it was found";
        EXPECT_EQ(lines.lines().filter("its log's").size(), 1) << lines.joined().toStdString();

        // Messages written afterwards go to a new log; what was kept aside stays as it was.
        for (const QString &id : named("after", 3))
            ASSERT_TRUE(store.insertMessage(message(id, "li", "li", 3000, true)));
        store.close();
        ASSERT_TRUE(store.open(left, "me"));
        EXPECT_EQ(idsIn(store), named("after", 3) + named("file", 10));
        EXPECT_EQ(bytesOf(keptStore + "-wal"), logFound);
        EXPECT_EQ(bytesOf(keptStore), storeFound);
        EXPECT_EQ(keptAside(left).size(), 2) << "nothing more kept aside";
    }
}
