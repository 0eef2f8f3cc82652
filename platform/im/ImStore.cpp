#include "platform/im/ImStore.h"

#include "platform/core/FileAside.h"
#include "platform/core/Logging.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QStringList>
#include <QThreadPool>
#include <QtEndian>
#include <QUrl>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace im {

namespace {

// Every column of a message row, in the order readRow() reads them.
#define SELECT_MESSAGES                                                                            \
    "SELECT msg_id, chatter, conv_type, sender, receiver, group_sender, ts, is_read, is_acked, "   \
    "delivery, encrypted, bodies, ext, wire_id FROM messages "

// A log that grew past about 1,000 pages of 4 KB (commits faster than its checkpoints) is cut
// back to that length when it starts over, so the file beside the store stays about that long.
//
// `unacked` holds the messages that came from their senders and that the relay has not yet
// confirmed it forgot: until it has, it may offer them again (at the next sign-in, after a
// sign-out, a dropped connection or an ended process cut their acknowledgement off). A message
// removed meanwhile stays there, marked removed, so that what the relay offers again is taken
// without being stored anew; the row goes once the relay confirms the acknowledgement. `seq`
// numbers the rows in the order they came to be owed, so that a connection goes through them
// once, from the first, and meets every one owed later after them.
const char *kSchema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=NORMAL;
PRAGMA journal_size_limit=4194304;
CREATE TABLE IF NOT EXISTS messages (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    msg_id TEXT NOT NULL UNIQUE,
    chatter TEXT NOT NULL,
    conv_type INTEGER NOT NULL,
    sender TEXT NOT NULL,
    receiver TEXT NOT NULL,
    group_sender TEXT NOT NULL DEFAULT '',
    ts INTEGER NOT NULL,
    is_read INTEGER NOT NULL,
    is_acked INTEGER NOT NULL,
    delivery INTEGER NOT NULL,
    encrypted INTEGER NOT NULL DEFAULT 0,
    bodies BLOB NOT NULL,
    ext BLOB,
    wire_id TEXT
);
CREATE INDEX IF NOT EXISTS messages_by_time ON messages (chatter, conv_type, ts, seq);
CREATE INDEX IF NOT EXISTS messages_unread ON messages (chatter, conv_type, is_read);
CREATE INDEX IF NOT EXISTS messages_unread_only ON messages (chatter, conv_type) WHERE is_read=0;
CREATE INDEX IF NOT EXISTS messages_by_sender ON messages (chatter, conv_type, sender, ts, seq);
CREATE INDEX IF NOT EXISTS messages_by_receiver ON messages (chatter, conv_type, receiver);
CREATE INDEX IF NOT EXISTS messages_delivering ON messages (sender) WHERE delivery=1;
CREATE TABLE IF NOT EXISTS conversations (
    chatter TEXT NOT NULL,
    conv_type INTEGER NOT NULL,
    ext TEXT,
    PRIMARY KEY (chatter, conv_type)
);
CREATE TABLE IF NOT EXISTS kv (name TEXT PRIMARY KEY, value BLOB);
CREATE TABLE IF NOT EXISTS unacked (
    sender TEXT NOT NULL,
    wire_id TEXT NOT NULL,
    removed INTEGER NOT NULL DEFAULT 0,
    seq INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (sender, wire_id)
) WITHOUT ROWID;
)";

// Marks a message removed while it is owed an acknowledgement (see `unacked`); made once the
// messages have the column of the senders' ids (a store of an earlier build gets it first).
const char *kUnackedRemovedTrigger =
    "CREATE TRIGGER IF NOT EXISTS unacked_message_removed AFTER DELETE ON messages BEGIN "
    "UPDATE unacked SET removed=1 WHERE sender=OLD.sender AND "
    "wire_id=COALESCE(OLD.wire_id, OLD.msg_id); END";

// The id a message's sender gave it, where the store keeps the message under an id of its own:
// two senders may give their messages the same id, and the store holds each id once. A store
// made before the column was there (its messages have every column but that one) gets it,
// empty: its messages keep the ids they came with.
const char *kColumnsBeforeWireId =
    "SELECT seq, msg_id, chatter, conv_type, sender, receiver, group_sender, ts, is_read, "
    "is_acked, delivery, encrypted, bodies, ext FROM messages LIMIT 0";
const char *kHasWireId = "SELECT wire_id FROM messages LIMIT 0";
const char *kWireIdColumn = "ALTER TABLE messages ADD COLUMN wire_id TEXT";
const char *kWireIdIndex = "CREATE INDEX IF NOT EXISTS messages_by_wire_id ON messages "
                           "(wire_id, sender) WHERE wire_id IS NOT NULL";

// The order of the keys owed (see `unacked`). Those a store of an earlier build kept get 0: they
// come first, in the order of their keys.
const char *kColumnsBeforeOwedOrder = "SELECT sender, wire_id, removed FROM unacked LIMIT 0";
const char *kHasOwedOrder = "SELECT seq FROM unacked LIMIT 0";
const char *kOwedOrderColumn = "ALTER TABLE unacked ADD COLUMN seq INTEGER NOT NULL DEFAULT 0";
const char *kOwedOrderIndex =
    "CREATE INDEX IF NOT EXISTS unacked_in_order ON unacked (seq, sender, wire_id)";

// The unread total of the listed conversations, kept by the store file itself as rows change,
// so that the badge reads one row however long the history is: an unread message counts while
// its conversation is listed (one removed while its messages are kept no longer counts them;
// listed again, it does). Kept by triggers, the total is part of every write's transaction: a
// batch rolled back, a crash, or a sign-in on another build that writes to the file leave it
// right. A store made before the total was kept (or missing any part of it) has it counted
// once, when it is made; the table of removed conversations that the count once needed goes.
#define UNREAD_LISTED(row)                                       \
    "(" row ".is_read=0 AND " row                                \
    ".chatter<>'' AND EXISTS (SELECT 1 FROM conversations AS c " \
    "WHERE c.chatter=" row ".chatter AND c.conv_type=" row ".conv_type))"
#define UNREAD_OF_KEY(row)                                                                     \
    "(SELECT COUNT(*) FROM messages AS m WHERE m.chatter=" row ".chatter AND m.conv_type=" row \
    ".conv_type AND m.is_read=0)"
const char *kUnreadTallyParts =
    "SELECT COUNT(*) FROM sqlite_master WHERE (type='table' AND name='unread_total') OR "
    "(type='trigger' AND name IN ('unread_message_added', 'unread_message_removed', "
    "'unread_message_changed', 'unread_conversation_listed', 'unread_conversation_unlisted'))";
constexpr int kUnreadTallyPartCount = 6;
const char *kUnreadTallySchema =
    "BEGIN IMMEDIATE;"
    "DROP TRIGGER IF EXISTS unread_message_added;"
    "DROP TRIGGER IF EXISTS unread_message_removed;"
    "DROP TRIGGER IF EXISTS unread_message_changed;"
    "DROP TRIGGER IF EXISTS unread_conversation_listed;"
    "DROP TRIGGER IF EXISTS unread_conversation_unlisted;"
    "DROP TABLE IF EXISTS unread_total;"
    "DROP TABLE IF EXISTS removed_conversations;"
    "CREATE TABLE unread_total (id INTEGER PRIMARY KEY CHECK (id = 0), n INTEGER NOT NULL);"
    "INSERT INTO unread_total (id, n) SELECT 0, COUNT(*) FROM messages AS m "
    "WHERE " UNREAD_LISTED("m") ";"
    "CREATE TRIGGER unread_message_added AFTER INSERT ON messages WHEN " UNREAD_LISTED("NEW")
    " BEGIN UPDATE unread_total SET n=n+1; END;"
    "CREATE TRIGGER unread_message_removed AFTER DELETE ON messages WHEN " UNREAD_LISTED("OLD")
    " BEGIN UPDATE unread_total SET n=n-1; END;"
    "CREATE TRIGGER unread_message_changed AFTER UPDATE OF is_read, chatter, conv_type ON messages "
    "WHEN (OLD.is_read=0)<>(NEW.is_read=0) OR OLD.chatter<>NEW.chatter OR "
    "OLD.conv_type<>NEW.conv_type "
    "BEGIN UPDATE unread_total SET n=n+" UNREAD_LISTED("NEW") "-" UNREAD_LISTED("OLD") "; END;"
    "CREATE TRIGGER unread_conversation_listed AFTER INSERT ON conversations "
    "WHEN NEW.chatter<>'' BEGIN UPDATE unread_total SET n=n+" UNREAD_OF_KEY("NEW") "; END;"
    "CREATE TRIGGER unread_conversation_unlisted AFTER DELETE ON conversations "
    "WHEN OLD.chatter<>'' BEGIN UPDATE unread_total SET n=n-" UNREAD_OF_KEY("OLD") "; END;"
    "COMMIT;";
