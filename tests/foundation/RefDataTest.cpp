#include "devserver/DevServer.h"
#include "foundation/model/KWBasicMethod.h"
#include "foundation/model/KWDataInstall.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/net/KWLoginManager.h"
#include "foundation/net/KWPostRequest.h"
#include "platform/core/PlistFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <atomic>
#include <gtest/gtest.h>

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

namespace {

QString path(KWDataInstall::List which)
{
    return DevServer::path('~', KWDataInstall::requestPath(which).mid(1));
}

QStringList names(const std::optional<QVariantList> &rows, const QString &key)
{
    QStringList out;
    for (const QVariant &row : rows.value_or(QVariantList()))
        out.append(row.toMap().value(key).toString());
    return out;
}

class RefDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        BaseAddresses::shared().setServerAddress(server.serverUrl());
    }
    void TearDown() override
    {
        KWDataInstall::resetShared();
        BaseAddresses::shared().reset();
    }

    // Every list's latest request has come back (or failed).
    bool settled() const
    {
        KWDataInstall *d = KWDataInstall::existingInstance();
        if (!d)
            return false;
        for (int i = 0; i < KWDataInstall::ListCount; ++i) {
            const KWPostRequest *r = d->request(KWDataInstall::List(i));
            if (r && r->pendingCount() > 0)
                return false;
        }
        return true;
    }
    KWDataInstall *downloadAll()
    {
        KWDataInstall *d = KWDataInstall::sharedDataInstall();
        EXPECT_TRUE(kwtest::waitUntil([this] { return settled(); }));
        return d;
    }
    int requestsTo(KWDataInstall::List which) const { return server.requestsTo(path(which)).size(); }
    int listsRequested() const
    {
        int n = 0;
        for (int i = 0; i < KWDataInstall::ListCount; ++i)
            n += requestsTo(KWDataInstall::List(i)) > 0 ? 1 : 0;
        return n;
    }

    DevServer server;
};

}  // namespace

TEST_F(RefDataTest, EveryUseSendsTheNineRequestsAndCachesTheLists)
{
    KWDataInstall *d = KWDataInstall::sharedDataInstall();
    ASSERT_TRUE(kwtest::waitUntil([this] { return server.requestCount() >= 9; }));
    QStringList paths;
    for (const Request &r : server.requests())
        paths.append(r.path);
    QStringList expected;
    for (int i = 0; i < KWDataInstall::ListCount; ++i)
        expected.append(path(KWDataInstall::List(i)));
    paths.sort();
    expected.sort();
    EXPECT_EQ(paths, expected);

    // Empty bodies gain exactly the envelope keys; the district request carries the teacher's
    // area, empty for a teacher who is not signed in, as is the token.
    for (const Request &r : server.requests()) {
        QStringList keys = r.jsonObject().keys();
        keys.sort();
        if (r.path == path(KWDataInstall::GetAreaQuXian)) {
            EXPECT_EQ(keys, (QStringList{"client_type", "data", "fromid", "objId", "token",
                                         "version", "yid"}));
            EXPECT_EQ(r.jsonObject().value("data").toString("x"), "");
            EXPECT_EQ(r.jsonObject().value("token").toString("x"), "");
            EXPECT_EQ(r.jsonObject().value("objId").toString(), "String");
        } else {
            EXPECT_EQ(keys, (QStringList{"client_type", "fromid", "token", "version", "yid"}))
                << r.path.toStdString();
        }
        EXPECT_EQ(r.jsonObject().value("fromid").toString(), "ios");
    }

    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    EXPECT_TRUE(d->lastRequestDate().isValid());
    EXPECT_TRUE(names(d->gradetype(), "subjectname").contains("数学"));
    EXPECT_TRUE(names(d->getArea(), "city").contains("深圳市"));
    EXPECT_TRUE(names(d->teacherTag(), "tag_name").contains("耐心细致"));
    EXPECT_TRUE(names(d->famousTag(), "name").contains("特级教师"));
    EXPECT_EQ(names(d->gradeList(), "grade_code").size(), 6);
    for (KWDataInstall::List which : {KWDataInstall::LevelList, KWDataInstall::ProtectionList,
                                      KWDataInstall::TeachModelList}) {
        EXPECT_FALSE(d->list(which).value_or(QVariantList()).isEmpty()) << which;
    }
    // Not signed in: no districts; the field is empty and no file is written for it.
    EXPECT_EQ(d->getAreaQuXian(), QVariantList());
    EXPECT_FALSE(QFile::exists(KWDataInstall::cacheFilePath(KWDataInstall::GetAreaQuXian)));

    // The files hold the same rows as the fields.
    for (KWDataInstall::List which : {KWDataInstall::Gradetype, KWDataInstall::GetArea,
                                      KWDataInstall::FamousTag}) {
        EXPECT_EQ(platform::Plist::readFile(KWDataInstall::cacheFilePath(which)).toList(),
                  *d->field(which))
            << which;
    }

    // Taking the shared object again sends all nine again.
    server.clearRequests();
    EXPECT_EQ(KWDataInstall::sharedDataInstall(), d);
    ASSERT_TRUE(kwtest::waitUntil([this] { return server.requestCount() >= 9; }));
    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    EXPECT_EQ(server.requestCount(), 9);
}

