#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace foundation::model {

class SqliteDatabase;

// Access to the SQLite databases shipped with the client (the area tree "ZhiYuArea.db" and the
// city names "kz67_city.sqlite"). One shared manager holds one current database at a time;
// pointing it at another file replaces (and closes) the previous one. Shipped databases are
// opened read-only. Values always travel as bound parameters ("?" in the statement), never
// formatted into the SQL text, so a quote or a "%" in a name stays data.
class PlaceDatabase final
{
public:
    static PlaceDatabase *shared();
    // Drops the shared manager and its database (tests start from a fresh one).
    static void resetShared();

    // Makes a database object for `path` the current one; does not open it.
    void readerDatabase(const QString &path);
    // Opens the current database read-only. False (logged "数据库打开失败") when there is none
    // or it cannot be opened.
    bool opendb();
    // Runs `sql` with `bindings` on the current, opened database and returns one dictionary
    // per row (column name to value) in the order of the result. A missing `tableName` is
    // logged ("表名不存在") and the statement still runs; a failing statement gives no rows.
    QVariantList queryTable(const QString &sql, const QString &tableName,
                            const QVariantList &bindings = {});

    // The client's own writable database "KZ67.db" in the documents folder. Nothing in the
    // client uses it today; it is kept for local data that does not belong to the server.
    void createDatabase();
    void createTable(const QString &tableName, const QString &sql);
    // Executes a changing statement; returns the row id of the last inserted row.
    qint64 updateTable(const QString &sql, const QVariantList &bindings = {});

    QString currentPath() const;
    QString tableName;  // kept for callers; nothing sets it

    // The whole order every reader follows, as one step that no other caller can interleave:
    // find the shipped resource, point the manager at it, open it, query. Empty when the
    // resource is missing or does not open.
    static QVariantList queryResource(const QString &name, const QString &type, const QString &sql,
                                      const QString &tableName, const QVariantList &bindings = {});

    // The area code of a city by its name in the shipped city table ("北京市" → "110000"); ""
    // when the name is unknown.
    static QString queryCityId(const QString &areaName);

    ~PlaceDatabase();

private:
    PlaceDatabase();
    bool openCurrent(bool writable);

    std::unique_ptr<SqliteDatabase> m_db;
    mutable QRecursiveMutex m_mutex;
};

}  // namespace foundation::model
