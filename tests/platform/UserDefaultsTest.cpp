#include "platform/core/AppPaths.h"
#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

using platform::UserDefaults;

class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { UserDefaults::standard().resetAll(); }
    UserDefaults &defaults() { return UserDefaults::standard(); }
};

TEST_F(UserDefaultsTest, EveryPropertyListKindSurvivesAReload)
{
    const QDateTime when(QDate(2026, 12, 13), QTime(8, 30, 15), Qt::UTC);
    const QVariantMap nested{{"name", "王老师"}, {"ids", QVariantList{1, 2, 3}}};
    const QList<QPair<QString, QVariant>> values = {
        {"text", QStringLiteral("知屿 teacher")},
        {"integer", qlonglong(-42)},
        {"big", qlonglong(9007199254740993LL)},
        {"real", 12.5},
        {"yes", true},
        {"no", false},
        {"date", when},
        {"data", QByteArray("\x00\x01\xff", 3)},
        {"array", QVariantList{"a", 2, 3.5, false}},
        {"dict", nested},
        {"empty", QVariantMap{}},
    };
    for (const auto &[key, value] : values)
        ASSERT_TRUE(defaults().setObject(value, key)) << key.toStdString();

    defaults().reload();
    for (const auto &[key, value] : values) {
        const QVariant back = defaults().objectForKey(key);
        if (value.typeId() == QMetaType::QVariantList) {
            EXPECT_EQ(back.toList().size(), value.toList().size()) << key.toStdString();
        }
        EXPECT_EQ(back.toString(), value.toString()) << key.toStdString();
    }
    EXPECT_EQ(defaults().dictionaryForKey("dict").value("name").toString(), "王老师");
    EXPECT_EQ(defaults().arrayForKey("array").at(1).toLongLong(), 2);
    EXPECT_EQ(defaults().integerForKey("integer"), -42);
    EXPECT_EQ(defaults().integerForKey("big"), 9007199254740993LL);
    EXPECT_TRUE(defaults().boolForKey("yes"));
    EXPECT_EQ(defaults().objectForKey("date").toDateTime(), when);
    EXPECT_EQ(defaults().objectForKey("data").toByteArray(), QByteArray("\x00\x01\xff", 3));
}

TEST_F(UserDefaultsTest, MissingKeysGiveThePlatformDefaults)
{
    EXPECT_FALSE(defaults().objectForKey("nothing").isValid());
    EXPECT_TRUE(defaults().stringForKey("nothing").isNull());
    EXPECT_EQ(defaults().integerForKey("nothing"), 0);
    EXPECT_FALSE(defaults().boolForKey("nothing"));
    EXPECT_TRUE(defaults().dictionaryForKey("nothing").isEmpty());
}

TEST_F(UserDefaultsTest, AValueHoldingANullIsRefusedAndTheFileStaysAsItWas)
{
    ASSERT_TRUE(defaults().setObject(QVariantMap{{"token", "abc"}}, "userInfo"));
    QFile before(defaults().filePath());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytesBefore = before.readAll();

    const QVariant null = QVariant::fromValue(nullptr);
    const QList<QVariant> refused = {
        null,
        QVariantMap{{"token", "x"}, {"avatar", null}},
        QVariantMap{{"deep", QVariantList{QVariantMap{{"k", null}}}}},
        QVariantList{1, null},
        QVariant::fromValue(QPoint(1, 2)),
    };
    for (const QVariant &value : refused)
        EXPECT_FALSE(defaults().setObject(value, "userInfo"));

    QFile after(defaults().filePath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytesBefore);
    defaults().reload();
    EXPECT_EQ(defaults().dictionaryForKey("userInfo").value("token").toString(), "abc");
}

TEST_F(UserDefaultsTest, StoreIsAnOwnerOnlyXmlPropertyList)
{
    ASSERT_TRUE(defaults().setObject("secret", "token"));
    const QFileInfo info(defaults().filePath());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                    QFile::WriteOther),
              QFile::Permissions());
    QFile file(info.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("<plist"));
    EXPECT_TRUE(xml.contains("<key>token</key>"));
}

TEST_F(UserDefaultsTest, RemovingAKeyAndSettingNothing)
{
    defaults().setObject(3, "times");
    defaults().removeObjectForKey("times");
    EXPECT_FALSE(defaults().contains("times"));
    defaults().setObject(4, "times");
    EXPECT_TRUE(defaults().setObject(QVariant(), "times"));  // nil removes
    defaults().reload();
    EXPECT_FALSE(defaults().contains("times"));
}

TEST(PlistFileTest, ArrayFilesRoundTripAndUnreadableFilesAreEmpty)
{
    const QString path = platform::AppPaths::documents() + "/grades.plist";
    const QVariantList list{QVariantMap{{"id", "1"}, {"name", "一年级"}}, QVariantMap{{"id", "2"}}};
    ASSERT_TRUE(platform::Plist::writeFile(path, list));
    EXPECT_EQ(platform::Plist::readArray(path), list);
    EXPECT_TRUE(platform::Plist::readDictionary(path).isEmpty());  // wrong kind

    EXPECT_FALSE(platform::Plist::writeFile(path, QVariantList{QVariant::fromValue(nullptr)}));
    EXPECT_EQ(platform::Plist::readArray(path), list);  // refused write kept the old file

    QFile junk(platform::AppPaths::documents() + "/junk.plist");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a plist");
    junk.close();
    EXPECT_TRUE(platform::Plist::readArray(junk.fileName()).isEmpty());
    EXPECT_TRUE(platform::Plist::readArray(platform::AppPaths::documents() + "/none").isEmpty());
}
