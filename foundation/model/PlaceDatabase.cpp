/*
 * Serves queries on SQLite files through one shared manager that holds a single current database
 * behind a recursive mutex. Readers go through queryResource, which points the manager at a
 * shipped file, opens it and queries while keeping the lock, so no other thread can switch files
 * between those steps. Only the client's own file in the documents folder is opened writable;
 * createTable and updateTable work on it.
 */
#include "foundation/model/PlaceDatabase.h"

#include "foundation/model/SqliteDatabase.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/SharedState.h"

namespace foundation::model {

namespace {
// Registers resetShared with the Foundation layer's shared-state reset. The bool exists only to
// run the registration during static initialisation.
const bool g_placesReset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Foundation, [] { PlaceDatabase::resetShared(); });
}  // namespace

namespace {
QRecursiveMutex g_sharedMutex;
std::unique_ptr<PlaceDatabase> g_shared;

QString kOwnDatabaseName() { return QStringLiteral("KZ67.db"); }
}  // namespace

PlaceDatabase::PlaceDatabase() = default;
PlaceDatabase::~PlaceDatabase() = default;

PlaceDatabase *PlaceDatabase::shared()
{
    QMutexLocker lock(&g_sharedMutex);
    if (!g_shared)
        g_shared.reset(new PlaceDatabase);
    return g_shared.get();
}

void PlaceDatabase::resetShared()
{
    QMutexLocker lock(&g_sharedMutex);
    g_shared.reset();
}

void PlaceDatabase::readerDatabase(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    qCDebug(lcStore).noquote() << QStringLiteral("dbpath========%1").arg(path);
    // Replacing the pointer destroys the previous database object.
    m_db = std::make_unique<SqliteDatabase>(path);
}

bool PlaceDatabase::openCurrent(bool writable)
{
    // Callers hold m_mutex. Statement caching is switched on again after every successful open.
    if (!m_db || !m_db->open(writable)) {
        qCWarning(lcStore).noquote() << QStringLiteral("数据库打开失败");
        return false;
    }
    qCDebug(lcStore).noquote() << QStringLiteral("数据库打开成功");
    m_db->setShouldCacheStatements(true);
    return true;
}

bool PlaceDatabase::opendb()
{
    QMutexLocker lock(&m_mutex);
    // Only the client's own database may be written; everything else was shipped with it.
    const bool own = m_db && m_db->path().endsWith(QLatin1Char('/') + kOwnDatabaseName()) &&
                     m_db->path().startsWith(platform::AppPaths::documents());
    // Writable only when the path ends in "/KZ67.db" and begins with the documents folder. Every
    // other file goes to openCurrent as read-only.
    return openCurrent(own);
}

QVariantList PlaceDatabase::queryTable(const QString &sql, const QString &tableName,
                                       const QVariantList &bindings)
{
    QMutexLocker lock(&m_mutex);
    qCDebug(lcStore).noquote() << QStringLiteral("sql=====%1").arg(sql);
    // A missing or unopened database returns no rows without running the statement.
    if (!m_db || !m_db->isOpen())
        return {};
    if (!m_db->tableExists(tableName))
        qCWarning(lcStore).noquote() << QStringLiteral("表名不存在");
    return m_db->query(sql, bindings);
}

void PlaceDatabase::createDatabase()
{
    QMutexLocker lock(&m_mutex);
    const QString path = platform::AppPaths::documents() + QLatin1Char('/') + kOwnDatabaseName();
    qCDebug(lcStore).noquote() << QStringLiteral("dbpath========%1").arg(path);
    m_db = std::make_unique<SqliteDatabase>(path);
}

void PlaceDatabase::createTable(const QString &tableName, const QString &sql)
{
    QMutexLocker lock(&m_mutex);
    // The own database is created on first use. opendb then takes the recursive mutex again and
    // opens it writable. When the table already exists, the statement is skipped, so repeated
    // calls create it once.
    if (!m_db)
        createDatabase();
    if (!opendb())
        return;
    if (!m_db->tableExists(tableName) && m_db->execute(sql))
        qCDebug(lcStore).noquote() << QStringLiteral("创建完成");
}

qint64 PlaceDatabase::updateTable(const QString &sql, const QVariantList &bindings)
{
    QMutexLocker lock(&m_mutex);
    qCDebug(lcStore).noquote() << QStringLiteral("sql=====%1").arg(sql);
    const bool ok = m_db && m_db->isOpen() && m_db->execute(sql, bindings);
    qCDebug(lcStore).noquote() << (ok ? QStringLiteral("插入数据成功!")
                                      : QStringLiteral("插入数据失败！"));
    // Returns 0 when there is no database object; otherwise the database's last inserted row id,
    // whatever ok is.
    return m_db ? m_db->lastInsertRowId() : 0;
}

QString PlaceDatabase::currentPath() const
{
    QMutexLocker lock(&m_mutex);
    return m_db ? m_db->path() : QString();
}

QVariantList PlaceDatabase::queryResource(const QString &name, const QString &type,
                                          const QString &sql, const QString &tableName,
                                          const QVariantList &bindings)
{
    const QString path = platform::AppPaths::bundleFile(name, type);
    PlaceDatabase *manager = shared();
    // The manager's lock is held across all four steps. readerDatabase, opendb and queryTable take
    // the same mutex again, which is why it must be recursive.
    QMutexLocker lock(&manager->m_mutex);
    manager->readerDatabase(path);
    if (!manager->opendb())
        return {};
    return manager->queryTable(sql, tableName, bindings);
}

QString PlaceDatabase::queryCityId(const QString &areaName)
{
    // The name is a bound value, so a quote in it is data, never SQL.
    const QVariantList rows =
        queryResource(QStringLiteral("kz67_city"), QStringLiteral("sqlite"),
                      QStringLiteral("SELECT * FROM city WHERE area_name = ?"),
                      QStringLiteral("city"), {areaName});
    qCInfo(lcStore).noquote() << QStringLiteral("cityIds===%1").arg(rows.size());
    if (rows.isEmpty())
        return QString(QLatin1String(""));
    // When several rows share the name, the first row's area_code is used.
    return rows.first().toMap().value(QStringLiteral("area_code")).toString();
}

}  // namespace foundation::model