#undef UNREAD_LISTED
#undef UNREAD_OF_KEY

bool compiles(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    const int code = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_finalize(st);
    return code == SQLITE_OK;
}

// Tables of our names made by something else (CREATE TABLE IF NOT EXISTS leaves them as they
// are) would fail every statement later: every column a statement names must be there.
bool hasOurColumns(sqlite3 *db)
{
    static const char *const kProbes[] = {
        "SELECT seq, msg_id, chatter, conv_type, sender, receiver, group_sender, ts, is_read, "
        "is_acked, delivery, encrypted, bodies, ext, wire_id FROM messages LIMIT 0",
        "SELECT chatter, conv_type, ext FROM conversations LIMIT 0",
        "SELECT name, value FROM kv LIMIT 0",
        "SELECT sender, wire_id, removed, seq FROM unacked LIMIT 0",
    };
    for (const char *sql : kProbes) {
        if (!compiles(db, sql))
            return false;
    }
    return true;
}

// Why the database at `path` cannot be our store, found without writing a byte to it: it is
// opened read-only and immutable, so neither its header (the journal mode) nor a journal is
// touched, and no journal file is made beside it, before it may be kept aside. Empty when it
// may be ours (tables it lacks are made later), or when this look cannot tell (a database in
// WAL mode, as ours are, cannot be read immutable): the read-write open decides then.
QString foreignKind(const QString &path)
{
    sqlite3 *db = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    QString why;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
        == SQLITE_OK) {
        // The first read of the schema reads the header: noise or a cut-off file shows here.
        sqlite3_stmt *st = nullptr;
        int code =
            sqlite3_prepare_v2(db,
                               "SELECT name FROM sqlite_master WHERE type='table' AND name IN "
                               "('messages', 'conversations', 'kv', 'unread_total', "
                               "'unacked')",
                               -1, &st, nullptr);
        QStringList found;
        if (code == SQLITE_OK) {
            while ((code = sqlite3_step(st)) == SQLITE_ROW)
                found.append(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        }
        sqlite3_finalize(st);
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
            why = QString::fromUtf8(sqlite3_errstr(code));
        } else if (code == SQLITE_DONE) {
            // A table of one of our names must have every column our statements name.
            static const std::pair<const char *, const char *> kProbes[] = {
                {"messages", kColumnsBeforeWireId},
                {"conversations", "SELECT chatter, conv_type, ext FROM conversations LIMIT 0"},
                {"kv", "SELECT name, value FROM kv LIMIT 0"},
                {"unread_total", "SELECT id, n FROM unread_total LIMIT 0"},
                {"unacked", kColumnsBeforeOwedOrder},
            };
            for (const auto &[table, sql] : kProbes) {
                if (!found.contains(QLatin1String(table)))
                    continue;
                sqlite3_stmt *probe = nullptr;
                const int probed = sqlite3_prepare_v2(db, sql, -1, &probe, nullptr);
                sqlite3_finalize(probe);
                if (probed != SQLITE_OK) {
                    why = QStringLiteral("table %1 is not the store's").arg(QLatin1String(table));
                    break;
                }
            }
        }
    }
    sqlite3_close(db);
    return why;
}

// SQLite's answer that the file is damaged: corrupt (an index, a page, the schema) or no
// database at all.
bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int countRows(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return 0;
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return n;
}

QString text(sqlite3_stmt *st, int col)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

