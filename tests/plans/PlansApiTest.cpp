// The plan document and the plan API against the stand-in: a stored plan comes back byte for
// byte (unknown keys, integers, decimals, a lesson without a content list), the bodies of the
// five plan requests, contents built from a choice, and how a handout page and a mail answer
// are judged.
#include "PlansFixture.h"

#include "plans/PlansApi.h"

using foundation::net::ApiResult;
namespace api = plans::api;

namespace {

// Runs a call to its answer.
ApiResult await(const std::function<foundation::net::ApiCall(api::ApiCallback)> &call)
{
    ApiResult out;
    bool done = false;
    foundation::net::ApiCall c = call([&](const ApiResult &r) {
        out = r;
        done = true;
    });
    // If the answer never arrives within waitUntil's limit, this expectation fails and `out` is
    // returned default-constructed, so the caller's own checks also fail instead of the test
    // hanging.
    EXPECT_TRUE(kwtest::waitUntil([&] { return done; }));
    return out;
}

}  // namespace

TEST_F(PlansTest, AStoredPlanComesBackAsItWasSentUnknownKeysAndNumberTypesIncluded)
{
    // Each value tests one JSON rule on the round trip: 2 must stay an integer and not become 2.0,
    // 1234567890123 is beyond 32-bit range, 12.5 keeps its fraction, and "big", "tags" and
    // "nested" are keys the plan model has no field for.
    const QJsonObject odd{{"courseId", 70011},            // an integer id
                          {"courseName", "1.1 概念讲解"},
                          {"courseHour", 2},
                          {"weight", 12.5},
                          {"big", 1234567890123LL},
                          {"tags", QJsonArray{"a", 1}},
                          {"nested", QJsonObject{{"k", 3}}}};
    const QJsonArray teaches{
        QJsonObject{{"teachId", "t1"}, {"teachName", "第一讲"}, {"courses", QJsonArray{odd}}},
        // Not a list of contents: a lesson without content, written back with an empty list.
        QJsonObject{{"teachId", "t2"}, {"teachName", "第二讲"}, {"courses", "none"}}};
    devserver::setPlanDocument(server, "9100", QJsonObject{{"planId", "9100"}, {"planTitle", "计划"}, {"teaches", teaches}});

    // viewPlan fetches the plan and readPlan turns the answer into a plan; `plan` is tested as a
    // boolean because it is empty when the answer cannot be read.
    const auto plan = api::readPlan(await([](auto done) { return api::viewPlan("9100", done); }));
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->hasTeaches);
    ASSERT_EQ(plan->teaches.size(), 2);
    EXPECT_EQ(plan->teaches[0].courses.size(), 1);
    // The second lesson's "courses" was the string "none", so it is read as a lesson with no
    // content.
    EXPECT_FALSE(plan->teaches[1].hasContent());
    // courseId gives the id as text, so the integer 70011 comes out as "70011".
    EXPECT_EQ(api::courseId(plan->teaches[0].courses.first()), "70011");

    const auto stored = api::readPlan(await([&](auto done) {
        return api::storePlan(plan->planId, plan->planTitle, plan->teaches, done);
    }));
    ASSERT_TRUE(stored);
    // What went over the wire: integers print as integers, every key as it came.
    const QByteArray body = requestsTo(api::kStorePath).last().body.simplified().replace(" ", "");
    EXPECT_TRUE(body.contains("\"courseHour\":2,") || body.contains("\"courseHour\":2}")) << body.toStdString();
    EXPECT_TRUE(body.contains("\"big\":1234567890123")) << body.toStdString();
    EXPECT_TRUE(body.contains("\"weight\":12.5")) << body.toStdString();
    const QJsonArray sent = lastBody(api::kStorePath).value("data").toObject().value("teaches").toArray();
    // The content object sent is compared with `odd` as a whole, so a dropped unknown key or a
    // changed number type fails here.
    EXPECT_EQ(sent[0].toObject().value("courses").toArray().first().toObject(), odd);
    // The lesson whose "courses" was not a list goes out with an empty list.
    EXPECT_EQ(sent[1].toObject().value("courses").toArray(), QJsonArray());
    EXPECT_EQ(devserver::planDocument(server, "9100").value("teaches").toArray()[0], teaches[0]);
    // Writing the lessons read back from the store answer gives the same result as the lessons
    // that were sent.
    EXPECT_EQ(api::writeLessons(stored->teaches), api::writeLessons(plan->teaches));
}