TEST_F(RefDataTest, DistrictsOfTheSignedInTeachersCity)
{
    KWLoginManager::shareManager().saveLoginInfo(
        QVariantMap{{"user_id", "7"}, {"token", "tk-7"}, {"area_id", "440300"}});
    KWDataInstall *d = downloadAll();
    const QList<Request> sent = server.requestsTo(path(KWDataInstall::GetAreaQuXian));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().jsonObject().value("data").toString(), "440300");
    EXPECT_EQ(sent.last().jsonObject().value("token").toString(), "tk-7");
    EXPECT_TRUE(names(d->getAreaQuXian(), "city").contains("南山区"));
    EXPECT_EQ(platform::Plist::readFile(KWDataInstall::cacheFilePath(KWDataInstall::GetAreaQuXian))
                  .toList(),
              *d->getAreaQuXian());
    KWLoginManager::shareManager().clearLoginInfo();
}

TEST_F(RefDataTest, NextLaunchServesTheFilesUntilTheRepliesArrive)
{
    const QVariantList rows = *downloadAll()->gradetype();
    const QVariantList cities = *KWDataInstall::existingInstance()->getArea();
    KWDataInstall::resetShared();

    // A new launch whose replies are slow: the getters answer from the files meanwhile.
    server.routePrefix("POST", "/main/api/", [](const Request &) {
        return Reply::envelope(QJsonArray{QJsonObject{{"subjectname", "新"}}}).after(3000);
    });
    KWDataInstall *d = KWDataInstall::sharedDataInstall();
    EXPECT_FALSE(d->field(KWDataInstall::Gradetype).has_value());
    EXPECT_EQ(d->gradetype(), rows);
    EXPECT_EQ(d->getArea(), cities);
    EXPECT_EQ(names(d->gradeList(), "grade_code").size(), 6);
}

TEST_F(RefDataTest, WithoutNetworkEveryGetterHasNoValue)
{
    server.routePrefix("", "/main/api/", [](const Request &) { return Reply::drop(); });
    KWDataInstall *d = downloadAll();
    for (int i = 0; i < KWDataInstall::ListCount; ++i)
        EXPECT_FALSE(d->list(KWDataInstall::List(i)).has_value()) << i;
    EXPECT_FALSE(d->gradeList().has_value());
    EXPECT_TRUE(KWBasicMethod::returnSortArrayForEachSubject().size() == 10);
    EXPECT_EQ(KWBasicMethod::getSubjectCode("数学"), "");
}