void bindText(sqlite3_stmt *st, int idx, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(st, idx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Bodies and extension dictionaries are kept in a compact binary form of our own (a leading
// format byte, then length-prefixed fields), which reads several times faster than JSON or
// QDataStream when a page of messages loads. Rows written as JSON text ('[' or '{' first) are
// still read.
constexpr char kBinaryFormat = 1;

class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}
    template <typename T>
    void pod(T v)
    {
        m_out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    void text(const QString &s)
    {
        pod(quint32(s.size()));
        m_out.append(reinterpret_cast<const char *>(s.constData()), s.size() * 2);
    }
    void variant(const QVariant &v);

private:
    QByteArray &m_out;
};

class Reader
{
public:
    Reader(const char *p, const char *end) : m_p(p), m_end(end) {}
    bool ok() const { return m_ok; }
    template <typename T>
    T pod()
    {
        T v{};
        if (m_end - m_p < qsizetype(sizeof v)) {
            m_ok = false;
            return v;
        }
        memcpy(&v, m_p, sizeof v);
        m_p += sizeof v;
        return v;
    }
    QString text()
    {
        const quint32 n = pod<quint32>();
        if (!m_ok || quint64(m_end - m_p) < quint64(n) * 2) {
            m_ok = false;
            return {};
        }
        QString s(reinterpret_cast<const QChar *>(m_p), qsizetype(n));
        m_p += qsizetype(n) * 2;
        return s;
    }
    QVariant variant(int depth = 0);

private:
    const char *m_p;
    const char *m_end;
    bool m_ok = true;
};

enum VariantTag : quint8 { TagNull, TagBool, TagInt, TagDouble, TagText, TagMap, TagList };

void Writer::variant(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        pod(quint8(TagNull));
        break;
    case QMetaType::Bool:
        pod(quint8(TagBool));
        pod(quint8(v.toBool()));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        pod(quint8(TagInt));
        pod(qint64(v.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        pod(quint8(TagDouble));
        pod(v.toDouble());
        break;
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        pod(quint8(TagMap));
        pod(quint32(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            text(it.key());
            variant(it.value());
        }
        break;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = v.toList();
        pod(quint8(TagList));
        pod(quint32(list.size()));
        for (const QVariant &item : list)
            variant(item);
        break;
    }
    default:
        pod(quint8(TagText));
        text(v.toString());
        break;
    }
}

QVariant Reader::variant(int depth)
{
    if (depth > 64) {
        m_ok = false;
        return {};
    }
    switch (pod<quint8>()) {
    case TagNull:
        return QVariant::fromValue(nullptr);
    case TagBool:
        return bool(pod<quint8>());
    case TagInt:
        return pod<qint64>();
    case TagDouble:
        return pod<double>();
    case TagText:
        return text();
    case TagMap: {
        QVariantMap map;
        const quint32 n = pod<quint32>();
        for (quint32 i = 0; i < n && m_ok; ++i) {
            QString key = text();
            map.insert(key, variant(depth + 1));
        }
        return map;
    }
    case TagList: {
        QVariantList list;
        const quint32 n = pod<quint32>();
        for (quint32 i = 0; i < n && m_ok; ++i)
            list.append(variant(depth + 1));
        return list;
    }
    default:
        m_ok = false;
        return {};
    }
}

QByteArray encodeBodies(const QList<MessageBody> &bodies)
{
    QByteArray out;
    out.reserve(128);
    out.append(kBinaryFormat);
    Writer w(out);
    w.pod(quint32(bodies.size()));
    for (const MessageBody &b : bodies) {
        w.pod(qint32(b.type));
        w.text(b.text);
        w.text(b.action);
        w.text(b.displayName);
        w.text(b.localPath);
        w.text(b.remotePath);
        w.pod(qint64(b.fileLength));
        w.pod(qint32(b.attachmentDownloadStatus));
        w.pod(b.size.width());
        w.pod(b.size.height());
        w.text(b.thumbnailLocalPath);
        w.text(b.thumbnailRemotePath);
        w.pod(b.thumbnailSize.width());
        w.pod(b.thumbnailSize.height());
        w.pod(qint32(b.thumbnailDownloadStatus));
        w.pod(qint32(b.duration));
        w.pod(b.latitude);
        w.pod(b.longitude);
        w.text(b.address);
    }
    return out;
}

QList<MessageBody> decodeBodies(const char *data, qsizetype size)
{
    QList<MessageBody> out;
    if (size <= 0)
        return out;
    if (data[0] != kBinaryFormat) {
        const QByteArray json(data, size);
        for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
            out.append(MessageBody::fromJson(v.toObject(), true));
        return out;
    }
    Reader r(data + 1, data + size);
    const quint32 count = r.pod<quint32>();
    out.reserve(qMin<quint32>(count, 16));
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        MessageBody &b = out.emplaceBack();
        b.type = MessageBodyType(r.pod<qint32>());
        b.text = r.text();
        b.action = r.text();
        b.displayName = r.text();
        b.localPath = r.text();
        b.remotePath = r.text();
        b.fileLength = r.pod<qint64>();
        b.attachmentDownloadStatus = AttachmentDownloadStatus(r.pod<qint32>());
        const double w = r.pod<double>();
        b.size = QSizeF(w, r.pod<double>());
        b.thumbnailLocalPath = r.text();
        b.thumbnailRemotePath = r.text();
        const double tw = r.pod<double>();
        b.thumbnailSize = QSizeF(tw, r.pod<double>());
        b.thumbnailDownloadStatus = AttachmentDownloadStatus(r.pod<qint32>());
        b.duration = r.pod<qint32>();
        b.latitude = r.pod<double>();
        b.longitude = r.pod<double>();
        b.address = r.text();
        if (!r.ok())
            out.removeLast();
    }
    return out;
}

QByteArray encodeExt(const QVariantMap &ext)
{
    QByteArray out;
    out.reserve(128);
    out.append(kBinaryFormat);
    Writer(out).variant(ext);
    return out;
}

QVariantMap decodeExt(const char *data, qsizetype size)
{
    if (size <= 0 || data[0] != kBinaryFormat)
        return QJsonDocument::fromJson(QByteArray(data, size)).object().toVariantMap();
    Reader r(data + 1, data + size);
    QVariantMap ext = r.variant().toMap();
    return r.ok() ? ext : QVariantMap();
}

QList<MessageBody> bodiesColumn(sqlite3_stmt *st, int col)
{
    const auto *p = static_cast<const char *>(sqlite3_column_blob(st, col));
    return decodeBodies(p, p ? sqlite3_column_bytes(st, col) : 0);
}

QVariantMap extColumn(sqlite3_stmt *st, int col)
{
    const auto *p = static_cast<const char *>(sqlite3_column_blob(st, col));
    return decodeExt(p, p ? sqlite3_column_bytes(st, col) : 0);
}

void bindBytes(sqlite3_stmt *st, int idx, const QByteArray &bytes)
{
    sqlite3_bind_blob(st, idx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void bindExt(sqlite3_stmt *st, int idx, const std::optional<QVariantMap> &ext)
{
    if (ext)
        bindBytes(st, idx, encodeExt(*ext));
    else
        sqlite3_bind_null(st, idx);
}

// A statement reset on scope exit, so the next user finds it ready.
struct Reset {
    sqlite3_stmt *st;
    ~Reset()
    {
        if (st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    }
};

}  // namespace

namespace {

// The openings of stores in the process, so that a mark of one never counts in another.
std::atomic<quint64> g_storeOpenings{0};

}  // namespace

ImStore::ImStore() : m_changeStore(++g_storeOpenings) {}

ImStore::~ImStore()
{
    m_changeListener = nullptr;  // a store going away is nobody's change
    close();
}

namespace {

// The lock of one store file's connections coming and going (see ImStore::m_lifeMutex): one
// for each file in use in the process, whichever store object or thread opens it.
std::shared_ptr<QMutex> lifeMutexOf(const QString &path)
{
    static QMutex registryMutex;
    static QHash<QString, std::weak_ptr<QMutex>> registry;
    const QString key = QFileInfo(path).absoluteFilePath();
    QMutexLocker lock(&registryMutex);
    std::shared_ptr<QMutex> life = registry.value(key).lock();
    if (!life) {
        // Entries of files no longer in use go as new ones come.
        registry.removeIf([](const auto &entry) { return entry.value().expired(); });
        life = std::make_shared<QMutex>();
        registry.insert(key, life);
    }
    return life;
}

// Syncs the folder that holds `path`, so that the names of the files made in it last.
bool syncFolderOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#else
    Q_UNUSED(path);
    return true;
#endif
}

// Keeps the store aside with its journal; false when the file could not be moved.
bool keepStoreAside(const QString &path, const QString &why)
{
    if (platform::keepFileAside(path, why).isEmpty())
        return false;
    for (const char *suffix : {"-wal", "-journal"})
        platform::keepFileAside(path + QLatin1String(suffix), why);
    QFile::remove(path + QLatin1String("-shm"));  // an index of the journal, nothing more
    return true;
}

// Why the write-ahead log beside the store at `path` is damage: it holds more than its 32-byte
// header, and the header does not check out (SQLite would take such a log for an empty one,
// drop its frames without a word, and start it over with the next write). Empty when the log
// is sound, holds no more than a header, or is not there. A log whose header checks out but
// whose last frames were cut short is SQLite's own torn write, and SQLite's to handle.
QString damagedLogOf(const QString &path)
{
    constexpr qint64 kHeaderBytes = 32;
    QFile log(path + QLatin1String("-wal"));
    if (log.size() <= kHeaderBytes || !log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = log.read(kHeaderBytes);
    if (header.size() < kHeaderBytes)
        return {};
    const auto bigEndian = [&](int at) { return qFromBigEndian<quint32>(header.constData() + at); };
    const quint32 magic = bigEndian(0);
    if ((magic & ~1u) != 0x377f0682u)
        return QStringLiteral("its log's header names no log");
    if (bigEndian(4) != 3007000u)
        return QStringLiteral("its log's header names no known format");
    const quint32 pageSize = bigEndian(8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("its log's header names no page size");
    // The checksum of the first 24 bytes, over 32-bit words of the byte order the magic names.
    const bool bigEndianWords = (magic & 1u) != 0;
    quint32 s1 = 0;
    quint32 s2 = 0;
    for (int at = 0; at < 24; at += 8) {
        const char *word = header.constData() + at;
        s1 += (bigEndianWords ? qFromBigEndian<quint32>(word) : qFromLittleEndian<quint32>(word)) + s2;
        s2 += (bigEndianWords ? qFromBigEndian<quint32>(word + 4)
                              : qFromLittleEndian<quint32>(word + 4)) + s1;
    }
    if (s1 != bigEndian(24) || s2 != bigEndian(28))
        return QStringLiteral("its log's header does not match its checksum");
    return {};
}

// Keeps a damaged log aside with a copy of the store file it belongs to, named so that the two
// open together ("<path>.unreadable-<time>" and its "-wal"), for whoever wants to recover its
// frames; the store then goes on from its file alone, with a new log. False when they could not
// be kept (then nothing is opened, so nothing can write over the log).
bool keepDamagedLogAside(const QString &path, const QString &why)
{
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'hhmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QLatin1String("-wal"));
         ++n)
        target = path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    const bool hasStore = QFileInfo(path).isFile();
    if ((hasStore && !QFile::copy(path, target)) ||
        !QFile::rename(path + QLatin1String("-wal"), target + QLatin1String("-wal"))) {
        QFile::remove(target);
        qCWarning(lcIm).noquote()
            << QStringLiteral("message store %1: %2, and it could not be kept aside").arg(path, why);
        return false;
    }
    QFile::remove(path + QLatin1String("-shm"));  // the index of the log that went
    qCWarning(lcIm).noquote()
        << QStringLiteral("message store %1: %2: kept aside as %3-wal%4; the store goes on "
                          "from its file")
               .arg(path, why, QFileInfo(target).fileName(),
                    hasStore ? QStringLiteral(" with a copy of the file beside it") : QString());
    return true;
}

}  // namespace

bool ImStore::open(const QString &path, const QString &account)
{
    const std::shared_ptr<QMutex> lifeMutex = lifeMutexOf(path);
    QMutexLocker life(lifeMutex.get());
    QMutexLocker lock(&m_mutex);
    m_lifeMutex = lifeMutex;
    const QFileInfo before(path);
    const bool existed = before.exists();
    // A database of another program, or no database, is kept aside as it was found: the
    // read-write open below would change its header and journal first.
    if (before.isFile()) {
        const QString foreign = foreignKind(path);
        if (!foreign.isEmpty()) {
            if (!keepStoreAside(path, QStringLiteral("message store: ") + foreign))
                return false;
        }
    }
    // A damaged log goes aside before SQLite reads it: SQLite would drop it.
    if (const QString why = damagedLogOf(path); !why.isEmpty() && !keepDamagedLogAside(path, why))
        return false;
    QString damage;
    int code = openLocked(path, existed ? &damage : nullptr);
    // Not a database, damaged or cut short, a database of other tables by our tables' names, or
    // a folder in the file's place: no sign-in of the session could use it. It is kept aside
    // for inspection with its journal, and a fresh store takes its place; only the local copy
    // of the messages is lost, the file itself is not. A full disk or a busy file is no reason.
    const bool unreadable = code == SQLITE_NOTADB || code == SQLITE_CORRUPT ||
                            code == SQLITE_CANTOPEN || code == SQLITE_ERROR ||
                            (code != SQLITE_OK && !before.isFile());
    if (existed && unreadable) {
        if (!keepStoreAside(path, QStringLiteral("message store: ") +
                                      (damage.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code))
                                                        : damage)))
            return false;
        code = openLocked(path);
    }
    if (code != SQLITE_OK)
        return false;
    m_account = account;
    m_path = path;
    m_damaged = false;
    return true;
}

QString ImStore::quickCheckLocked()
{
    sqlite3_stmt *st = nullptr;
    int code = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &st, nullptr);
    QString answer;
    if (code == SQLITE_OK) {
        code = sqlite3_step(st);
        if (code == SQLITE_ROW)
            answer = text(st, 0);
    }
    sqlite3_finalize(st);
    if (isDamage(code))
        return QString::fromUtf8(sqlite3_errstr(code));
    // Anything but "ok" names damage (the first finding); a busy or full disk names none.
    if (code != SQLITE_ROW || answer == QLatin1String("ok"))
        return {};
    return answer.simplified().left(200);
}

void ImStore::closeLocked(bool keepJournal)
{
    startChangesLocked();
    for (sqlite3_stmt *st : std::as_const(m_statements))
        sqlite3_finalize(st);
    m_statements.clear();
    if (m_db) {
        // A damaged store is kept as it was found, its journal beside it: not checkpointed
        // into the file on the way out.
        if (keepJournal)
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(m_db);
    }
    m_db = nullptr;
}

int ImStore::openLocked(const QString &path, QString *damage)
{
    closeLocked(false);
    const QByteArray p = QFile::encodeName(path);
    int code =
        sqlite3_open_v2(p.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        qCWarning(lcIm) << "cannot open message store" << path << sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        return code;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3_busy_timeout(m_db, 2000);
    // Damage inside a store whose header is sound shows only where it is read: a store small
    // enough to read through at once is checked before anything is written to it; in a larger
    // one, the statement that meets the damage finds it (recoverFromDamage).
    if (damage && QFileInfo(path).size() <= kQuickCheckBytes) {
        *damage = quickCheckLocked();
        if (!damage->isEmpty()) {
            closeLocked(true);  // kept aside by the caller, with its log line
            return SQLITE_CORRUPT;
        }
    }
    char *err = nullptr;
    code = sqlite3_exec(m_db, kSchema, nullptr, nullptr, &err);
    if (code == SQLITE_OK && !compiles(m_db, kHasWireId) && compiles(m_db, kColumnsBeforeWireId))
        code = sqlite3_exec(m_db, kWireIdColumn, nullptr, nullptr, &err);
    if (code == SQLITE_OK && compiles(m_db, kHasWireId))
        code = sqlite3_exec(m_db, kWireIdIndex, nullptr, nullptr, &err);
    if (code == SQLITE_OK && compiles(m_db, kHasWireId))
        code = sqlite3_exec(m_db, kUnackedRemovedTrigger, nullptr, nullptr, &err);
    if (code == SQLITE_OK && !compiles(m_db, kHasOwedOrder) &&
        compiles(m_db, kColumnsBeforeOwedOrder))
        code = sqlite3_exec(m_db, kOwedOrderColumn, nullptr, nullptr, &err);
    if (code == SQLITE_OK && compiles(m_db, kHasOwedOrder))
        code = sqlite3_exec(m_db, kOwedOrderIndex, nullptr, nullptr, &err);
    if (code == SQLITE_OK && !hasOurColumns(m_db)) {
        code = SQLITE_ERROR;
        err = sqlite3_mprintf("%s", "a table of the store lacks a column it needs");
    }
    if (code == SQLITE_OK && countRows(m_db, kUnreadTallyParts) != kUnreadTallyPartCount) {
        code = sqlite3_exec(m_db, kUnreadTallySchema, nullptr, nullptr, &err);
        if (code != SQLITE_OK && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK)
            ++m_unreadRecounts;
    }
    if (code != SQLITE_OK) {
        qCWarning(lcIm) << "message store:" << err;
        sqlite3_free(err);
        sqlite3_close(m_db);
        m_db = nullptr;
        return code;
    }
    // Never lower while the store lives (a fresh store after damage included): a connection
    // going through the keys owed meets a key owed later after them.
    m_lastOwed = std::max<qint64>(m_lastOwed, countRows(m_db, "SELECT MAX(seq) FROM unacked"));
    takeInLongLogLocked(path);
    m_folderDurable = false;
    sqlite3_wal_hook(m_db, &ImStore::walCommitted, this);
    return code;
}

void ImStore::takeInLongLogLocked(const QString &path)
{
    const qint64 logBytes = QFileInfo(path + QLatin1String("-wal")).size();
    if (logBytes <= qint64(kLogLimitPages) * countRows(m_db, "PRAGMA page_size"))
        return;
    // Every start reads all of it, and it starts over only once a checkpoint has reached its
    // end: it is taken into the store now, and cut back to nothing. The store file is synced
    // before the log is cut.
    const int code =
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code == SQLITE_OK)
        qCInfo(lcIm) << "message store: a log of" << logBytes / 1024 << "KB taken into" << path;
    else
        qCWarning(lcIm) << "message store: a log of" << logBytes / 1024
                        << "KB not taken in:" << sqlite3_errstr(code);
}

int ImStore::walCommitted(void *data, sqlite3 *db, const char *, int pages)
{
    const std::shared_ptr<Checkpoints> checkpoints = static_cast<ImStore *>(data)->m_checkpoints;
    if (pages >= kLogLimitPages) {
        // The log starts over only at a commit after a checkpoint took in all of it, and commits
        // came too fast for the worker's checkpoints to end between two of them: this commit
        // waits for the one under way, if any, and takes in the rest itself (the pages committed
        // meanwhile), as nothing commits while it does; the next commit starts the log over.
        QMutexLocker running(&checkpoints->running);
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    if (pages < kCheckpointPages || checkpoints->queued.exchange(true))
        return SQLITE_OK;
    const QByteArray path = sqlite3_db_filename(db, "main");
    QThreadPool::globalInstance()->start([path, checkpoints,
                                          life = static_cast<ImStore *>(data)->m_lifeMutex] {
        QMutexLocker lifeLock(life.get());  // set: the hook is installed by an open
        QMutexLocker running(&checkpoints->running);
        sqlite3 *own = nullptr;
        // A connection opens the log only with its first read: one that has read nothing
        // checkpoints nothing and answers that all is well.
        if (sqlite3_open_v2(path.constData(), &own, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(own, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) ==
                SQLITE_OK)
            sqlite3_wal_checkpoint_v2(own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close(own);
        checkpoints->queued = false;
    });
    return SQLITE_OK;
}

bool ImStore::makeDurable()
{
    return readDurably([](sqlite3 *db) {
        // A read opens the log, as the connection's journal.
        return sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) ==
               SQLITE_OK;
    });
}

std::optional<QList<OwedKey>> ImStore::durableUnacknowledged(const std::optional<OwedKey> &after,
                                                             int count)
{
    QList<OwedKey> page;
    const bool durable = readDurably([&](sqlite3 *db) {
        // By the index of the order, from where the page before ended.
        const char *sql =
            after ? "SELECT seq, sender, wire_id FROM unacked WHERE (seq, sender, wire_id) > "
                    "(?1, ?2, ?3) ORDER BY seq, sender, wire_id LIMIT ?4"
                  : "SELECT seq, sender, wire_id FROM unacked ORDER BY seq, sender, wire_id "
                    "LIMIT ?4";
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return false;
        if (after) {
            sqlite3_bind_int64(st, 1, after->order);
            bindKey(st, 2, after->key);
        }
        sqlite3_bind_int(st, 4, count);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            page.append({sqlite3_column_int64(st, 0), {text(st, 1), text(st, 2)}});
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    });
    if (!durable)
        return std::nullopt;
    return page;
}

bool ImStore::readDurably(const std::function<bool(sqlite3 *)> &read)
{
    std::shared_ptr<QMutex> lifeMutex;
    {
        QMutexLocker lock(&m_mutex);
        lifeMutex = m_lifeMutex;
    }
    if (!lifeMutex)
        return false;
    QMutexLocker life(lifeMutex.get());
    QString path;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_db)
            return false;
        path = m_path;
    }
    sqlite3 *db = nullptr;
    bool synced = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                                  nullptr) == SQLITE_OK;
    if (synced) {
        sqlite3_busy_timeout(db, 2000);
        synced = read(db);
        sqlite3_file *log = nullptr;
        // No log: every commit is in the store file, synced when the log was written into it.
        if (synced && sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) ==
                          SQLITE_OK && log && log->pMethods)
            synced = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK;
    }
    sqlite3_close(db);
    // The log file is made once for the store: its name in the folder must last as well.
    if (synced && !m_folderDurable.load())
        m_folderDurable = syncFolderOf(path);
    if (!synced) {
        // A store closed meanwhile (a sign-out) has nothing left to sync for.
        QMutexLocker lock(&m_mutex);
        if (m_db && m_path == path)
            qCWarning(lcIm) << "message store: the log could not be synced" << path;
    }
    return synced;
}