TEST_F(PlansTest, TheFivePlanRequestsSendWhatTheServerExpects)
{
    // The positional fields map onto the expected bodies below: student 20011, 20 hours, level 2,
    // start unit 7001, the title, and order 8004.
    api::PlanSetup setup{"20011", "20", "2", "7001", "初一数学", "8004"};
    const QString teacher = api::teacherId();
    const QString subject = api::subject();
    ASSERT_FALSE(teacher.isEmpty());
    const QJsonObject nine{{"studentId", "20011"}, {"teacherId", teacher}, {"planType", "default_plan"},
                           {"coursecardHour", "20"}, {"studentLevelId", "2"}, {"startUnitId", "7001"},
                           {"planTitle", "初一数学"}, {"subjectCode", subject}, {"orderId", "8004"}};
    // The custom plan body has no startUnitId and no subjectCode, and its planType differs from
    // the generated one.
    const QJsonObject seven{{"studentId", "20011"}, {"teacherId", teacher}, {"planType", "custom_plan"},
                            {"coursecardHour", "20"}, {"studentLevelId", "2"}, {"planTitle", "初一数学"},
                            {"orderId", "8004"}};
    // A lesson with empty id, name and contents; the store body must still carry all three keys,
    // as "" and [].
    const plans::Lesson fresh{"", "", {}};
    struct Case {
        const char *path;
        std::function<foundation::net::ApiCall(api::ApiCallback)> call;
        const char *objId;
        QJsonValue data;
    } cases[] = {
        {api::kGeneratePath, [&](auto d) { return api::generatePlan(setup, d); }, "PlanVO", nine},
        {api::kCustomPath, [&](auto d) { return api::customPlan(setup, d); }, "PlanVO", seven},
        {api::kViewPath, [](auto d) { return api::viewPlan("7000", d); }, "String", "7000"},
        {api::kStorePath, [&](auto d) { return api::storePlan("7000", "新标题", {fresh}, d); }, "PlanVO",
         QJsonObject{{"planId", "7000"}, {"planTitle", "新标题"},
                     {"teaches", QJsonArray{QJsonObject{{"teachId", ""}, {"teachName", ""}, {"courses", QJsonArray()}}}}}},
        {api::kSendPath, [](auto d) { return api::sendPlan("7000", d); }, "String", "7000"},
    };
    // Every request shares the envelope that the fixture set up: the signed-in token, the device
    // id "device-7" stored in SetUp, and the client type "teacher".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const ApiResult r = await(c.call);
        EXPECT_TRUE(r.succeeded()) << r.msg.toStdString();
        const QJsonObject body = lastBody(c.path);
        EXPECT_EQ(body.value("objId").toString(), c.objId);
        EXPECT_EQ(body.value("data"), c.data);
        EXPECT_EQ(body.value("token").toString(), token);
        EXPECT_EQ(body.value("yid").toString(), "device-7");
        EXPECT_EQ(body.value("client_type").toString(), "teacher");
    }
    // The generated plan is the order's now, not sent yet; sending marks it sent.
    const QVariantMap states = server.value("courses/plans").toMap();
    EXPECT_EQ(states.value("8004").toMap().value("planStatus").toString(), "not_send");
    // Only the send request adds to the sent list, so exactly the plan "7000" is in it.
    EXPECT_EQ(server.value("plans/sent").toList(), (QVariantList{"7000"}));
}

TEST_F(PlansTest, AContentBuiltFromAChoiceHasElevenTextKeysWithWhatIsUnknownAsEmpty)
{
    plans::UnitChoice unit;
    unit.gradeId = "7";
    unit.gradeName = "七年级";
    unit.unitId = "7001";  // version, volume and unit name unknown
    plans::CourseContent content;
    content.courseId = "70012";
    content.courseName = "1.2 例题精讲";
    const QVariantMap built = api::contentObject(unit, content);
    // A QVariantMap's keys come out sorted, so this list is alphabetical, not the order in which
    // contentObject writes them.
    EXPECT_EQ(built.keys(), (QStringList{"courseHour", "courseId", "courseName", "gradeId", "gradeName", "unitId",
                                         "unitName", "versionId", "versionName", "volumeId", "volumeName"}));
    // Each value must be a non-null QString, so a field the choice does not know is "" rather than
    // null, missing or of another type.
    for (auto it = built.begin(); it != built.end(); ++it) {
        EXPECT_EQ(it->typeId(), QMetaType::QString) << it.key().toStdString();
        EXPECT_FALSE(it->toString().isNull()) << it.key().toStdString();
    }
    EXPECT_EQ(built.value("unitId").toString(), "7001");
    EXPECT_EQ(built.value("versionName").toString(), "");
    // Written into the store body as "" (never null).
    const QVariantMap payload = api::storePayload("1", "t", {plans::Lesson{"", "x", {built}}});
    const QJsonObject json = QJsonObject::fromVariantMap(payload);
    // The built content goes through storePayload and the JSON conversion and is still "" at
    // teaches[0].courses[0].volumeName.
    EXPECT_EQ(json["teaches"][0]["courses"][0]["volumeName"], QJsonValue(""));
}

