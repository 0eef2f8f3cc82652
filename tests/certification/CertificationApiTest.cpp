// The identity road's requests as the marketplace stand-in receives them: the teacher-role
// registration (body, outcomes, what the log shows) and the picture uploads.
#include "CertificationFixture.h"
#include "certification/CertificationApi.h"
#include "certification/PictureUpload.h"
#include "support/DebugLogs.h"

using namespace certification;

class CertificationApiTest : public CertificationTest
{
protected:
    // Signed in after the base SetUp, so registration bodies and uploads carry the session token
    // the tests look for.
    void SetUp() override
    {
        CertificationTest::SetUp();
        signInDemo();
    }
    // Waits for the reply; on timeout the EXPECT fails and a default ApiResult comes back.
    api::ApiResult send(const QVariantMap &body)
    {
        std::optional<api::ApiResult> got;
        api::ApiCall call = api::registerForTeacherRole(body, [&](const api::ApiResult &r) { got = r; });
        EXPECT_TRUE(kwtest::waitUntil([&] { return got.has_value(); }));
        return got.value_or(api::ApiResult{});
    }
    // Writes into the shared IdentityFormRecord and returns it, so a test may change fields
    // afterwards and send again; the base SetUp reinitialises the record before each test.
    static IdentityFormRecord &filled()
    {
        IdentityFormRecord &r = IdentityFormRecord::shared();
        r.famousLabel = "特级教师";
        r.area_id = "130100";
        r.city_id.reset();
        r.teachingAge = "8";
        r.subjectCode = "SX";
        r.teachingPlace = "万达广场3号楼";
        r.gradeCode = "200303";
        r.cname = "王小明";
        r.is_finish_class = "1";
        return r;
    }
};

TEST_F(CertificationApiTest, RegistrationCarriesTheFormAnswersAndTheNumberAsTyped)
{
    IdentityFormRecord &r = filled();
    // With a geocoded position set, the fallback {1, 2} passed below is not used; the coordinate
    // checks expect this position.
    r.position = IdentityFormRecord::Position{38.0486, 114.5495};
    const api::ApiResult result = send(api::registrationBody(r, "130102900307451", {1, 2}));
    EXPECT_EQ(api::readRegistration(result), api::Registration::Registered);

    const QJsonObject body = lastBody(registrationPath());
    const std::pair<const char *, const char *> texts[] = {
        {"famous_tag", "特级教师"},   {"area_id", "130100"},     {"city_id", ""},
        {"province_id", "130000"},   {"tech_range_id", "8"},    {"subject", "SX"},
        {"lecture_addr", "万达广场3号楼"}, {"id_card", "130102900307451"},
        {"useraccount", "13800138000"}, {"teacherphone", "13800138000"}, {"mobile", "13800138000"},
        {"grade", "200303"},         {"role", "2"},             {"idpicpath", "idpicpath"},
        {"cname", "王小明"},          {"is_finish_class", "1"},  {"client_type", "teacher"},
    };
    // Each value is compared as text; city_id, reset on the record, reads as empty, and the three
    // phone fields carry the same number.
    for (const auto &[key, value] : texts)
        EXPECT_EQ(body.value(key).toString(), QString::fromUtf8(value)) << key;
    // The geocoded place of the form, as numbers; no "data" or "objId" in this flat body.
    EXPECT_DOUBLE_EQ(body.value("latitude").toDouble(), 38.0486);
    EXPECT_DOUBLE_EQ(body.value("longitude").toDouble(), 114.5495);
    // Longitude must be a JSON number, not its text.
    EXPECT_TRUE(body.value("longitude").isDouble());
    EXPECT_FALSE(body.contains("data"));
    EXPECT_FALSE(body.contains("objId"));
    // The token travels in the body itself.
    EXPECT_FALSE(body.value("token").toString().isEmpty());

    // Without a geocoded place the fallback goes out; a district goes out as its code.
    r.position.reset();
    r.city_id = QString("130102");
    r.area_id = "5001";
    // With the position now reset, the fallback {38.1, 114.2} is what the coordinates expect; the
    // identity number goes out as typed, lower-case x included.
    send(api::registrationBody(r, "11010519491231002x", {38.1, 114.2}));
    const QJsonObject second = lastBody(registrationPath());
    EXPECT_DOUBLE_EQ(second.value("latitude").toDouble(), 38.1);
    EXPECT_DOUBLE_EQ(second.value("longitude").toDouble(), 114.2);
    EXPECT_EQ(second.value("city_id").toString(), "130102");
    EXPECT_EQ(second.value("province_id").toString(), "5001");
    EXPECT_EQ(second.value("id_card").toString(), "11010519491231002x");
}

