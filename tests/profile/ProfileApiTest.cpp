// The profile's request bodies, how replies are judged, and the grade-group codes.
#include "platform/core/Logging.h"
#include "ProfileFixture.h"

#include "foundation/net/Api.h"
#include "profile/GradeGroups.h"
#include "profile/ProfileApi.h"

#include <QJsonDocument>

using namespace profile;
namespace net = foundation::net;

namespace {

// Takes the raw reply bytes, so the cases below can include text that is not JSON at all.
net::ApiResult replyOf(const QByteArray &json) { return net::readReply(json); }

}  // namespace

// Two judges for the same reply: the number 2001 passes both, the text "2001" passes only the text
// judge, and "2001abc", a missing code and text that is not JSON pass neither.
TEST(ProfileReplies, CodeIsJudgedAsTextOrAsANumberAsEachScreenDoes)
{
    struct Case
    {
        const char *reply;
        bool asText;
        bool asNumber;
    };
    const Case cases[] = {
        {R"({"code":2001,"msg":"ok"})", true, true},
        {R"({"code":"2001","msg":"ok"})", true, false},
        {R"({"code":5001,"msg":"no"})", false, false},
        {R"({"code":"2001abc"})", false, false},
        {R"({"msg":"no code"})", false, false},
        {"not json", false, false},
    };
    for (const Case &c : cases) {
        // Prints the reply under test when a check fails.
        SCOPED_TRACE(c.reply);
        const net::ApiResult r = replyOf(c.reply);
        EXPECT_EQ(api::codeTextIs2001(r), c.asText);
        EXPECT_EQ(api::codeNumberIs2001(r), c.asNumber);
    }
}

TEST(ProfileReplies, TeacherRecordKeepsWhatTheReplyCarried)
{
    const auto record = api::readTeacherRecord(replyOf(
        R"({"code":"2001","data":{"cName":"王小明","famous_tag":null,"status":1,"techRangeId":8}})"));
    ASSERT_NE(record, nullptr);
    // A null and a missing key differ: null counts as set and reads as empty text. The number 8
    // reads as "8", and the number 1 for status counts as certified.
    EXPECT_TRUE(api::isSet(record->famous_tag));  // a null counts: the key was there
    EXPECT_EQ(api::text(record->famous_tag), "");
    EXPECT_FALSE(api::isSet(record->adContent));   // missing
    EXPECT_EQ(api::text(record->techRangeId), "8");
    EXPECT_TRUE(api::isCertified(*record));
    // A refusal or a reply without "data" gives no record.
    EXPECT_EQ(api::readTeacherRecord(replyOf(R"({"code":5001,"data":{"cName":"x"}})")), nullptr);
    EXPECT_EQ(api::readTeacherRecord(replyOf(R"({"code":2001})")), nullptr);

    struct Status
    {
        const char *json;
        bool certified;
    };
    // The type matters for status: the text "01" and the number 1 are certified, while the text
    // "1", the number 0 and the empty text are not.
    for (const Status &s : {Status{R"("01")", true}, Status{"1", true}, Status{R"("1")", false},
                            Status{"0", false}, Status{R"("")", false}}) {
        SCOPED_TRACE(s.json);
        const auto r = api::readTeacherRecord(replyOf(
            QByteArray(R"({"code":2001,"data":{"status":)") + s.json + "}}"));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(api::isCertified(*r), s.certified);
    }
}

TEST(ProfileReplies, AchievementsFillByKeyAndKeepTheirId)
{
    const auto list = api::readAchievements(replyOf(
        R"({"code":2001,"data":[{"id":601,"title":"锦旗","url_new":"$/a.jpg","unknown":1},{"id":"x2","title":null}]})"));
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).ID.toInt(), 601);
    EXPECT_EQ(list->at(0).title.toString(), "锦旗");
    EXPECT_EQ(list->at(1).ID.toString(), "x2");
    EXPECT_FALSE(list->at(1).title.isValid() && !list->at(1).title.toString().isEmpty());
    // A refusal gives no list at all, which is not the same as an empty list.
    EXPECT_FALSE(api::readAchievements(replyOf(R"({"code":5001,"msg":"no"})")).has_value());
}

