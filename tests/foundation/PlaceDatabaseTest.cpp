/*
 * Checks place look-ups over two SQLite files bundled with the app: an area tree whose rows link
 * by parent_id, and a city table searched by area_name. The helpers wrap
 * PlaceDatabase::queryResource, always passing names and codes as bound values. The tests walk the
 * province, city and district levels, look up codes by exact name, and pass quote and wildcard
 * characters as plain data. They also confirm that a missing file, a file that is not a database,
 * or the wrong table gives empty results plus log lines. PlaceDatabase::shared is a single object
 * whose current file follows readerDatabase, createTable and queryCityId, as the currentPath
 * checks show.
 */
#include "support/DebugLogs.h"
#include "foundation/model/Areas.h"
#include "foundation/model/Codes.h"
#include "foundation/model/PlaceDatabase.h"
#include "platform/core/AppPaths.h"

#include <gtest/gtest.h>
#include <QFile>

using foundation::model::PlaceDatabase;

namespace {

// Resource name and type pairs, handed both to AppPaths::bundleFile and to queryResource.
const QString kArea = QStringLiteral("ZhiYuArea");
const QString kAreaType = QStringLiteral("db");
const QString kCity = QStringLiteral("kz67_city");
const QString kCityType = QStringLiteral("sqlite");

// Returns the rows whose parent_id equals parent, as maps. The tree test passes parent both as
// text and as a number.
QVariantList children(const QVariant &parent)
{
    return PlaceDatabase::queryResource(kArea, kAreaType,
                                        QStringLiteral("SELECT * FROM area WHERE parent_id = ?;"),
                                        QStringLiteral("area"), {parent});
}

// Maps each row's name to its code. When two rows share a name, insert overwrites, so the later
// row wins.
QMap<QString, qlonglong> byName(const QVariantList &rows, const QString &nameKey,
                                const QString &codeKey)
{
    QMap<QString, qlonglong> out;
    for (const QVariant &row : rows)
        out.insert(row.toMap().value(nameKey).toString(), row.toMap().value(codeKey).toLongLong());
    return out;
}

// The first matching row's area_code, or a null QString when no row has exactly this name.
QString cityCode(const QString &name)
{
    const QVariantList rows = PlaceDatabase::queryResource(
        kCity, kCityType, QStringLiteral("SELECT * FROM 'city' WHERE  area_name=? "),
        QStringLiteral("city"), {name});
    return rows.isEmpty() ? QString() : rows.first().toMap().value("area_code").toString();
}

// Collects the log lines written while it lives.
class LogCapture
{
public:
    // Clears the shared static list and installs the handler, keeping the previous handler so the
    // destructor can restore it. Because s_lines is static, only one capture can be active at a
    // time.
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    bool has(const QString &text) const { return s_lines.contains(text); }

private:
    // Keeps only the message text; the type and context are ignored.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        s_lines.append(msg);
    }
    static inline QStringList s_lines;
    // Declared before m_previous, so debug output is already on before the constructor body runs
    // and stays on until the old handler is back.
    kwtest::DebugLogsOn m_debugLogs;  // the SQL log is a debug line
    QtMessageHandler m_previous;
};

QStringList codes(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows)
        out.append(row.toMap().value("city_code").toString());
    return out;
}

}  // namespace

TEST(PlaceDatabaseTest, ShippedDatabasesAreBundledAsFiles)
{
    for (const auto &[name, type] : {std::pair(kArea, kAreaType), std::pair(kCity, kCityType)}) {
        const QString path = platform::AppPaths::bundleFile(name, type);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Checks the first 16 bytes, which begin with the SQLite header text in a real database
        // file.
        EXPECT_TRUE(file.read(16).startsWith("SQLite format 3"));
    }
}

