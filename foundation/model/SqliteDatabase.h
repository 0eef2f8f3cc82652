#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace foundation::model {

// A thin wrapper around one SQLite file: open (read-only or writable), prepared statements
// with bound parameters (optionally cached), rows as dictionaries.
class SqliteDatabase final
{
public:
    explicit SqliteDatabase(QString path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    const QString &path() const { return m_path; }
    // Read-only never creates the file; writable creates it when missing.
    bool open(bool writable);
    bool isOpen() const { return m_db != nullptr; }
    void close();
    void setShouldCacheStatements(bool on) { m_cacheStatements = on; }

    bool tableExists(const QString &table);
    // Rows of a query; `ok` false when the statement could not run.
    QVariantList query(const QString &sql, const QVariantList &bindings, bool *ok = nullptr);
    bool execute(const QString &sql, const QVariantList &bindings = {});
    qint64 lastInsertRowId() const;
    QString lastError() const;

private:
    sqlite3_stmt *prepare(const QString &sql);
    void finish(const QString &sql, sqlite3_stmt *stmt);
    bool bind(sqlite3_stmt *stmt, const QVariantList &bindings);

    QString m_path;
    sqlite3 *m_db = nullptr;
    bool m_cacheStatements = false;
    QHash<QString, sqlite3_stmt *> m_statements;
};

}  // namespace foundation::model