void ImStore::close()
{
    const std::shared_ptr<QMutex> lifeMutex = m_lifeMutex;
    QMutexLocker life(lifeMutex.get());
    QMutexLocker lock(&m_mutex);
    closeLocked(false);
    m_account.clear();
    m_path.clear();
    m_damaged = false;
    m_inBatch = false;
    m_batch.clear();
    m_batchOwed.clear();
}

bool ImStore::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_db != nullptr;
}

QString ImStore::account() const
{
    QMutexLocker lock(&m_mutex);
    return m_account;
}

QString ImStore::path() const
{
    QMutexLocker lock(&m_mutex);
    return m_path;
}

int ImStore::generation() const
{
    return m_generation.load();
}

bool ImStore::exec(const char *sql)
{
    char *err = nullptr;
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (code != SQLITE_OK) {
        if (isDamage(code))
            m_damaged = true;
        else
            qCWarning(lcIm) << "message store:" << err;
        sqlite3_free(err);
        return false;
    }
    return true;
}

int ImStore::step(sqlite3_stmt *st)
{
    const int code = sqlite3_step(st);
    if (isDamage(code))
        m_damaged = true;
    return code;
}

bool ImStore::recoverFromDamage()
{
    if (!m_damaged)
        return false;
    m_damaged = false;
    if (!m_db || m_path.isEmpty())
        return false;
    // As damage found at open: the store goes aside as it was found (one log line), a fresh
    // one takes its place. Only the local copy of the messages is lost; the file itself is not.
    const QString path = m_path;
    ++m_generation;
    closeLocked(true);
    if (!keepStoreAside(path, QStringLiteral("message store: damage found while in use")) ||
        openLocked(path) != SQLITE_OK) {
        qCWarning(lcIm) << "message store: no fresh store after damage" << path;
        return true;
    }
    // A batch under way goes on in the fresh store with what it held so far.
    if (m_inBatch) {
        exec("BEGIN");
        for (const Message &m : std::as_const(m_batch))
            insertLocked(m);
        for (const MessageKey &key : std::as_const(m_batchOwed))
            oweAcknowledgementLocked(key);
        m_damaged = false;  // a fresh store met no damage: nothing more to do
    }
    return true;
}