TEST(PlaceDatabaseTest, AreaTreeWalksProvinceCityDistrict)
{
    // The chooser's first level: every province-level region of the country.
    const auto provinces = byName(children(QStringLiteral("86")), "city", "city_code");
    // The top level holds 34 rows under the parent value "86".
    EXPECT_EQ(provinces.size(), 34);
    EXPECT_EQ(provinces.value("北京市"), 110000);
    EXPECT_EQ(provinces.value("广东省"), 440000);
    EXPECT_EQ(provinces.value("新疆维吾尔自治区"), 650000);

    // Codes may come as text or as numbers; both reach the same rows.
    const auto cities = byName(children(440000), "city", "city_code");
    EXPECT_EQ(cities.value("广州市"), 440100);
    EXPECT_EQ(cities.value("深圳市"), 440300);
    // The same parent given as a number and as text must return identical maps.
    EXPECT_EQ(cities, byName(children(QStringLiteral("440000")), "city", "city_code"));

    const auto districts = byName(children(QStringLiteral("440100")), "city", "city_code");
    EXPECT_EQ(districts.value("天河区"), 440106);
    // A district has no children, so the walk ends at the third level.
    EXPECT_TRUE(children(440106).isEmpty());

    // A municipality has one city-level row, named as the municipality.
    const QVariantList beijing = children(110000);
    ASSERT_EQ(beijing.size(), 1);
    EXPECT_EQ(beijing.first().toMap().value("city").toString(), "北京市");
    EXPECT_EQ(beijing.first().toMap().value("city_code").toLongLong(), 110100);
    EXPECT_EQ(byName(children(110100), "city", "city_code").value("朝阳区"), 110105);

    // The certification form names a city by its code.
    const QVariantList byCode = PlaceDatabase::queryResource(
        kArea, kAreaType, QStringLiteral("SELECT * FROM area WHERE city_code = ?;"),
        QStringLiteral("area"), {QStringLiteral("320500")});
    // city_code is unique here: exactly one row, whose parent is its province.
    ASSERT_EQ(byCode.size(), 1);
    EXPECT_EQ(byCode.first().toMap().value("city").toString(), "苏州市");
    EXPECT_EQ(byCode.first().toMap().value("parent_id").toLongLong(), 320000);
}

