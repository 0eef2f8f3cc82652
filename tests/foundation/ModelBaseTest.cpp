/*
 * Tests the Record base through Evaluation, StudentRating, SelectedLessons and MappedModel.
 * Records are filled from a data map either by matching field names or through the attribute map a
 * model supplies. The tests cover the description text, archive round trips, fills started on
 * another thread, key-value assignment, and the static helpers. MappedModel is the one model here
 * with a map, so the map-driven paths are checked against it and contrasted with Evaluation, which
 * has none. jsonMap turns JSON text into the QVariantMap that the fill functions take.
 */
#include "foundation/model/Evaluation.h"
#include "foundation/model/Record.h"
#include "foundation/model/SelectedLessons.h"
#include "foundation/model/StudentRating.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>
#include <QVariantList>

using foundation::model::Evaluation;
using foundation::model::Record;
using foundation::model::SelectedLessons;
using foundation::model::StudentRating;

namespace {

// A model that supplies an attribute map, as a model of this client could: field → data key.
class MappedModel : public Record
{
    KW_RECORD_FIELDS(MappedModel, Record, name, score, photos, extra)

public:
    // name, score and photos read from the data keys c_name, avg and pics. "missingField" names no
    // field, and extra is left out of the map on purpose, so the tests can see what unmapped and
    // unmatched entries do.
    std::optional<QMap<QString, QString>> attributeMapDictionary() const override
    {
        return QMap<QString, QString>{{QStringLiteral("name"), QStringLiteral("c_name")},
                                      {QStringLiteral("score"), QStringLiteral("avg")},
                                      {QStringLiteral("photos"), QStringLiteral("pics")},
                                      {QStringLiteral("missingField"), QStringLiteral("x")}};
    }
    // Whatever custom holds is added after the field list in description().
    QString customDescription() const override { return custom; }
    QString custom;
};

QVariantMap jsonMap(const char *json)
{
    // Text that is not a JSON object yields an empty map.
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

}  // namespace

TEST(ModelBase, FillsByIdentityMapTurningNullsIntoEmptyTextAndSkippingUnknownKeys)
{
    // The map holds a key with no field and an empty key. The fill must skip both without setting
    // anything.
    const QVariantMap data = jsonMap(R"({"nickname":"小明","avg_score":9,"msg_content":null,
        "sourcePathFormats":["a","b"],"unknownKey":"x","":"empty key","SN_rid":"r1"})");
    auto model = Evaluation::initWithDataDic(data);

    EXPECT_EQ(model->nickname, QVariant(QStringLiteral("小明")));
    // A number stays a number, a list a list: no conversion on the way in.
    EXPECT_NE(model->avg_score.metaType().id(), QMetaType::QString);
    EXPECT_EQ(model->avg_score.toInt(), 9);
    EXPECT_EQ(model->sourcePathFormats.toStringList(), QStringList({"a", "b"}));
    // JSON null arrives as the empty text.
    EXPECT_EQ(model->msg_content.metaType().id(), QMetaType::QString);
    EXPECT_EQ(model->msg_content.toString(), QString());
    EXPECT_EQ(model->SN_rid.toString(), QStringLiteral("r1"));
    // Fields whose key is absent were never set.
    EXPECT_FALSE(model->avatar.isValid());
    EXPECT_FALSE(model->valueForKey(QStringLiteral("unknownKey")).isValid());
}

TEST(ModelBase, AttributeMapReadsDataKeysAndMissingOnesBecomeEmptyText)
{
    MappedModel model;
    // Data key "name" is ignored: the map reads name from c_name, so only mapped data keys are
    // consulted.
    model.setAttributes(jsonMap(R"({"c_name":"王老师","avg":null,"name":"ignored"})"));
    EXPECT_EQ(model.name.toString(), QStringLiteral("王老师"));
    EXPECT_EQ(model.score, QVariant(QString()));   // null
    EXPECT_EQ(model.photos, QVariant(QString()));  // missing mapped key
    EXPECT_FALSE(model.extra.isValid());           // not in the map

    // Refilling overwrites what the map names, nothing else.
    model.extra = QStringLiteral("kept");
    // score switches from empty text to 7.5 because each refill overwrites every mapped field.
    model.setAttributes(jsonMap(R"({"c_name":"李老师","avg":7.5})"));
    EXPECT_EQ(model.name.toString(), QStringLiteral("李老师"));
    EXPECT_DOUBLE_EQ(model.score.toDouble(), 7.5);
    EXPECT_EQ(model.extra.toString(), QStringLiteral("kept"));
}

TEST(ModelBase, DescriptionListsMappedFieldsOrIsEmptyBraces)
{
    Evaluation plain(jsonMap(R"({"nickname":"a"})"));
    EXPECT_EQ(plain.description(), QStringLiteral("Evaluation:{}"));
    EXPECT_EQ(SelectedLessons().description(), QStringLiteral("SelectedLessons:{}"));

    MappedModel mapped;
    mapped.name = QStringLiteral("n");
    mapped.score = 12.5;
    // Fields appear in the map's key order. An unset field prints as nil, and "missingField" is
    // left out because it names no field.
    EXPECT_EQ(mapped.description(),
              QStringLiteral("MappedModel:{ [name=n]  [photos=nil]  [score=12.5] }"));
    mapped.custom = QStringLiteral("extra");
    EXPECT_EQ(mapped.description(),
              QStringLiteral("MappedModel:{ [name=n]  [photos=nil]  [score=12.5] ,extra}"));
}