TEST_F(PlansTest, AHandoutIsShownAsItCameUnlessItIsEmptyOrARefusal)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        bool shown;
        QString message;
    } cases[] = {
        {"a page", devserver::Reply::html("<p>讲义</p>"), true, {}},
        {"plain text", devserver::Reply::text("not html at all"), true, {}},
        {"an error page", devserver::Reply::html("<h1>500</h1>", 500), true, {}},
        {"JSON that is not the envelope", devserver::Reply::json(QJsonObject{{"a", 1}}), true, {}},
        {"empty", devserver::Reply::text(""), false, {}},
        {"a refusal", devserver::Reply::failure(3000, "讲义不存在"), false, "讲义不存在"},
        {"no answer", devserver::Reply::drop(), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const devserver::Reply reply = c.reply;
        // Before each call the handout path is given this case's reply; the lambda captures its
        // own copy of that reply.
        server.route("POST", teach(api::kHandoutPath), [reply](const devserver::Request &) { return reply; });
        const api::HandoutPage page = api::readHandout(await([](auto d) { return api::handoutPage("70011", d); }));
        EXPECT_EQ(page.shown, c.shown);
        EXPECT_EQ(page.message, c.message);
        if (c.shown) {
            // A shown page is passed on byte for byte, even when it is a 500 error page or plain
            // text.
            EXPECT_EQ(page.html.toUtf8(), reply.body);
        }
    }
    // These checks read the last request recorded, which is the one from the final case; every
    // case sends the same body.
    EXPECT_EQ(lastBody(api::kHandoutPath).value("data").toString(), "70011");
    EXPECT_EQ(lastBody(api::kHandoutPath).value("objId").toString(), "String");
}

TEST_F(PlansTest, AMailIsASuccessOnlyWhenTheServerSaysSo)
{
    struct Case {
        const char *name;
        std::optional<devserver::Reply> reply;  // none: the stand-in's own mail route
        QVariant word;
        api::MailOutcome outcome;
    } cases[] = {
        {"success", std::nullopt, "success", api::MailOutcome::Success},
        {"fail", std::nullopt, "fail", api::MailOutcome::Fail},
        {"another word", std::nullopt, "queued", api::MailOutcome::Other},
        {"no word", std::nullopt, "", api::MailOutcome::Fail},
        {"a refusal", devserver::Reply::failure(3000, "邮箱错误"), {}, api::MailOutcome::Fail},
        {"not the envelope", devserver::Reply::html("<p>ok</p>"), {}, api::MailOutcome::Fail},
        {"no answer", devserver::Reply::drop(), {}, api::MailOutcome::Fail},
    };
    // Forced answers in front of the stand-in's own route, which answers the rest.
    auto forced = std::make_shared<std::optional<devserver::Reply>>();
    server.route("POST", teach(api::kMailPath), [forced](const devserver::Request &) {
        return forced->value_or(devserver::Reply::passOn());
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *forced = c.reply;
        if (!c.reply)
            server.setValue("plans/mailAnswer", c.word);
        const ApiResult r = await([](auto d) { return api::sendMail("a.b@example.com", "70011", d); });
        // Only the word "success" gives Success and any other non-empty word gives Other; "fail",
        // an empty word, a refusal, a reply that is not the envelope, and no answer all give Fail.
        EXPECT_EQ(api::readMailOutcome(r), c.outcome);
    }
    EXPECT_EQ(lastBody(api::kMailPath).value("objId").toString(), "MailRequestVO");
    EXPECT_EQ(lastBody(api::kMailPath).value("data").toObject(),
              (QJsonObject{{"receiverMail", "a.b@example.com"}, {"courseId", "70011"}}));
}