TEST(GradeGroups, StagesAndCodesBothWays)
{
    struct Code
    {
        const char *code;
        std::optional<QString> stage;
    };
    // In these cases the stage follows the first digit of the code. An empty code gives an empty
    // stage, and a code it cannot read, "7", gives no value.
    for (const Code &c : {Code{"100105", QStringLiteral("小学")}, Code{"100606", QStringLiteral("小学")},
                          Code{"200102", QStringLiteral("初中")}, Code{"300303", QStringLiteral("高中")},
                          Code{"", QString("")}, Code{"7", std::nullopt}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(gradeGroups::stageOfCode(QString::fromLatin1(c.code)), c.stage);
    }
    // The second argument chooses between the two codes of a stage: false gives "300102" and true
    // gives "300303". An empty stage maps to an empty code, and an unknown stage to no value.
    EXPECT_EQ(gradeGroups::codeOfStage("高中", false), QStringLiteral("300102"));
    EXPECT_EQ(gradeGroups::codeOfStage("高中", true), QStringLiteral("300303"));
    EXPECT_EQ(gradeGroups::codeOfStage("", true), QString(""));
    EXPECT_EQ(gradeGroups::codeOfStage("大学", true), std::nullopt);
    // Of two codes the larger; otherwise the first.
    EXPECT_EQ(gradeGroups::shownCode("100105,100606"), "100606");
    EXPECT_EQ(gradeGroups::shownCode("100105,200303"), "200303");
    EXPECT_EQ(gradeGroups::shownCode("300102,300102"), "300102");
    EXPECT_EQ(gradeGroups::shownCode("200102,100105,300102"), "200102");
    EXPECT_EQ(gradeGroups::shownCode(""), "");
}

class ProfileBodiesTest : public ProfileTest
{};

TEST_F(ProfileBodiesTest, RequestsCarryTheTeacherAndTheirObjectNames)
{
    // Signing in comes first because the bodies take the user id and the token from the session.
    signInDemo();
    const QString token = foundation::model::SessionManager::shared().userInfoValueForKey("token");

    // With true the body carries the "msg" text, and with false it leaves "msg" out. The "yid" is
    // the device id the fixture stores in its setup.
    QVariantMap detail = api::teacherDetailBody(true);
    EXPECT_EQ(detail.value("objId"), "DetailRequest");
    EXPECT_EQ(detail.value("data").toMap().value("userId"), "10001");
    EXPECT_EQ(detail.value("msg"), "服务器正常返回");
    EXPECT_EQ(detail.value("token"), token);
    EXPECT_EQ(detail.value("yid"), "device-7");
    EXPECT_FALSE(api::teacherDetailBody(false).contains("msg"));

    // With false the body adds the number 30600 as "code"; with true it carries neither "code" nor
    // "msg", only the introduction under data.
    const QVariantMap profileMode = api::introductionBody("简介", false);
    EXPECT_EQ(profileMode.value("code"), 30600);
    EXPECT_EQ(profileMode.value("objId"), "TeacherAdContentRequest");
    const QVariantMap certMode = api::introductionBody("简介", true);
    EXPECT_FALSE(certMode.contains("code"));
    EXPECT_FALSE(certMode.contains("msg"));
    EXPECT_EQ(certMode.value("data").toMap().value("adContent"), "简介");

    EXPECT_EQ(api::guaranteesBody("0,3").value("objId"), "TeacherDetail");
    EXPECT_EQ(api::teachingFeaturesBody("a,b").value("data").toMap().value("selfAssessment"), "a,b");

    // Only two fields are set here: an unset birth date goes out as JSON null, the flag as the
    // text "1", and the latitude is still sent as a number.
    api::BasicInfoEdit edit;
    edit.gender = "M";
    edit.canTeachGraduatingClass = true;
    // Passed through QJsonDocument so the checks see the JSON types as they would be sent.
    const QJsonObject body =
        QJsonDocument::fromVariant(api::basicInfoEditBody(edit)).object().value("data").toObject();
    EXPECT_TRUE(body.value("birthdate").isNull());
    EXPECT_EQ(body.value("is_finish_class"), "1");
    EXPECT_TRUE(body.value("latitude").isDouble());
    EXPECT_EQ(body.value("userId"), "10001");

    // Four parts, in order: title, mobile (the demo account), token, then the file, which is named
    // "123.png" even though the type passed is "jpeg".
    const auto parts = api::achievementUploadParts("标题", "jpeg");
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0].name, "title");
    EXPECT_EQ(parts[1].name, "mobile");
    EXPECT_EQ(QString::fromUtf8(parts[1].value), devserver::kDemoAccount);
    EXPECT_EQ(parts[2].name, "token");
    EXPECT_TRUE(platform::isSecretKey(parts[2].name));  // the token stays out of the log
    EXPECT_EQ(parts[3].fileName, "123.png");
    // For the avatar the first part's name counts as secret, and the second part's value is
    // "avatar".
    const auto avatar = api::avatarUploadParts("jpeg");
    EXPECT_TRUE(platform::isSecretKey(avatar[0].name));  // the token stays out of the log
    EXPECT_EQ(QString::fromUtf8(avatar[1].value), "avatar");
}
