/*
 * Wraps one SQLite connection: open() keeps a handle only after checking that the file really is a
 * database, and query() runs each statement through prepare, bind, step and finish. prepare() and
 * finish() share the statement cache. With caching on, prepare takes a statement out of the hash
 * and finish puts it back reset, so a statement is never in the cache while it runs. close()
 * finalizes whatever the cache holds before closing the connection, and the destructor calls it.
 * execute() and tableExists() are query() with the rows ignored or tested for emptiness.
 */
#include "foundation/model/SqliteDatabase.h"

#include "platform/core/Logging.h"

#include <QVariantMap>
#include <sqlite3.h>

namespace foundation::model {

SqliteDatabase::SqliteDatabase(QString path) : m_path(std::move(path)) {}

SqliteDatabase::~SqliteDatabase() { close(); }

// Opening an open database returns true without reopening it, and an empty path fails without
// touching SQLite.
bool SqliteDatabase::open(bool writable)
{
    if (m_db)
        return true;
    if (m_path.isEmpty())
        return false;
    const int flags = writable ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                               : SQLITE_OPEN_READONLY;
    sqlite3 *db = nullptr;
    // On failure SQLite may still hand back a handle that carries the error text, so it is read
    // for the log and then closed; a null handle means none could be allocated.
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        qCWarning(lcStore) << "sqlite open failed:" << (db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return false;
    }
    // A file that is not a database opens fine and fails on first use: find out now.
    sqlite3_stmt *probe = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe,
                                      nullptr);
    // The probe counts as usable only when its first step yields a row, and count(*) gives one row
    // on any readable schema.
    const bool usable = rc == SQLITE_OK && sqlite3_step(probe) == SQLITE_ROW;
    sqlite3_finalize(probe);
    if (!usable) {
        qCWarning(lcStore) << "sqlite file unusable:" << sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    // The handle is stored only after the probe, so isOpen() is never true for a file that failed
    // it.
    m_db = db;
    return true;
}

void SqliteDatabase::close()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

sqlite3_stmt *SqliteDatabase::prepare(const QString &sql)
{
    if (!m_db)
        return nullptr;
    // A cache hit is removed from the hash and returned reset with its old bindings cleared, so
    // the caller starts fresh; a miss, or caching off, prepares a new statement that finish() may
    // keep later.
    if (m_cacheStatements) {
        if (sqlite3_stmt *cached = m_statements.take(sql)) {
            sqlite3_reset(cached);
            sqlite3_clear_bindings(cached);
            return cached;
        }
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // The byte length is passed with the text, so SQLite reads exactly the converted SQL.
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        qCWarning(lcStore) << "sqlite prepare failed:" << sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

void SqliteDatabase::finish(const QString &sql, sqlite3_stmt *stmt)
{
    if (!stmt)
        return;
    // Taken out of the cache while in use, so a nested query never shares a statement.
    if (m_cacheStatements && !m_statements.contains(sql)) {
        sqlite3_reset(stmt);
        m_statements.insert(sql, stmt);
    } else {
        // Reached when caching is off or a nested query already put back a statement for the same
        // text; this second one is finalized.
        sqlite3_finalize(stmt);
    }
}

bool SqliteDatabase::bind(sqlite3_stmt *stmt, const QVariantList &bindings)
{
    // Parameter counts must match exactly: "SELECT ?, ?" with one value fails before anything is
    // bound, instead of leaving the second parameter NULL.
    if (sqlite3_bind_parameter_count(stmt) != bindings.size()) {
        qCWarning(lcStore) << "sqlite: statement takes" << sqlite3_bind_parameter_count(stmt)
                           << "values, given" << bindings.size();
        return false;
    }
    for (int i = 0; i < bindings.size(); ++i) {
        const QVariant &v = bindings.at(i);
        // SQLite numbers parameters from 1.
        const int at = i + 1;
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // Every integer width goes in as a 64-bit integer, and a Bool binds as 0 or 1.
            rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, at, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which `b` needs because it dies at the
            // end of this case.
            rc = sqlite3_bind_blob64(stmt, at, b.constData(), sqlite3_uint64(b.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(stmt, at);
            break;
        default: {
            // A null variant of another type binds NULL, but a null QString falls through and
            // binds an empty text; any other type, a date included, binds its toString() form.
            if (v.isNull() && v.typeId() != QMetaType::QString) {
                rc = sqlite3_bind_null(stmt, at);
                break;
            }
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, at, t.constData(), sqlite3_uint64(t.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

static QVariant columnValue(sqlite3_stmt *stmt, int col)
{
    // A NULL column, the one type not listed, comes back as an invalid QVariant.
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT:
        // The length comes from sqlite3_column_bytes read after the text pointer, so it matches
        // the text form and the copy stops at the right byte.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                 sqlite3_column_bytes(stmt, col));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)),
                          sqlite3_column_bytes(stmt, col));
    default:
        return QVariant();
    }
}

QVariantList SqliteDatabase::query(const QString &sql, const QVariantList &bindings, bool *ok)
{
    QVariantList rows;
    bool good = false;
    sqlite3_stmt *stmt = prepare(sql);
    if (stmt && bind(stmt, bindings)) {
        const int columns = sqlite3_column_count(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QVariantMap row;
            // Rows are keyed by column name, so two columns named alike leave one key holding the
            // later column's value.
            for (int c = 0; c < columns; ++c)
                row.insert(QString::fromUtf8(sqlite3_column_name(stmt, c)),
                           columnValue(stmt, c));
            rows.append(row);
        }
        // Any ending other than SQLITE_DONE is an error, and the rows read so far are dropped so a
        // caller never gets a partial result.
        good = rc == SQLITE_DONE;
        if (!good) {
            qCWarning(lcStore) << "sqlite step failed:" << sqlite3_errmsg(m_db);
            rows.clear();
        }
    }
    // finish() runs on every path, a failed prepare or bind included, so the statement returns to
    // the cache or is finalized.
    finish(sql, stmt);
    if (ok)
        *ok = good;
    return rows;
}

bool SqliteDatabase::execute(const QString &sql, const QVariantList &bindings)
{
    bool ok = false;
    query(sql, bindings, &ok);
    return ok;
}

bool SqliteDatabase::tableExists(const QString &table)
{
    bool ok = false;
    // Matches tables and views case-insensitively, so "Users" finds "users"; a query that fails
    // reads as absent.
    const QVariantList rows = query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND "
                       "lower(name) = lower(?)"),
        {table}, &ok);
    return ok && !rows.isEmpty();
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    // 0 when no connection is open.
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

QString SqliteDatabase::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

}  // namespace foundation::model