TEST_F(CertificationApiTest, OnlyStatusOkIsARegistration)
{
    struct Case
    {
        const char *answer;
        api::Registration outcome;
    };
    // Each answer set on the server maps to one outcome: "ok" registers, "refused" is refused,
    // "missing" is unanswered.
    for (const Case &c : {Case{"ok", api::Registration::Registered}, Case{"refused", api::Registration::Refused},
                          Case{"missing", api::Registration::Unanswered}}) {
        SCOPED_TRACE(c.answer);
        server.setValue("certification/answer", QString::fromLatin1(c.answer));
        EXPECT_EQ(api::readRegistration(send(api::registrationBody(filled(), "130102900307451", {}))),
                  c.outcome);
    }
    // A reply with the marketplace's usual "code" 2001 but no "status" is no registration.
    server.route("POST", registrationPath(), [](const devserver::Request &) {
        // Replacement handlers: an envelope with code 2001 and no status reads as Unanswered, a
        // bare status 1 as Refused, and a dropped request as NoReply.
        return devserver::Reply::envelope(QJsonObject{}, 2001, "成功");
    });
    // send({}) posts an empty body; only the route's reply matters here.
    EXPECT_EQ(api::readRegistration(send({})), api::Registration::Unanswered);
    server.route("POST", registrationPath(), [](const devserver::Request &) {
        return devserver::Reply::json(QJsonObject{{"status", 1}});
    });
    EXPECT_EQ(api::readRegistration(send({})), api::Registration::Refused);
    server.route("POST", registrationPath(), [](const devserver::Request &) { return devserver::Reply::drop(); });
    EXPECT_EQ(api::readRegistration(send({})), api::Registration::NoReply);
}

TEST_F(CertificationApiTest, RegistrationMarksTheTeacherUnderReviewForTheNextSignIn)
{
    send(api::registrationBody(filled(), "130102900307451", {}));
    bool done = false;
    auto &session = foundation::model::SessionManager::shared();
    // Both callbacks end the wait, so only the status check tells whether the new sign-in reflects
    // the registration.
    session.loginWithSuccess([&] { done = true; }, [&](const QString &) { done = true; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
    EXPECT_EQ(session.userInfoValueForKey("status"), "-1");
}

TEST_F(CertificationApiTest, LogsShowNeitherTheIdentityNumberNorTheToken)
{
    // Debug logging is on and captured for this scope, so both the registration and the upload
    // reach the log.
    kwtest::DebugLogsOn debug;
    kwtest::LogCapture logs;
    send(api::registrationBody(filled(), "130102900307451", {}));
    std::optional<api::ApiResult> uploaded;
    api::ApiCall upload = uploadPicture("idpicpath", picture(QSize(60, 30)),
                                        [&](const api::ApiResult &r) { uploaded = r; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return uploaded.has_value(); }));
    EXPECT_TRUE(foundation::net::uploadSucceeded(*uploaded));

    EXPECT_TRUE(logs.contains("registerForTeacherRole"));
    EXPECT_TRUE(logs.contains("id_card"));
    // The id_card key may be logged, but its value must not be.
    EXPECT_FALSE(logs.contains("130102900307451"));
    EXPECT_TRUE(logs.contains("idpicpath"));
    const QString token = foundation::model::SessionManager::shared().userInfoValueForKey("token");
    ASSERT_FALSE(token.isEmpty());
    // The token is read from the session after the calls and must appear nowhere in the captured
    // text.
    EXPECT_FALSE(logs.contains(token));
}

TEST_F(CertificationApiTest, UploadsSendTokenKindAndPictureInThatOrder)
{
    // The two form pictures have kinds of their own, apart from the numbered slots.
    EXPECT_EQ(certTypeOf(FormPicture::LifePhoto), "backgroundImg");
    EXPECT_EQ(certTypeOf(FormPicture::Avatar), "avatar");
    // Slots 0 to 3 map to the four certificate kinds in order; 4 and -1 lie outside and give
    // nullopt.
    const char *kinds[] = {"idpicpath", "teachercertpicpath", "titlecertpicpath", "educationcertpicpath"};
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(certTypeOfSlot(slot), QString::fromLatin1(kinds[slot]));
    EXPECT_EQ(certTypeOfSlot(4), std::nullopt);
    EXPECT_EQ(certTypeOfSlot(-1), std::nullopt);

    std::optional<api::ApiResult> done;
    api::ApiCall call = uploadPicture("titlecertpicpath", picture(QSize(600, 300)),
                                      [&](const api::ApiResult &r) { done = r; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return done.has_value(); }));
    const auto all = uploads();
    ASSERT_EQ(all.size(), 1);
    const auto &parts = all.first();
    // Exactly three parts, in this order: token, certType, then the picture.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, "token");
    EXPECT_EQ(QString::fromUtf8(parts[0].value),
              foundation::model::SessionManager::shared().userInfoValueForKey("token"));
    EXPECT_EQ(parts[1].name, "certType");
    EXPECT_EQ(parts[1].value, "titlecertpicpath");
    EXPECT_EQ(parts[2].name, "123");
    EXPECT_EQ(parts[2].fileName, "123.png");
    EXPECT_EQ(parts[2].contentType, "image/png");
    // The content is a JPEG whatever the part's type says.
    EXPECT_TRUE(parts[2].value.startsWith("\xff\xd8"));
    // FF D8 opens a JPEG, and decoding gives back the full 600 by 300 size, so the picture is not
    // scaled.
    EXPECT_EQ(QImage::fromData(parts[2].value).size(), QSize(600, 300));
}