TEST_F(RefDataTest, EmptyFailedAndNullRepliesKeepTheFiles)
{
    KWDataInstall *d = downloadAll();
    const QString file = KWDataInstall::cacheFilePath(KWDataInstall::Gradetype);
    const QVariantList rows = *d->gradetype();
    const QVariantList tags = *d->teacherTag();
    const QVariantList cities = *d->getArea();

    // An empty list empties the field for this run but leaves the file.
    server.route("POST", path(KWDataInstall::Gradetype),
                 [](const Request &) { return Reply::envelope(QJsonArray()); });
    // A refusal, an HTML error page and a dropped connection change nothing.
    server.route("POST", path(KWDataInstall::TeacherTag),
                 [](const Request &) { return Reply::failure(5001, "系统繁忙"); });
    server.route("POST", path(KWDataInstall::GetArea),
                 [](const Request &) { return Reply::html("<h1>502</h1>", 502); });
    server.route("POST", path(KWDataInstall::FamousTag),
                 [](const Request &) { return Reply::drop(); });
    // Nulls inside rows arrive as empty texts and the rows are still cached.
    server.route("POST", path(KWDataInstall::LevelList), [](const Request &) {
        return Reply::envelope(QJsonArray{QJsonObject{{"id", 1}, {"level_name", QJsonValue()}}});
    });
    downloadAll();

    EXPECT_EQ(d->gradetype(), QVariantList());
    EXPECT_EQ(platform::Plist::readFile(file).toList(), rows);
    EXPECT_EQ(d->teacherTag(), tags);
    EXPECT_EQ(d->getArea(), cities);
    EXPECT_TRUE(names(d->famousTag(), "name").contains("特级教师"));
    const QVariantMap level = d->levelList().value_or(QVariantList{QVariant()}).first().toMap();
    EXPECT_EQ(level.value("level_name"), QVariant(QStringLiteral("")));
    EXPECT_EQ(platform::Plist::readFile(KWDataInstall::cacheFilePath(KWDataInstall::LevelList))
                  .toList()
                  .first()
                  .toMap()
                  .value("level_name"),
              QVariant(QStringLiteral("")));
    // With the field emptied, look-ups find nothing this run; the next launch has the file.
    EXPECT_EQ(KWBasicMethod::getSubjectCode("数学"), "");
    KWDataInstall::resetShared();
    server.route("POST", path(KWDataInstall::Gradetype), [](const Request &) {
        return Reply::envelope(QJsonArray()).after(3000);
    });
    EXPECT_EQ(KWBasicMethod::getSubjectCode("数学"), "SX");

    // A null "data" is one empty text: a list of one row that is not a record.
    KWDataInstall::resetShared();
    server.route("POST", path(KWDataInstall::Gradetype),
                 [](const Request &) { return Reply::envelope(QJsonValue::Null); });
    d = downloadAll();
    EXPECT_EQ(d->gradetype(), QVariantList{QStringLiteral("")});
    EXPECT_EQ(KWBasicMethod::getSubjectCode("数学"), "");
    EXPECT_TRUE(KWBasicMethod::returnSubjectArrayWithGradeIndex(1).isEmpty());
}

TEST_F(RefDataTest, ANewerBatchSupersedesAnUnfinishedOne)
{
    std::atomic<int> calls{0};
    server.route("POST", path(KWDataInstall::Gradetype), [&calls](const Request &) {
        const int n = ++calls;
        QJsonArray rows{QJsonObject{{"subjectcode", "SX"},
                                    {"subjectname", n == 1 ? "旧" : "新"},
                                    {"gradetype", "100105"},
                                    {"sort", "1"}}};
        return Reply::envelope(rows).after(n == 1 ? 600 : 0);
    });
    KWDataInstall::sharedDataInstall();
    ASSERT_TRUE(server.waitForRequest(path(KWDataInstall::Gradetype)).has_value());
    KWDataInstall *d = downloadAll();
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(names(d->gradetype(), "subjectname"), QStringList{"新"});
    kwtest::spin(900);  // past the first batch's reply
    EXPECT_EQ(names(d->gradetype(), "subjectname"), QStringList{"新"});
    EXPECT_EQ(names(platform::Plist::readFile(KWDataInstall::cacheFilePath(KWDataInstall::Gradetype))
                        .toList(),
                    "subjectname"),
              QStringList{"新"});
}

TEST_F(RefDataTest, ReloadOnlyAfterTenSeconds)
{
    KWDataInstall::reloadData();  // no instance: nothing
    kwtest::spin(100);
    EXPECT_EQ(server.requestCount(), 0);

    KWDataInstall *d = downloadAll();
    server.clearRequests();
    KWDataInstall::reloadData();  // the replies just came
    kwtest::spin(100);
    EXPECT_EQ(server.requestCount(), 0);

    d->setLastRequestDate(QDateTime::currentDateTime().addSecs(-10));
    KWDataInstall::reloadData();
    ASSERT_TRUE(kwtest::waitUntil([this] { return server.requestCount() == 9; }));

    // Before any reply has arrived a reload always sends.
    KWDataInstall::resetShared();
    server.clearRequests();
    server.routePrefix("", "/main/api/", [](const Request &) { return Reply::drop(); });
    d = KWDataInstall::sharedDataInstall();
    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    EXPECT_FALSE(d->lastRequestDate().isValid());
    server.clearRequests();
    KWDataInstall::reloadData();
    // (The network layer may try a dropped connection twice: count the lists, not the tries.)
    EXPECT_TRUE(kwtest::waitUntil([this] { return listsRequested() == 9; }));
}

