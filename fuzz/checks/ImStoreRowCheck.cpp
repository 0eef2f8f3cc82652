// The message store reading a row that another version, a crash or a hostile hand left in the
// file: bodies and extension columns of any bytes (the binary form or JSON text), and columns
// of unexpected types. The row is written through a second connection, then read through the
// store as a chat page would.
//
// Input: one selector byte per column (receiver, conversation type, time, delivery, bodies,
// ext), then the bodies bytes, a zero byte, and the ext bytes.

#include "fuzz/FuzzChecks.h"
#include "platform/core/AppPaths.h"
#include "platform/im/ImStore.h"

#include <sqlite3.h>
#include <QFile>
#include <limits>

namespace {

// Binds column `idx` as the selector byte says: as the bytes, as text, as an integer read from
// them, or as null (an empty text where the column may not be null).
void bindAs(sqlite3_stmt *st, int idx, quint8 how, const QByteArray &value, bool nullable)
{
    switch (how % 4) {
    case 0:
        sqlite3_bind_blob(st, idx, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        break;
    case 1:
        sqlite3_bind_text(st, idx, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        break;
    case 2: {
        qint64 n = 0;
        memcpy(&n, value.constData(), size_t(qMin<qsizetype>(value.size(), sizeof n)));
        sqlite3_bind_int64(st, idx, n);
        break;
    }
    default:
        if (nullable)
            sqlite3_bind_null(st, idx);
        else
            sqlite3_bind_text(st, idx, "", 0, SQLITE_STATIC);
        break;
    }
}

struct RowStores
{
    im::ImStore store;
    sqlite3 *raw = nullptr;
    RowStores()
    {
        const QString path = platform::AppPaths::ensureDir(platform::AppPaths::documents()) +
                             QStringLiteral("/fuzz-store.sqlite");
        store.open(path, QStringLiteral("t10001"));
        sqlite3_open(QFile::encodeName(path).constData(), &raw);
        // Nothing here needs to survive a power cut: a row written per input, unsynced.
        sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    }
};

}  // namespace

QString fuzzcheck::imStoreRow(const QByteArray &in)
{
    static RowStores *stores = new RowStores;
    if (in.size() < 6)
        return {};
    const auto *sel = reinterpret_cast<const quint8 *>(in.constData());
    const QByteArray rest = in.mid(6);
    const qsizetype zero = rest.indexOf('\0');
    const QByteArray bodies = zero < 0 ? rest : rest.left(zero);
    const QByteArray ext = zero < 0 ? QByteArray() : rest.mid(zero + 1);

    sqlite3_exec(stores->raw, "DELETE FROM messages", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(stores->raw,
                           "INSERT INTO messages (msg_id, chatter, conv_type, sender, receiver, "
                           "ts, is_read, is_acked, delivery, bodies, ext) "
                           "VALUES ('m1', 's20011', ?, 's20011', ?, ?, 0, 0, ?, ?, ?)",
                           -1, &st, nullptr) != SQLITE_OK)
        return QStringLiteral("the store's table is not there");
    bindAs(st, 1, sel[1], ext.left(8), false);
    bindAs(st, 2, sel[0], ext.left(16), false);
    bindAs(st, 3, sel[2], bodies.left(8), false);
    bindAs(st, 4, sel[3], bodies.right(8), false);
    bindAs(st, 5, sel[4], bodies, false);
    bindAs(st, 6, sel[5], ext, true);
    const int stepped = sqlite3_step(st);
    sqlite3_finalize(st);
    if (stepped != SQLITE_DONE)
        return {};

    const im::MessagePtr m = stores->store.messageById(QStringLiteral("m1"));
    if (!m)
        return QStringLiteral("a stored row was not read at all");
    for (const im::MessageBody &b : m->messageBodies) {
        (void)b.hasAttachment();
        (void)b.toJson(true);
    }
    for (int type = 0; type < 3; ++type)
        (void)stores->store.loadMessages({QStringLiteral("s20011"), im::ConversationType(type)}, 20,
                                         std::numeric_limits<qint64>::max());
    return {};
}