sqlite3_stmt *ImStore::prepare(const char *sql)
{
    if (!m_db)
        return nullptr;
    const QByteArray key(sql);
    sqlite3_stmt *st = m_statements.value(key);
    if (!st) {
        const int code = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (code != SQLITE_OK) {
            if (isDamage(code))
                m_damaged = true;  // a damaged schema
            else
                qCWarning(lcIm) << "message store:" << sqlite3_errmsg(m_db) << sql;
            return nullptr;
        }
        m_statements.insert(key, st);
    }
    return st;
}

void ImStore::bindKey(sqlite3_stmt *st, int first, const ConversationKey &key)
{
    bindText(st, first, key.chatter);
    sqlite3_bind_int(st, first + 1, int(key.type));
}

void ImStore::bindKey(sqlite3_stmt *st, int first, const MessageKey &key)
{
    bindText(st, first, key.from);
    bindText(st, first + 1, key.id);
}

MessagePtr ImStore::readRow(sqlite3_stmt *st)
{
    auto m = std::make_shared<Message>();
    m->messageId = text(st, 0);
    m->conversationChatter = text(st, 1);
    m->messageType = ConversationType(sqlite3_column_int(st, 2));
    m->from = text(st, 3);
    m->to = text(st, 4);
    m->groupSenderName = text(st, 5);
    m->timestamp = sqlite3_column_int64(st, 6);
    m->isRead = sqlite3_column_int(st, 7) != 0;
    m->isReadAcked = sqlite3_column_int(st, 8) != 0;
    m->deliveryState = MessageDeliveryState(sqlite3_column_int(st, 9));
    m->requireEncryption = sqlite3_column_int(st, 10) != 0;
    m->messageBodies = bodiesColumn(st, 11);
    if (sqlite3_column_type(st, 12) != SQLITE_NULL)
        m->ext = extColumn(st, 12);
    m->wireId = text(st, 13);
    return m;
}

QList<MessagePtr> ImStore::readRows(sqlite3_stmt *st)
{
    QList<MessagePtr> out;
    while (step(st) == SQLITE_ROW)
        out.append(readRow(st));
    if (m_damaged)
        out.clear();  // the store these came from is about to go aside
    return out;
}