TEST(ModelBase, ArchiveRoundTripKeepsMappedAttributesOnly)
{
    MappedModel source;
    source.name = QStringLiteral("王老师");
    source.score = 8;
    source.photos = QVariantList{QStringLiteral("p1"), QVariantMap{{"k", 2}}};
    source.extra = QStringLiteral("not mapped");
    // Only the mapped fields go into the archive, so extra is lost on the way back.
    const QByteArray archive = source.getArchivedData();

    MappedModel restored;
    QDataStream in(archive);
    ASSERT_TRUE(restored.initWithCoder(in));
    EXPECT_EQ(restored.name, source.name);
    EXPECT_EQ(restored.score, source.score);
    EXPECT_EQ(restored.photos, source.photos);
    EXPECT_FALSE(restored.extra.isValid());

    // A model without a map archives nothing and restores nothing.
    Evaluation plain;
    plain.nickname = QStringLiteral("x");
    Evaluation back;
    QDataStream plainIn(plain.getArchivedData());
    ASSERT_TRUE(back.initWithCoder(plainIn));
    EXPECT_FALSE(back.nickname.isValid());

    // Bytes that are not an archive change nothing.
    QByteArray junk("not an archive at all");
    QDataStream junkIn(junk);
    // initWithCoder reports false on bytes that are not an archive and leaves the fields as they
    // were.
    EXPECT_FALSE(restored.initWithCoder(junkIn));
    EXPECT_EQ(restored.name.toString(), QStringLiteral("王老师"));
}

TEST(ModelBase, FillFromAnotherThreadSetsFieldsLaterOnTheMainThread)
{
    auto model = std::make_shared<Evaluation>();
    auto doomed = std::make_unique<Evaluation>();
    // The worker captures model and doomed by reference. wait() keeps them alive until it returns.
    QThread *worker = QThread::create([&] {
        model->setAttributes(jsonMap(R"({"nickname":"late","avg_score":"9"})"));
        doomed->setAttributes(jsonMap(R"({"nickname":"never"})"));
    });
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    // The worker has finished by now, so deleting its QThread here is allowed.
    delete worker;
    // The worker has returned, but the main thread has not run the setters yet.
    EXPECT_FALSE(model->nickname.isValid());
    doomed.reset();  // dies before its queued setters run: they must skip it
    // The setters queued from the worker run only once the main thread processes events, which
    // waitUntil gives it room to do.
    EXPECT_TRUE(kwtest::waitUntil([&] { return model->nickname.isValid(); }));
    EXPECT_EQ(model->nickname.toString(), QStringLiteral("late"));
    EXPECT_EQ(model->avg_score.toString(), QStringLiteral("9"));
}

TEST(ModelBase, KeyValueAssignmentIgnoresKeysWithoutField)
{
    Evaluation model;
    // setValue takes the value first and the key second. A key with no field is ignored.
    model.setValue(QStringLiteral("n"), QStringLiteral("nickname"));
    model.setValue(QStringLiteral("x"), QStringLiteral("noSuchField"));
    model.setValuesForKeysWithDictionary(jsonMap(R"({"avatar":"a.png","avatar_new":null,"z":1})"));
    EXPECT_EQ(model.nickname.toString(), QStringLiteral("n"));
    EXPECT_EQ(model.avatar.toString(), QStringLiteral("a.png"));
    // Unlike the data-map fill, where null becomes empty text, a null here leaves the field unset.
    EXPECT_FALSE(model.avatar_new.isValid());
}

TEST(ModelBase, HelpersCleanTextAndNameSetters)
{
    // cleanString removes \r and \n, so "a\r\nb" becomes "ab". A null or invalid value gives empty
    // text.
    EXPECT_EQ(Record::cleanString(QStringLiteral("a\r\nb")), QStringLiteral("ab"));
    EXPECT_EQ(Record::cleanString(QVariant::fromValue(nullptr)), QString());
    EXPECT_EQ(Record::cleanString(QVariant()), QString());
    EXPECT_EQ(Record::clearAttributeValue(QVariant::fromValue(nullptr)), QVariant(QString()));
    EXPECT_EQ(Record::clearAttributeValue(3), QVariant(3));

    // The setter name is "set" plus the field name with its first letter raised, plus ":". A name
    // already capitalised, like SN_rid, stays as it is, and an empty name gives an empty string.
    const QList<QPair<QString, QString>> setters = {{"id", "setId:"},
                                                    {"user_id", "setUser_id:"},
                                                    {"SN_rid", "setSN_rid:"},
                                                    {"", ""}};
    for (const auto &[field, setter] : setters)
        EXPECT_EQ(Record::getSetterSelWithAttributeName(field), setter) << field.toStdString();
}

TEST(ModelBase, RatingInheritsTheEvaluationFields)
{
    auto rating = StudentRating::initWithDataDic(
        jsonMap(R"({"avg_score":"8","remark":"好","nickname":"n","sn_rid":"1","SN_rid":"2"})"));
    EXPECT_EQ(rating->avg_score.toString(), QStringLiteral("8"));
    EXPECT_EQ(rating->remark.toString(), QStringLiteral("好"));
    EXPECT_EQ(rating->nickname.toString(), QStringLiteral("n"));
    EXPECT_EQ(rating->sn_rid.toString(), QStringLiteral("1"));
    // sn_rid and SN_rid are separate fields, since keys match case for case.
    EXPECT_EQ(rating->SN_rid.toString(), QStringLiteral("2"));
    // The table holds both the fields StudentRating inherits and its own, 11 + 14 in total.
    EXPECT_EQ(rating->fieldTable().fields().size(), 11 + 14);
    EXPECT_EQ(rating->description(), QStringLiteral("StudentRating:{}"));
}
