// The records of the certification API as read from the stand-in's answers: ids of any form,
// unknown keys, nulls, the skills tree's two forms of "children", and refusals.
#include "ConsultancyFixture.h"

using namespace certification;
namespace api = certification::api;

// Adds to the consultancy fixture only a blocking wrapper over the callback-style API calls, so
// each test reads an answer as a plain value.
class ConsultancyApiTest : public ConsultancyTest
{
protected:
    // Sends `call` and waits for its answer.
    api::ApiResult ask(const std::function<api::ApiCall(api::ApiCallback)> &send)
    {
        // Stays empty until the callback stores the answer; the wait below polls this flag.
        std::optional<api::ApiResult> got;
        // The handle of the call is kept in a local for the whole wait rather than dropped right
        // after sending.
        api::ApiCall call = send([&](const api::ApiResult &r) { got = r; });
        // On a timeout the expectation fails, but the test goes on with the default-built result
        // from the next line.
        EXPECT_TRUE(kwtest::waitUntil([&] { return got.has_value(); }));
        return got.value_or(api::ApiResult());
    }
};

TEST_F(ConsultancyApiTest, ListRecordsTakeTheirOwnKeysWhateverFormTheIdsCome)
{
    // Six entries: an integer id, an id as text, a null id, no id at all, a double id with a
    // numeric name, and a bare string that is no record.
    setList("consultancy/majors",
            QJsonArray{QJsonObject{{"majorId", 7}, {"majorName", "数学"}, {"majorCode", "SX"}},
                       QJsonObject{{"majorId", "12"}, {"majorName", QJsonValue::Null}},
                       QJsonObject{{"majorId", QJsonValue::Null}, {"majorName", "语文"}},
                       QJsonObject{{"majorName", "英语"}},
                       QJsonObject{{"majorId", 3.0}, {"majorName", 42}},
                       "not a record"});
    const auto majors = api::readMajors(ask(&api::majors));
    ASSERT_TRUE(majors);
    struct Expect { qint64 id; const char *name; };
    // Traced: "12" reads as 12, a null or missing id as 0, 3.0 as 3, a null name as "", the name
    // 42 as "42"; "majorCode" is ignored.
    const Expect expected[] = {{7, "数学"}, {12, ""}, {0, "语文"}, {0, "英语"}, {3, "42"}};
    // Five of the six entries: the bare string is skipped, not read as an empty record.
    ASSERT_EQ(majors->size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(majors->at(int(i)).majorId, expected[i].id);
        EXPECT_EQ(majors->at(int(i)).majorName, QString::fromUtf8(expected[i].name));
    }

    // An empty list is still a success with no records, unlike the refusal below.
    setList("consultancy/titles", QJsonArray());
    const auto titles = api::readTitles(ask(&api::titles));
    ASSERT_TRUE(titles);
    EXPECT_TRUE(titles->isEmpty());

    server.setValue("consultancy/ranks", QString("排名服务维护中"));
    // ranks takes a parent id, so a lambda binds it before handing over the callback.
    const api::ApiResult refused = ask([](api::ApiCallback d) { return api::ranks(2, std::move(d)); });
    EXPECT_FALSE(api::readRanks(refused));
    EXPECT_EQ(refused.msg, "排名服务维护中");
}

TEST_F(ConsultancyApiTest, TheSkillsTreeTakesChildrenAsArrayOrEmptyText)
{
    // The first node carries an unknown key and nested children; leaves give "children" as "", and
    // the second top node gives null.
    setList("consultancy/skills",
            QJsonArray{QJsonObject{{"goodId", 1}, {"goodName", "学科辅导"}, {"extra", true},
                                   {"children", QJsonArray{QJsonObject{{"goodId", 11}, {"goodName", "初中"},
                                                                       {"children", QJsonArray{QJsonObject{
                                                                           {"goodId", "111"}, {"goodName", "数学"}, {"children", ""}}}}},
                                                           QJsonObject{{"goodId", 12}, {"goodName", "作文"}, {"children", ""}}}}},
                       QJsonObject{{"goodId", 2}, {"goodName", "心理辅导"}, {"children", QJsonValue::Null}}});
    const auto tree = api::readSkills(ask(&api::skillsTree));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->size(), 2);
    const Skill &first = tree->at(0);
    ASSERT_EQ(first.children.size(), 2);
    // id() reads the text "111" as the number 111, while goodId keeps the variant exactly as the
    // reply held it.
    EXPECT_EQ(first.children.at(0).children.at(0).id(), 111);
    EXPECT_EQ(first.children.at(0).children.at(0).goodId, QVariant("111"));  // kept as sent
    EXPECT_TRUE(first.children.at(1).children.isEmpty());
    EXPECT_TRUE(tree->at(1).children.isEmpty());
}

TEST_F(ConsultancyApiTest, RequestsCarryTheirNamesObjIdsAndData)
{
    ask([](api::ApiCallback d) { return api::matchOrganizations(" 石家庄 ", std::move(d)); });
    ask(&api::majors);
    ask(&api::titles);
    ask([](api::ApiCallback d) { return api::ranks(31, std::move(d)); });
    ask(&api::skillsTree);
    struct Case { const char *path; QJsonValue data; const char *fromid; };
    // "fromid" differs by call: "ios" for the organization match and the skills list, "iOS" for
    // the other three; the rank's parent id 31 goes as the text "31".
    const Case cases[] = {
        {"/auth/agency/match", " 石家庄 ", "ios"},  // as typed, untrimmed
        {"/auth/major/list", QJsonValue::Undefined, "iOS"},
        {"/auth/title/list", QJsonValue::Undefined, "iOS"},
        {"/auth/rank/ganged/list", "31", "iOS"},
        {"/auth/good/list", QJsonValue::Undefined, "ios"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QJsonObject body = lastBody(cms(c.path));
        EXPECT_EQ(body.value("objId"), "String");
        EXPECT_EQ(body.value("fromid"), c.fromid);
        EXPECT_EQ(body.value("client_type"), "teacher");
        EXPECT_EQ(body.value("yid"), "device-7");
        EXPECT_FALSE(body.value("token").toString().isEmpty());
        // The "data" key is present exactly when the case expects data, and absent for calls that
        // send none.
        EXPECT_EQ(body.contains("data"), !c.data.isUndefined());
        if (!c.data.isUndefined()) {
            EXPECT_EQ(body.value("data"), c.data);
        }
    }
}