bool ImStore::insertLocked(const Message &m)
{
    if (m.messageId.isEmpty() || m.conversationChatter.isEmpty()) {
        qCWarning(lcIm) << "message store: a message without an id or a chatter is not kept";
        return false;
    }
    sqlite3_stmt *st = prepare(
        "INSERT OR IGNORE INTO messages (msg_id, chatter, conv_type, sender, receiver, "
        "group_sender, ts, is_read, is_acked, delivery, encrypted, bodies, ext, wire_id) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!st)
        return false;
    Reset r{st};
    bindText(st, 1, m.messageId);
    bindKey(st, 2, {m.conversationChatter, m.messageType});
    bindText(st, 4, m.from);
    bindText(st, 5, m.to);
    bindText(st, 6, m.groupSenderName);
    sqlite3_bind_int64(st, 7, m.timestamp);
    sqlite3_bind_int(st, 8, m.isRead);
    sqlite3_bind_int(st, 9, m.isReadAcked);
    sqlite3_bind_int(st, 10, int(m.deliveryState));
    sqlite3_bind_int(st, 11, m.requireEncryption);
    bindBytes(st, 12, encodeBodies(m.messageBodies));
    bindExt(st, 13, m.ext);
    if (m.wireId.isEmpty() || m.wireId == m.messageId)
        sqlite3_bind_null(st, 14);
    else
        bindText(st, 14, m.wireId);
    if (step(st) != SQLITE_DONE)
        return false;
    if (sqlite3_changes(m_db) == 0)
        return false;
    sqlite3_stmt *conv =
        prepare("INSERT OR IGNORE INTO conversations (chatter, conv_type) VALUES (?,?)");
    if (conv) {
        Reset rc{conv};
        bindKey(conv, 1, {m.conversationChatter, m.messageType});
        step(conv);
    }
    markChangedLocked(ConversationKey{m.conversationChatter, m.messageType});
    return true;
}

bool ImStore::insertMessage(const Message &m)
{
    QMutexLocker lock(&m_mutex);
    bool inserted = insertLocked(m);
    // The message that met the damage goes into the fresh store.
    if (recoverFromDamage()) {
        inserted = insertLocked(m);
        recoverFromDamage();
    }
    if (inserted && m_inBatch)
        m_batch.append(m);
    return inserted;
}

ImStore::Filed ImStore::insertIncoming(Message &m)
{
    QMutexLocker lock(&m_mutex);
    Filed filed = fileLocked(m);
    // The message that met the damage goes into the fresh store.
    if (recoverFromDamage()) {
        filed = fileLocked(m);
        recoverFromDamage();
    }
    if (filed == Filed::Stored && m_inBatch) {
        m_batch.append(m);
        m_batchOwed.append({m.from, m.idOnWire()});
    }
    return filed;
}

ImStore::Filed ImStore::fileLocked(Message &m)
{
    const QString wireId = m.idOnWire();
    if (const MessagePtr held = fromSenderLocked(m.from, wireId)) {
        m.messageId = held->messageId;
        m.wireId = held->wireId;
        // Offered again, so not forgotten by the relay: owed, should the key have gone (a
        // confirmation the relay went back on, or a store of an earlier build).
        oweAcknowledgementLocked({m.from, wireId});
        return Filed::Held;
    }
    // Removed by the teacher while the relay could still offer it: taken, not stored again.
    if (removedUnacknowledgedLocked({m.from, wireId}))
        return Filed::Removed;
    m.messageId = wireId;
    m.wireId.clear();
    QString refusal;
    if (storeOwingLocked(m, {m.from, wireId}, &refusal))
        return Filed::Stored;
    sqlite3_stmt *st = prepare("SELECT 1 FROM messages WHERE msg_id=?");
    if (!st)
        return Filed::Failed;
    bool taken = false;
    {
        Reset r{st};
        bindText(st, 1, wireId);
        taken = step(st) == SQLITE_ROW;
    }
    if (!taken) {
        qCWarning(lcIm).noquote() << QStringLiteral("message store: the message %1 from %2 is not kept:")
                                         .arg(wireId, m.from)
                                  << refusal;
        return Filed::Failed;
    }
    // Another sender's message has the id: this one is kept under an id of its own, a fresh one,
    // so that no sender can give a message an id that meets it.
    m.wireId = wireId;
    m.messageId = Message::newMessageId();
    return storeOwingLocked(m, {m.from, wireId}, nullptr) ? Filed::Stored : Filed::Failed;
}

bool ImStore::storeOwingLocked(const Message &m, const MessageKey &key, QString *refusal)
{
    // The message and the acknowledgement it is owed go together (in one commit, which also
    // writes the log once for both).
    const bool own = m_db && sqlite3_get_autocommit(m_db) && exec("SAVEPOINT incoming");
    bool stored = insertLocked(m) && oweAcknowledgementLocked(key);
    if (!stored && refusal && m_db)
        *refusal = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (own) {
        if (stored)
            stored = exec("RELEASE incoming");
        if (!stored && m_db && !sqlite3_get_autocommit(m_db))
            exec("ROLLBACK");
    }
    return stored;
}

bool ImStore::removedUnacknowledgedLocked(const MessageKey &key)
{
    sqlite3_stmt *st = prepare("SELECT 1 FROM unacked WHERE sender=? AND wire_id=? AND removed<>0");
    if (!st)
        return false;
    Reset r{st};
    bindKey(st, 1, key);
    return step(st) == SQLITE_ROW;
}

bool ImStore::oweAcknowledgementLocked(const MessageKey &key)
{
    // A key owed already keeps its place: a connection that went past it (the relay could not
    // confirm it) leaves it for the next sign-in, however often the relay offers it meanwhile.
    sqlite3_stmt *st =
        prepare("INSERT OR IGNORE INTO unacked (sender, wire_id, seq) VALUES (?,?,?)");
    if (!st)
        return false;
    Reset r{st};
    bindKey(st, 1, key);
    sqlite3_bind_int64(st, 3, ++m_lastOwed);
    return step(st) == SQLITE_DONE;
}

void ImStore::acknowledged(const QList<MessageKey> &keys)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    if (!m_db || keys.isEmpty())
        return;
    // One commit for all; inside a batch under way, part of it.
    const bool own = sqlite3_get_autocommit(m_db) && exec("BEGIN");
    sqlite3_stmt *st = prepare("DELETE FROM unacked WHERE sender=? AND wire_id=?");
    if (st) {
        for (const MessageKey &key : keys) {
            Reset r{st};
            bindKey(st, 1, key);
            if (step(st) != SQLITE_DONE)
                break;
        }
    }
    if (own && !exec("COMMIT") && m_db && !sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
}

MessagePtr ImStore::messageFromSender(const QString &sender, const QString &wireId)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    return fromSenderLocked(sender, wireId);
}

MessagePtr ImStore::fromSenderLocked(const QString &sender, const QString &wireId)
{
    sqlite3_stmt *st = prepare(
        SELECT_MESSAGES "WHERE msg_id=?1 AND sender=?2 AND wire_id IS NULL UNION ALL "
        SELECT_MESSAGES "WHERE wire_id=?1 AND sender=?2 LIMIT 1");
    if (!st)
        return {};
    Reset r{st};
    bindText(st, 1, wireId);
    bindText(st, 2, sender);
    if (step(st) != SQLITE_ROW)
        return {};
    return readRow(st);
}

void ImStore::beginBatch()
{
    QMutexLocker lock(&m_mutex);
    if (!m_db)
        return;
    DamageGuard guard{this};
    m_inBatch = exec("BEGIN");
    m_batch.clear();
    m_batchOwed.clear();
}

bool ImStore::endBatch()
{
    QMutexLocker lock(&m_mutex);
    if (!m_db)
        return false;
    if (!m_inBatch) {
        // No transaction began: each insert was committed, or refused, on its own.
        exec("COMMIT");
        recoverFromDamage();
        return false;
    }
    bool committed = exec("COMMIT");
    // Damage met by the commit itself: the batch is written again to the fresh store.
    if (!committed && recoverFromDamage())
        committed = exec("COMMIT");
    // A commit that failed may leave its transaction open: nothing of it is to stay.
    if (!committed && m_db && !sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
    m_inBatch = false;
    m_batch.clear();
    m_batchOwed.clear();
    recoverFromDamage();
    return committed;
}

bool ImStore::updateMessage(const Message &m)
{
    QMutexLocker lock(&m_mutex);
    const bool updated = updateLocked(m);
    // The fresh store has no copy to change: the message as it is now goes into it.
    if (recoverFromDamage()) {
        const bool inserted = insertLocked(m);
        recoverFromDamage();
        return inserted;
    }
    return updated;
}

bool ImStore::updateLocked(const Message &m)
{
    sqlite3_stmt *st = prepare(
        "UPDATE messages SET is_read=?, is_acked=?, delivery=?, bodies=?, ext=?, ts=? "
        "WHERE msg_id=?");
    if (!st)
        return false;
    Reset r{st};
    sqlite3_bind_int(st, 1, m.isRead);
    sqlite3_bind_int(st, 2, m.isReadAcked);
    sqlite3_bind_int(st, 3, int(m.deliveryState));
    bindBytes(st, 4, encodeBodies(m.messageBodies));
    bindExt(st, 5, m.ext);
    sqlite3_bind_int64(st, 6, m.timestamp);
    bindText(st, 7, m.messageId);
    return writeMessageLocked(st, m.messageId);
}

bool ImStore::updateExt(const QString &messageId, const std::optional<QVariantMap> &ext)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("UPDATE messages SET ext=? WHERE msg_id=?");
    if (!st)
        return false;
    Reset r{st};
    bindExt(st, 1, ext);
    bindText(st, 2, messageId);
    return writeMessageLocked(st, messageId);
}

