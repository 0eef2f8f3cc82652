/*
 * Tests the signed-in user and teacher records: how many fields each table lists, filling the user
 * by key, and the renaming that only the key-value fill performs. The user fill covers the nested
 * teacherDetail record, one data key that lands in a field of another name, and merging a later
 * record over an earlier one. The renaming is contrasted with setAttributes, which leaves the
 * renamed fields unset, and the last test checks that basic information keeps values in the form
 * the data holds them.
 */
#include "foundation/model/SignedInUser.h"
#include "foundation/model/TeacherBasicInfo.h"
#include "foundation/model/TeacherSummary.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <QJsonObject>

using foundation::model::SignedInUser;
using foundation::model::TeacherBasicInfo;
using foundation::model::TeacherDetail;
using foundation::model::TeacherSummary;

namespace {
QVariantMap userJsonMap(const char *json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}
}  // namespace

TEST(ModelUser, FieldListsAreComplete)
{
    EXPECT_EQ(SignedInUser::staticFieldTable().fields().size(), 26);  // + teacherDetail
    EXPECT_EQ(TeacherDetail::staticFieldTable().fields().size(), 59);
    EXPECT_EQ(TeacherBasicInfo::staticFieldTable().fields().size(), 67);
    EXPECT_EQ(TeacherSummary::staticFieldTable().fields().size(), 37);
}

TEST(ModelUser, UserRecordFillsByKeyWithDetailAndRenamedLevel)
{
    SignedInUser user;
    user.setValuesForKeysWithDictionary(userJsonMap(R"({
        "status": 1, "new_level": 3, "hxUseraccount": "ignored", "chatUsername": "t100",
        "teacherDetail": {"priMobile": "13800000000", "id": 77, "newLevel": "金牌",
                          "subject": "2,3", "snrating": {"remark": "r"}, "unknown": 1}})"));
    EXPECT_NE(user.status.metaType().id(), QMetaType::QString);  // kept as the number it was
    EXPECT_EQ(user.status.toInt(), 1);
    // Data key new_level lands in the field level_new.
    EXPECT_EQ(user.level_new.toInt(), 3);
    EXPECT_EQ(user.chatUsername.toString(), QStringLiteral("t100"));
    // hxUseraccount has no field, so the fill drops it.
    EXPECT_FALSE(user.valueForKey(QStringLiteral("hxUseraccount")).isValid());
    // The nested object becomes a TeacherDetail of its own.
    ASSERT_TRUE(user.teacherDetail);
    EXPECT_EQ(user.teacherDetail->priMobile.toString(), QStringLiteral("13800000000"));
    EXPECT_EQ(user.teacherDetail->subject.toString(), QStringLiteral("2,3"));
    // The detail is built by the dictionary fill, which does not rename keys.
    EXPECT_FALSE(user.teacherDetail->teacherId.isValid());
    EXPECT_FALSE(user.teacherDetail->levelName.isValid());
    EXPECT_EQ(user.teacherDetail->snrating.toMap().value("remark").toString(), QStringLiteral("r"));

    // A later record merges: absent keys keep their values; an empty-text detail drops it.
    user.setValuesForKeysWithDictionary(userJsonMap(R"({"nickname": "张", "teacherDetail": ""})"));
    EXPECT_EQ(user.nickname.toString(), QStringLiteral("张"));
    EXPECT_EQ(user.chatUsername.toString(), QStringLiteral("t100"));
    // Absent keys keep their earlier values. Empty text for teacherDetail clears the detail.
    EXPECT_FALSE(user.teacherDetail);
}

TEST(ModelUser, KeyValueFillingRenamesWhereTheDictionaryFillSkips)
{
    struct Case {
        const char *name;
        // fill runs one model type with the same record in either mode and hands back the field
        // the renaming should fill.
        std::function<QVariant(const QVariantMap &, bool byKey)> fill;
        const char *record;
        QVariant expected;
    };
    const QList<Case> cases = {
        {"basic information id → ID",
         [](const QVariantMap &r, bool byKey) {
             TeacherBasicInfo m;
             byKey ? m.setValuesForKeysWithDictionary(r) : m.setAttributes(r);
             EXPECT_EQ(m.cName.toString(), QStringLiteral("王"));
             EXPECT_FALSE(m.valueForKey(QStringLiteral("latitude")).isValid());
             return m.ID;
         },
         R"({"id": "9", "cName": "王", "latitude": "30.1"})", QStringLiteral("9")},
        {"teacher detail id → teacherId",
         [](const QVariantMap &r, bool byKey) {
             TeacherDetail m;
             byKey ? m.setValuesForKeysWithDictionary(r) : m.setAttributes(r);
             return m.teacherId;
         },
         R"({"id": "5"})", QStringLiteral("5")},
        {"teacher record newLevel → levelName",
         [](const QVariantMap &r, bool byKey) {
             TeacherSummary m;
             byKey ? m.setValuesForKeysWithDictionary(r) : m.setAttributes(r);
             return m.levelName;
         },
         R"({"newLevel": "高级", "nope": 1})", QStringLiteral("高级")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filling by key renames id to ID or teacherId and newLevel to levelName. setAttributes
        // leaves that field unset.
        EXPECT_EQ(c.fill(userJsonMap(c.record), true), c.expected);
        EXPECT_FALSE(c.fill(userJsonMap(c.record), false).isValid());
    }
}

TEST(ModelUser, BasicInformationKeepsValuesAsTheRecordHoldsThem)
{
    auto info = TeacherBasicInfo::initWithDataDic(
        userJsonMap(R"({"techRangeId": "5年", "priceSpaces": [1, 2], "avgScore": null})"));
    EXPECT_EQ(info->techRangeId.toString(), QStringLiteral("5年"));
    EXPECT_EQ(info->priceSpaces.toList().size(), 2);
    // A JSON null arrives as empty text, while is_finish_class, absent from the data, stays unset.
    EXPECT_EQ(info->avgScore, QVariant(QString()));
    // Values keep their data form: "5年" stays text and priceSpaces stays a two-item list.
    EXPECT_FALSE(info->is_finish_class.isValid());
}