TEST(PlaceDatabaseTest, CityDatabaseFindsCodesByExactName)
{
    struct Case
    {
        const char *name;
        const char *code;
    };
    // Each name must match exactly. The quoted OR text finds nothing because it is bound as a
    // value, not spliced into the SQL.
    const Case cases[] = {
        {"北京市", "110000"},  // the municipality, not its districts
        {"广东省", "440000"},
        {"深圳市", "440300"},
        {"苏州市", "320500"},
        {"朝阳区", "110105"},  // two districts share the name: the first one answers
        {"仙桃市", "429004"},  // a county-level city directly under its province
        {"深圳", ""},          // exact names only
        {"", ""},
        {"北京市' OR '1'='1", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cityCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

TEST(PlaceDatabaseTest, CityIdsByNameKeepQuotesAndPercentAsData)
{
    const QVariantList all = PlaceDatabase::queryResource(
        kArea, kAreaType, QStringLiteral("SELECT count(*) AS n FROM area"), QStringLiteral("area"));
    ASSERT_EQ(all.size(), 1);
    // The total row count, which the empty-text search below must equal.
    const qlonglong total = all.first().toMap().value("n").toLongLong();
    EXPECT_GT(total, 3000);

    // The empty text matches every row.
    EXPECT_EQ(foundation::areas::queryCityIDByCityName(QString()).size(), total);
    EXPECT_EQ(foundation::areas::queryCityIDByCityName(QStringLiteral("")).size(), total);

    // Every area whose name contains the text matches, across different provinces.
    const QStringList chaoyang = codes(foundation::areas::queryCityIDByCityName("朝阳"));
    EXPECT_TRUE(chaoyang.contains("110105"));
    EXPECT_TRUE(chaoyang.contains("220104"));
    EXPECT_TRUE(chaoyang.contains("211300"));  // 朝阳市
    // Each row returned carries only the city_code column.
    EXPECT_EQ(foundation::areas::queryCityIDByCityName("朝阳").first().toMap().keys(),
              QStringList{"city_code"});

    // Characters that mean something to SQL are only text.
    for (const char *text :
         {"'", "%", "_", "\\", "朝阳%", "%'", "' OR 1=1 --", "\"", "'; DROP TABLE area; --"})
        EXPECT_TRUE(foundation::areas::queryCityIDByCityName(QString::fromUtf8(text)).isEmpty())
            << text;
}

TEST(PlaceDatabaseTest, FailuresGiveEmptyResults)
{
    PlaceDatabase *db = PlaceDatabase::shared();
    EXPECT_EQ(db, PlaceDatabase::shared());
    LogCapture log;

    // A file that does not exist is not created and does not open.
    const QString missing = platform::AppPaths::temporary() + "/missing.db";
    // Points the shared object at a path that does not exist; opening it must fail without
    // creating the file.
    db->readerDatabase(missing);
    EXPECT_FALSE(db->opendb());
    EXPECT_TRUE(db->queryTable("SELECT * FROM area", "area").isEmpty());
    EXPECT_FALSE(QFile::exists(missing));

    // A file that is not a database.
    const QString junk = platform::AppPaths::temporary() + "/junk.db";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not sqlite at all, just some text to fill a page");
    f.close();
    // A file that holds only text also fails to open.
    db->readerDatabase(junk);
    EXPECT_FALSE(db->opendb());

    // The city database has no table "area": the statement fails, no rows.
    EXPECT_TRUE(
        PlaceDatabase::queryResource(kCity, kCityType, "SELECT * FROM area", QStringLiteral("area"))
            .isEmpty());
    EXPECT_TRUE(log.has("表名不存在"));
    EXPECT_TRUE(log.has("数据库打开失败"));
    // The failed statement is logged together with its SQL text, which is why LogCapture turns
    // debug lines on.
    EXPECT_TRUE(log.has("sql=====SELECT * FROM area"));
    // A missing resource.
    EXPECT_TRUE(PlaceDatabase::queryResource("NoSuchDb", "db", "SELECT 1", "x").isEmpty());
    // Values that do not fit the statement run nothing.
    EXPECT_TRUE(PlaceDatabase::queryResource(kArea, kAreaType,
                                             "SELECT * FROM area WHERE parent_id = ?", "area", {})
                    .isEmpty());
}

TEST(PlaceDatabaseTest, ShippedDatabasesAreNeverWritten)
{
    PlaceDatabase *db = PlaceDatabase::shared();
    db->readerDatabase(platform::AppPaths::bundleFile(kArea, kAreaType));
    ASSERT_TRUE(db->opendb());
    // Writes to the bundled area file leave it unchanged: all 34 top-level rows remain, and the
    // inserted row is absent.
    db->updateTable("DELETE FROM area");
    db->updateTable("INSERT INTO area (city_code, parent_id, city, level) VALUES (1, 86, 'x', 1)");
    EXPECT_EQ(children(QStringLiteral("86")).size(), 34);
    EXPECT_TRUE(db->queryTable("SELECT * FROM area WHERE city_code = 1", "area").isEmpty());
}

TEST(PlaceDatabaseTest, OwnDatabaseInDocumentsIsWritable)
{
    PlaceDatabase *db = PlaceDatabase::shared();
    // createTable moves the shared object onto KZ67.db in the documents folder.
    db->createTable("note", "CREATE TABLE note (id INTEGER PRIMARY KEY, text TEXT)");
    EXPECT_EQ(db->currentPath(), platform::AppPaths::documents() + "/KZ67.db");
    // The results 1 and then 2 follow the new row ids; an affected-row count would be 1 both
    // times.
    EXPECT_EQ(db->updateTable("INSERT INTO note (text) VALUES (?)", {QStringLiteral("a'b")}), 1);
    EXPECT_EQ(db->updateTable("INSERT INTO note (text) VALUES (?)", {QStringLiteral("c")}), 2);
    // Making the table again leaves its rows alone.
    db->createTable("note", "CREATE TABLE note (id INTEGER PRIMARY KEY, text TEXT)");
    // After the second createTable both rows remain, and the quote in "a'b" comes back intact.
    const QVariantList rows = db->queryTable("SELECT text FROM note ORDER BY id", "note");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first().toMap().value("text").toString(), "a'b");
}

TEST(PlaceDatabaseTest, CityCodeFromTheShippedDatabaseWithTheNameAsData)
{
    EXPECT_EQ(PlaceDatabase::queryCityId("北京市"), "110000");
    // queryCityId leaves the shared object on the bundled city file.
    EXPECT_TRUE(PlaceDatabase::shared()->currentPath().contains(kCity));
    EXPECT_EQ(PlaceDatabase::queryCityId("没有这个地方"), "");
    // A quote stays part of the name: no row, and no SQL error that matches everything.
    EXPECT_EQ(PlaceDatabase::queryCityId("北京市' OR '1'='1"), "");
}