MessagePtr ImStore::messageById(const QString &messageId)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare(
        SELECT_MESSAGES "WHERE msg_id=?");
    if (!st)
        return {};
    Reset r{st};
    bindText(st, 1, messageId);
    if (step(st) != SQLITE_ROW)
        return {};
    return readRow(st);
}

QList<MessagePtr> ImStore::loadMessages(const ConversationKey &key, int count,
                                        qint64 beforeTimestamp)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    if (count <= 0)
        return {};
    sqlite3_stmt *st = prepare(
        SELECT_MESSAGES
        "WHERE chatter=? AND conv_type=? AND ts<? ORDER BY ts DESC, seq DESC LIMIT ?");
    if (!st)
        return {};
    Reset r{st};
    bindKey(st, 1, key);
    sqlite3_bind_int64(st, 3, beforeTimestamp);
    sqlite3_bind_int(st, 4, count);
    QList<MessagePtr> out = readRows(st);
    std::reverse(out.begin(), out.end());
    return out;
}

QList<MessagePtr> ImStore::pageNextTo(const char *sql, const ConversationKey &key, int count,
                                      qint64 timestamp, const QString &messageId)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    if (count <= 0)
        return {};
    sqlite3_stmt *st = prepare(sql);
    if (!st)
        return {};
    Reset r{st};
    bindKey(st, 1, key);
    sqlite3_bind_int64(st, 3, timestamp);
    bindText(st, 4, messageId);
    sqlite3_bind_int(st, 5, count);
    return readRows(st);
}

QList<MessagePtr> ImStore::loadMessagesBefore(const ConversationKey &key, int count,
                                              qint64 beforeTimestamp, const QString &beforeId)
{
    // Time and store order as one key, so that messages of the same millisecond fall on either
    // side of the message as they were stored; without the message (removed since), every one
    // of its time comes.
    QList<MessagePtr> out = pageNextTo(
        SELECT_MESSAGES
        "WHERE chatter=?1 AND conv_type=?2 AND (ts, seq) < (?3, IFNULL((SELECT seq FROM messages "
        "WHERE msg_id=?4), 9223372036854775807)) ORDER BY ts DESC, seq DESC LIMIT ?5",
        key, count, beforeTimestamp, beforeId);
    std::reverse(out.begin(), out.end());
    return out;
}

QList<MessagePtr> ImStore::loadMessagesAfter(const ConversationKey &key, int count,
                                             qint64 afterTimestamp, const QString &afterId)
{
    // A message of the same time stored later comes too; without the message (removed since),
    // every one of that time does.
    return pageNextTo(SELECT_MESSAGES
                      "WHERE chatter=?1 AND conv_type=?2 AND (ts>?3 OR (ts=?3 AND msg_id<>?4 AND "
                      "seq>IFNULL((SELECT seq FROM messages WHERE msg_id=?4), -1))) "
                      "ORDER BY ts, seq LIMIT ?5",
                      key, count, afterTimestamp, afterId);
}

QList<MessagePtr> ImStore::loadAllMessages(const ConversationKey &key)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare(
        SELECT_MESSAGES
        "WHERE chatter=? AND conv_type=? ORDER BY ts, seq");
    if (!st)
        return {};
    Reset r{st};
    bindKey(st, 1, key);
    return readRows(st);
}

QList<MessagePtr> ImStore::messagesAwaitingAnswer(const QString &sender)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare(
        SELECT_MESSAGES
        "WHERE delivery=1 AND sender=? ORDER BY ts, seq");
    if (!st)
        return {};
    Reset r{st};
    bindText(st, 1, sender);
    return readRows(st);
}

MessagePtr ImStore::latestMessage(const ConversationKey &key)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare(
        SELECT_MESSAGES
        "WHERE chatter=? AND conv_type=? ORDER BY ts DESC, seq DESC LIMIT 1");
    if (!st)
        return {};
    Reset r{st};
    bindKey(st, 1, key);
    if (step(st) != SQLITE_ROW)
        return {};
    return readRow(st);
}

MessagePtr ImStore::latestMessageFrom(const ConversationKey &key, const QString &sender)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare(
        SELECT_MESSAGES
        "WHERE chatter=? AND conv_type=? AND sender=? ORDER BY ts DESC, seq DESC LIMIT 1");
    if (!st)
        return {};
    Reset r{st};
    bindKey(st, 1, key);
    bindText(st, 3, sender);
    if (step(st) != SQLITE_ROW)
        return {};
    return readRow(st);
}

MessagePtr ImStore::latestMessageWithExt(const ConversationKey &key)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare(
        SELECT_MESSAGES
        "WHERE chatter=? AND conv_type=? AND ext IS NOT NULL ORDER BY ts DESC, seq DESC LIMIT 1");
    if (!st)
        return {};
    Reset r{st};
    bindKey(st, 1, key);
    if (step(st) != SQLITE_ROW)
        return {};
    return readRow(st);
}

bool ImStore::hasMessageTo(const ConversationKey &key, const QString &receiver)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st =
        prepare("SELECT 1 FROM messages WHERE chatter=? AND conv_type=? AND receiver=? LIMIT 1");
    if (!st)
        return false;
    Reset r{st};
    bindKey(st, 1, key);
    bindText(st, 3, receiver);
    return step(st) == SQLITE_ROW;
}

int ImStore::unreadCount(const ConversationKey &key)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st =
        prepare("SELECT COUNT(*) FROM messages WHERE chatter=? AND conv_type=? AND is_read=0");
    if (!st)
        return 0;
    Reset r{st};
    bindKey(st, 1, key);
    return step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
}

int ImStore::totalUnreadCount()
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("SELECT n FROM unread_total");
    if (!st)
        return 0;
    Reset r{st};
    return step(st) == SQLITE_ROW ? std::max(0, sqlite3_column_int(st, 0)) : 0;
}

int ImStore::unreadRecounts() const { return m_unreadRecounts.load(); }

int ImStore::markAllRead(const ConversationKey &key)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st =
        prepare("UPDATE messages SET is_read=1 WHERE chatter=? AND conv_type=? AND is_read=0");
    if (!st)
        return 0;
    Reset r{st};
    bindKey(st, 1, key);
    const int changed = step(st) == SQLITE_DONE ? sqlite3_changes(m_db) : 0;
    if (changed > 0)
        markChangedLocked(key);
    return changed;
}

bool ImStore::markRead(const QString &messageId)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("UPDATE messages SET is_read=1 WHERE msg_id=? AND is_read=0");
    if (!st)
        return false;
    Reset r{st};
    bindText(st, 1, messageId);
    return writeMessageLocked(st, messageId);
}

bool ImStore::markReadAcked(const QString &messageId)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("UPDATE messages SET is_acked=1 WHERE msg_id=?");
    if (!st)
        return false;
    Reset r{st};
    bindText(st, 1, messageId);
    return writeMessageLocked(st, messageId);
}

bool ImStore::removeMessage(const QString &messageId)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    const std::optional<ConversationKey> key = conversationOfLocked(messageId);
    sqlite3_stmt *st = prepare("DELETE FROM messages WHERE msg_id=?");
    if (!st)
        return false;
    Reset r{st};
    bindText(st, 1, messageId);
    if (step(st) != SQLITE_DONE || sqlite3_changes(m_db) == 0)
        return false;
    markChangedLocked(key);
    return true;
}