TEST_F(RefDataTest, SubjectLookupsReadTheGradeTypesAndDownloadOncePerCall)
{
    downloadAll();
    // Each single look-up takes the shared object, and so downloads again.
    server.clearRequests();
    for (const char *name : {"物理", "化学"}) {
        KWBasicMethod::getSubjectCode(name);
        ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    }
    EXPECT_EQ(requestsTo(KWDataInstall::Gradetype), 2);

    // One batch for a whole loop over the ten subjects, not one per subject.
    server.clearRequests();
    EXPECT_EQ(KWBasicMethod::returnSubjectArrayWithGradeIndex(1),
              (QStringList{"语文", "数学", "英语", "科学"}));
    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    EXPECT_EQ(requestsTo(KWDataInstall::Gradetype), 1);
    EXPECT_EQ(server.requestCount(), 9);

    server.clearRequests();
    EXPECT_EQ(KWBasicMethod::returnSortArrayForEachSubject(), KWBasicMethod::subjectNames());
    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    EXPECT_EQ(requestsTo(KWDataInstall::Gradetype), 1);

    EXPECT_EQ(KWBasicMethod::returnSubjectArrayWithGradeIndex(9),
              (QStringList{"语文", "数学", "英语", "物理", "化学", "生物", "历史", "地理", "政治"}));
    EXPECT_FALSE(KWBasicMethod::returnSubjectArrayWithGradeString("初中1~2年级").contains("化学"));
    EXPECT_TRUE(KWBasicMethod::returnSubjectArrayWithGradeIndex(0).isEmpty());
    EXPECT_TRUE(KWBasicMethod::returnSubjectArrayWithGradeIndex(13).isEmpty());
    EXPECT_EQ(KWBasicMethod::returnArrayDependOnSujectWithChineseName("化学"),
              (QStringList{"初中3年级", "高中1~2年级", "高中3年级"}));
    EXPECT_EQ(KWBasicMethod::returnArrayDependOnSujectWithChineseName("科学"),
              (QStringList{"小学1~5年级", "小学6年级", "初中1~2年级"}));
    EXPECT_EQ(KWBasicMethod::getSubjectCode("物理"), "WL");
    EXPECT_EQ(KWBasicMethod::getSubjectCode("音乐"), "");
}

TEST_F(RefDataTest, SortOrderComesFromTheServersSortValues)
{
    KWDataInstall *d = downloadAll();
    // Sort values out of display order; a subject without a row counts as 0.
    QVariantList rows;
    const char *order[][2] = {{"数学", "1"}, {"英语", "2"}, {"语文", "3"}, {"物理", "5"},
                              {"化学", "4"}, {"生物", "6"}, {"历史", "7"}, {"地理", "8"},
                              {"政治", "9"}};
    for (const auto &r : order)
        rows.append(QVariantMap{{"subjectname", QString::fromUtf8(r[0])}, {"sort", r[1]}});
    server.routePrefix("", "/main/api/", [](const Request &) { return Reply::drop(); });
    d->setGradetype(rows);
    EXPECT_EQ(KWBasicMethod::returnSortArrayForEachSubject(),
              (QStringList{"科学", "数学", "英语", "语文", "化学", "物理", "生物", "历史",
                           "地理", "政治"}));
}

TEST_F(RefDataTest, AreaCodeByCityName)
{
    KWDataInstall *d = downloadAll();
    EXPECT_EQ(KWBasicMethod::areaCodeWithArea("深圳市"), "440300");
    EXPECT_EQ(KWBasicMethod::areaCodeWithArea("北京市"), "110000");

    server.routePrefix("", "/main/api/", [](const Request &) { return Reply::drop(); });
    d->setGetArea(QVariantList{QVariantMap{{"city", "苏州市"}, {"id", "320500"}},
                               QVariantMap{{"city", "泰州市"}, {"id", 321200}},
                               QVariantMap{{"city", "苏州市"}, {"id", "320599"}}});
    EXPECT_EQ(KWBasicMethod::areaCodeWithArea("苏州市"), "320599");  // the later row
    EXPECT_EQ(KWBasicMethod::areaCodeWithArea("泰州市"), "321200");
    EXPECT_EQ(KWBasicMethod::areaCodeWithArea("无锡市"), "110000");
    d->setGetArea(QVariantList());
    EXPECT_EQ(KWBasicMethod::areaCodeWithArea("苏州市"), "110000");
}