void ImStore::removeAllMessages(const ConversationKey &key)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("DELETE FROM messages WHERE chatter=? AND conv_type=?");
    if (!st)
        return;
    Reset r{st};
    bindKey(st, 1, key);
    if (step(st) == SQLITE_DONE && sqlite3_changes(m_db) > 0)
        markChangedLocked(key);
}

bool ImStore::ensureConversation(const ConversationKey &key)
{
    if (key.chatter.isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st =
        prepare("INSERT OR IGNORE INTO conversations (chatter, conv_type) VALUES (?,?)");
    if (!st)
        return false;
    Reset r{st};
    bindKey(st, 1, key);
    if (step(st) != SQLITE_DONE)
        return false;
    if (sqlite3_changes(m_db) > 0)
        markChangedLocked(key);
    return true;
}

bool ImStore::hasConversation(const ConversationKey &key)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("SELECT 1 FROM conversations WHERE chatter=? AND conv_type=?");
    if (!st)
        return false;
    Reset r{st};
    bindKey(st, 1, key);
    return step(st) == SQLITE_ROW;
}

QList<ConversationKey> ImStore::conversations()
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    QList<ConversationKey> out;
    sqlite3_stmt *st = prepare("SELECT chatter, conv_type FROM conversations");
    if (!st)
        return out;
    Reset r{st};
    while (step(st) == SQLITE_ROW) {
        const QString chatter = text(st, 0);
        if (chatter.isEmpty()) {
            qCWarning(lcIm) << "message store: a conversation without a chatter is skipped";
            continue;
        }
        out.append({chatter, ConversationType(sqlite3_column_int(st, 1))});
    }
    if (m_damaged)
        out.clear();  // the store these came from is about to go aside
    return out;
}

void ImStore::removeConversation(const ConversationKey &key, bool deleteMessages)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("DELETE FROM conversations WHERE chatter=? AND conv_type=?");
    if (!st)
        return;
    {
        Reset r{st};
        bindKey(st, 1, key);
        step(st);
    }
    markChangedLocked(key);
    if (!deleteMessages)
        return;
    sqlite3_stmt *del = prepare("DELETE FROM messages WHERE chatter=? AND conv_type=?");
    if (!del)
        return;
    Reset r{del};
    bindKey(del, 1, key);
    step(del);
}

std::optional<QVariantMap> ImStore::conversationExt(const ConversationKey &key)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("SELECT ext FROM conversations WHERE chatter=? AND conv_type=?");
    if (!st)
        return std::nullopt;
    Reset r{st};
    bindKey(st, 1, key);
    if (step(st) != SQLITE_ROW || sqlite3_column_type(st, 0) == SQLITE_NULL)
        return std::nullopt;
    return extColumn(st, 0);
}

void ImStore::setConversationExt(const ConversationKey &key, const QVariantMap &ext)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare(
        "INSERT INTO conversations (chatter, conv_type, ext) VALUES (?,?,?) "
        "ON CONFLICT(chatter, conv_type) DO UPDATE SET ext=excluded.ext");
    if (!st)
        return;
    Reset r{st};
    bindKey(st, 1, key);
    bindBytes(st, 3, encodeExt(ext));
    if (step(st) == SQLITE_DONE)
        markChangedLocked(key);
}

void ImStore::setValue(const QString &name, const QByteArray &json)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("INSERT OR REPLACE INTO kv (name, value) VALUES (?,?)");
    if (!st)
        return;
    Reset r{st};
    bindText(st, 1, name);
    sqlite3_bind_blob(st, 2, json.constData(), int(json.size()), SQLITE_TRANSIENT);
    // The robots' names and the groups' subjects show in every conversation's row.
    if (step(st) == SQLITE_DONE)
        markAllChangedLocked();
}

QByteArray ImStore::value(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    sqlite3_stmt *st = prepare("SELECT value FROM kv WHERE name=?");
    if (!st)
        return {};
    Reset r{st};
    bindText(st, 1, name);
    if (step(st) != SQLITE_ROW)
        return {};
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(st, 0)),
                      sqlite3_column_bytes(st, 0));
}

// ---------------------------------------------------------------------------------------------
// Change marks

namespace {

// The time of the latest message of the conversation row `c` (NULL: none), read from the index
// that orders a conversation's messages.
#define LATEST_TIME_OF(c)                                                                     \
    "(SELECT m.ts FROM messages AS m WHERE m.chatter=" c ".chatter AND m.conv_type=" c        \
    ".conv_type ORDER BY m.ts DESC, m.seq DESC LIMIT 1)"

}  // namespace

void ImStore::startChangesLocked()
{
    m_changeStore = ++g_storeOpenings;
    m_changeCount = 0;
    m_allChangedAt = 0;
    m_changedAt.clear();
    if (m_changeListener)
        m_changeListener();
}

void ImStore::markChangedLocked(const ConversationKey &key)
{
    m_changedAt.insert(key, ++m_changeCount);
    if (m_changeListener)
        m_changeListener();
}

void ImStore::markChangedLocked(const std::optional<ConversationKey> &key)
{
    if (key)
        markChangedLocked(*key);
}

void ImStore::markAllChangedLocked()
{
    m_allChangedAt = ++m_changeCount;
    if (m_changeListener)
        m_changeListener();
}

bool ImStore::writeMessageLocked(sqlite3_stmt *st, const QString &messageId)
{
    if (step(st) != SQLITE_DONE || sqlite3_changes(m_db) == 0)
        return false;
    markChangedLocked(conversationOfLocked(messageId));
    return true;
}

std::optional<ConversationKey> ImStore::conversationOfLocked(const QString &messageId)
{
    sqlite3_stmt *st = prepare("SELECT chatter, conv_type FROM messages WHERE msg_id=?");
    if (!st)
        return std::nullopt;
    Reset r{st};
    bindText(st, 1, messageId);
    if (step(st) != SQLITE_ROW)
        return std::nullopt;
    return ConversationKey{text(st, 0), ConversationType(sqlite3_column_int(st, 1))};
}

void ImStore::setChangeListener(std::function<void()> listener)
{
    QMutexLocker lock(&m_mutex);
    m_changeListener = std::move(listener);
}

ConversationChanges ImStore::changesSince(const ConversationsMark &mark)
{
    QMutexLocker lock(&m_mutex);
    DamageGuard guard{this};
    ConversationChanges out;
    out.mark = {m_changeStore, m_changeCount};
    out.everything = mark.store != m_changeStore || mark.change < m_allChangedAt;
    const auto latest = [](sqlite3_stmt *st, int column) -> std::optional<qint64> {
        if (sqlite3_column_type(st, column) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_int64(st, column);
    };
    if (out.everything) {
        sqlite3_stmt *st =
            prepare("SELECT c.chatter, c.conv_type, " LATEST_TIME_OF("c") " FROM conversations AS c");
        if (!st)
            return out;
        Reset r{st};
        while (step(st) == SQLITE_ROW) {
            const QString chatter = text(st, 0);
            if (!chatter.isEmpty())
                out.changed.append(
                    {chatter, ConversationType(sqlite3_column_int(st, 1)), latest(st, 2)});
        }
    } else {
        sqlite3_stmt *st = prepare("SELECT " LATEST_TIME_OF(
            "c") " FROM conversations AS c WHERE c.chatter=? AND c.conv_type=?");
        if (!st)
            return out;
        for (auto it = m_changedAt.cbegin(); it != m_changedAt.cend(); ++it) {
            if (it.value() <= mark.change)
                continue;
            Reset r{st};
            bindKey(st, 1, it.key());
            // No row: the conversation is no longer listed.
            out.changed.append({it.key().chatter, it.key().type,
                                step(st) == SQLITE_ROW ? latest(st, 0) : std::nullopt});
        }
    }
    // Read from a store about to go aside: the fresh one's opening tells its listener, and the
    // next look, from this mark of the old store, finds every conversation of the fresh one.
    if (m_damaged) {
        out.everything = false;
        out.changed.clear();
    }
    return out;
}

#undef LATEST_TIME_OF

}  // namespace im
