#include "devserver/DevServer.h"
#include "foundation/model/Areas.h"
#include "foundation/model/Codes.h"
#include "foundation/model/ReferenceLists.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/Config.h"
#include "platform/core/PlistFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

using foundation::model::ReferenceLists;
using foundation::net::ApiRequest;
using foundation::net::BaseAddresses;
using foundation::model::SessionManager;

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

namespace {

QString path(ReferenceLists::List which)
{
    return DevServer::path('~', ReferenceLists::requestPath(which).mid(1));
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
        ReferenceLists::resetShared();
        BaseAddresses::shared().reset();
    }

    // Every list's latest request has come back (or failed).
    bool settled() const
    {
        ReferenceLists *d = ReferenceLists::existingInstance();
        if (!d)
            return false;
        for (int i = 0; i < ReferenceLists::ListCount; ++i) {
            const ApiRequest *r = d->request(ReferenceLists::List(i));
            if (r && r->pendingCount() > 0)
                return false;
        }
        return true;
    }
    ReferenceLists *downloadAll()
    {
        ReferenceLists *d = ReferenceLists::shared();
        EXPECT_TRUE(kwtest::waitUntil([this] { return settled(); }));
        return d;
    }
    int requestsTo(ReferenceLists::List which) const
    {
        return server.requestsTo(path(which)).size();
    }
    int listsRequested() const
    {
        int n = 0;
        for (int i = 0; i < ReferenceLists::ListCount; ++i)
            n += requestsTo(ReferenceLists::List(i)) > 0 ? 1 : 0;
        return n;
    }

    DevServer server;
};

}  // namespace

TEST_F(RefDataTest, EveryUseSendsTheNineRequestsAndCachesTheLists)
{
    ReferenceLists *d = ReferenceLists::shared();
    ASSERT_TRUE(kwtest::waitUntil([this] { return server.requestCount() >= 9; }));
    QStringList paths;
    for (const Request &r : server.requests())
        paths.append(r.path);
    QStringList expected;
    for (int i = 0; i < ReferenceLists::ListCount; ++i)
        expected.append(path(ReferenceLists::List(i)));
    paths.sort();
    expected.sort();
    EXPECT_EQ(paths, expected);

    // Empty bodies gain exactly the envelope keys; the district request carries the teacher's
    // area, empty for a teacher who is not signed in, as is the token.
    for (const Request &r : server.requests()) {
        QStringList keys = r.jsonObject().keys();
        keys.sort();
        if (r.path == path(ReferenceLists::GetAreaQuXian)) {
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
    for (ReferenceLists::List which : {ReferenceLists::LevelList, ReferenceLists::ProtectionList,
                                       ReferenceLists::TeachModelList}) {
        EXPECT_FALSE(d->list(which).value_or(QVariantList()).isEmpty()) << which;
    }
    // Not signed in: no districts; the field is empty and no file is written for it.
    EXPECT_EQ(d->getAreaDistricts(), QVariantList());
    EXPECT_FALSE(QFile::exists(ReferenceLists::cacheFilePath(ReferenceLists::GetAreaQuXian)));

    // The files hold the same rows as the fields.
    for (ReferenceLists::List which :
         {ReferenceLists::Gradetype, ReferenceLists::GetArea, ReferenceLists::FamousTag}) {
        EXPECT_EQ(platform::Plist::readFile(ReferenceLists::cacheFilePath(which)).toList(),
                  *d->field(which))
            << which;
    }

    // Taking the shared object again sends all nine again.
    server.clearRequests();
    EXPECT_EQ(ReferenceLists::shared(), d);
    ASSERT_TRUE(kwtest::waitUntil([this] { return server.requestCount() >= 9; }));
    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    EXPECT_EQ(server.requestCount(), 9);
}

TEST_F(RefDataTest, DistrictsOfTheSignedInTeachersCity)
{
    SessionManager::shared().saveLoginInfo(
        QVariantMap{{"user_id", "7"}, {"token", "tk-7"}, {"area_id", "440300"}});
    ReferenceLists *d = downloadAll();
    const QList<Request> sent = server.requestsTo(path(ReferenceLists::GetAreaQuXian));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().jsonObject().value("data").toString(), "440300");
    EXPECT_EQ(sent.last().jsonObject().value("token").toString(), "tk-7");
    EXPECT_TRUE(names(d->getAreaDistricts(), "city").contains("南山区"));
    EXPECT_EQ(
        platform::Plist::readFile(ReferenceLists::cacheFilePath(ReferenceLists::GetAreaQuXian))
            .toList(),
        *d->getAreaDistricts());
    SessionManager::shared().clearLoginInfo();
}

TEST_F(RefDataTest, NextLaunchServesTheFilesUntilTheRepliesArrive)
{
    const QVariantList rows = *downloadAll()->gradetype();
    const QVariantList cities = *ReferenceLists::existingInstance()->getArea();
    ReferenceLists::resetShared();

    // A new launch whose replies are slow: the getters answer from the files meanwhile.
    server.routePrefix("POST", "/main/api/", [](const Request &) {
        return Reply::envelope(QJsonArray{QJsonObject{{"subjectname", "新"}}}).after(3000);
    });
    ReferenceLists *d = ReferenceLists::shared();
    EXPECT_FALSE(d->field(ReferenceLists::Gradetype).has_value());
    EXPECT_EQ(d->gradetype(), rows);
    EXPECT_EQ(d->getArea(), cities);
    EXPECT_EQ(names(d->gradeList(), "grade_code").size(), 6);
}

TEST_F(RefDataTest, WithoutNetworkEveryGetterHasNoValue)
{
    server.routePrefix("", "/main/api/", [](const Request &) { return Reply::drop(); });
    ReferenceLists *d = downloadAll();
    for (int i = 0; i < ReferenceLists::ListCount; ++i)
        EXPECT_FALSE(d->list(ReferenceLists::List(i)).has_value()) << i;
    EXPECT_FALSE(d->gradeList().has_value());
    EXPECT_TRUE(foundation::codes::returnSortArrayForEachSubject().size() == 10);
    EXPECT_EQ(foundation::codes::getSubjectCode("数学"), "");
}

TEST_F(RefDataTest, EmptyFailedAndNullRepliesKeepTheFiles)
{
    ReferenceLists *d = downloadAll();
    const QString file = ReferenceLists::cacheFilePath(ReferenceLists::Gradetype);
    const QVariantList rows = *d->gradetype();
    const QVariantList tags = *d->teacherTag();
    const QVariantList cities = *d->getArea();

    // An empty list empties the field for this run but leaves the file.
    server.route("POST", path(ReferenceLists::Gradetype),
                 [](const Request &) { return Reply::envelope(QJsonArray()); });
    // A refusal and an HTML error page change nothing (a dropped connection: below).
    server.route("POST", path(ReferenceLists::TeacherTag),
                 [](const Request &) { return Reply::failure(5001, "系统繁忙"); });
    server.route("POST", path(ReferenceLists::GetArea),
                 [](const Request &) { return Reply::html("<h1>502</h1>", 502); });
    // Nulls inside rows arrive as empty texts and the rows are still cached.
    server.route("POST", path(ReferenceLists::LevelList), [](const Request &) {
        return Reply::envelope(QJsonArray{QJsonObject{{"id", 1}, {"level_name", QJsonValue()}}});
    });
    downloadAll();

    EXPECT_EQ(d->gradetype(), QVariantList());
    EXPECT_EQ(platform::Plist::readFile(file).toList(), rows);
    EXPECT_EQ(d->teacherTag(), tags);
    EXPECT_EQ(d->getArea(), cities);
    const QVariantMap level = d->levelList().value_or(QVariantList{QVariant()}).first().toMap();
    EXPECT_EQ(level.value("level_name"), QVariant(QStringLiteral("")));
    EXPECT_EQ(platform::Plist::readFile(ReferenceLists::cacheFilePath(ReferenceLists::LevelList))
                  .toList()
                  .first()
                  .toMap()
                  .value("level_name"),
              QVariant(QStringLiteral("")));
    // With the field emptied, look-ups find nothing this run; the next launch has the file.
    EXPECT_EQ(foundation::codes::getSubjectCode("数学"), "");

    // A dropped connection changes nothing either. It gets a batch of its own: when the
    // server cuts a connection, the network stack may fail the requests still queued behind
    // it on that host as well, and those lists would keep their rows for that reason.
    server.route("POST", path(ReferenceLists::FamousTag),
                 [](const Request &) { return Reply::drop(); });
    downloadAll();
    EXPECT_TRUE(names(d->famousTag(), "name").contains("特级教师"));
    server.removeRoutes(path(ReferenceLists::FamousTag));
    ReferenceLists::resetShared();
    server.route("POST", path(ReferenceLists::Gradetype),
                 [](const Request &) { return Reply::envelope(QJsonArray()).after(3000); });
    EXPECT_EQ(foundation::codes::getSubjectCode("数学"), "SX");

    // A null "data" is one empty text: a list of one row that is not a record.
    ReferenceLists::resetShared();
    server.route("POST", path(ReferenceLists::Gradetype),
                 [](const Request &) { return Reply::envelope(QJsonValue::Null); });
    d = downloadAll();
    EXPECT_EQ(d->gradetype(), QVariantList{QStringLiteral("")});
    EXPECT_EQ(foundation::codes::getSubjectCode("数学"), "");
    EXPECT_TRUE(foundation::codes::returnSubjectArrayWithGradeIndex(1).isEmpty());
}

TEST_F(RefDataTest, ARepliedListOfAnotherShapeNeverReplacesItsFile)
{
    downloadAll();
    const QString file = ReferenceLists::cacheFilePath(ReferenceLists::Gradetype);
    ASSERT_TRUE(kwtest::waitUntil([&] { return QFile::exists(file); }));
    const QVariant kept = platform::Plist::readFile(file);
    ASSERT_FALSE(kept.toList().isEmpty());
    const QList<QJsonValue> shapes = {QJsonValue(5), QJsonValue(QStringLiteral("rows")),
                                      QJsonArray{QJsonArray{1, 2}, QJsonObject{{"id", 1}}}};
    for (const QJsonValue &data : shapes) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{data}).toJson().toStdString());
        ReferenceLists::resetShared();
        server.route("POST", path(ReferenceLists::Gradetype),
                     [data](const Request &) { return Reply::envelope(data); });
        downloadAll();
        EXPECT_EQ(platform::Plist::readFile(file), kept);
    }
}

TEST_F(RefDataTest, ANewerBatchSupersedesAnUnfinishedOne)
{
    std::atomic<int> calls{0};
    server.route("POST", path(ReferenceLists::Gradetype), [&calls](const Request &) {
        const int n = ++calls;
        QJsonArray rows{QJsonObject{{"subjectcode", "SX"},
                                    {"subjectname", n == 1 ? "旧" : "新"},
                                    {"gradetype", "100105"},
                                    {"sort", "1"}}};
        return Reply::envelope(rows).after(n == 1 ? 600 : 0);
    });
    ReferenceLists::shared();
    ASSERT_TRUE(server.waitForRequest(path(ReferenceLists::Gradetype)).has_value());
    ReferenceLists *d = downloadAll();
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(names(d->gradetype(), "subjectname"), QStringList{"新"});
    kwtest::spin(900);  // past the first batch's reply
    EXPECT_EQ(names(d->gradetype(), "subjectname"), QStringList{"新"});
    EXPECT_EQ(
        names(platform::Plist::readFile(ReferenceLists::cacheFilePath(ReferenceLists::Gradetype))
                  .toList(),
              "subjectname"),
        QStringList{"新"});
}

TEST_F(RefDataTest, ReloadOnlyAfterTenSeconds)
{
    ReferenceLists::reloadData();  // no instance: nothing
    kwtest::spin(100);
    EXPECT_EQ(server.requestCount(), 0);

    ReferenceLists *d = downloadAll();
    server.clearRequests();
    ReferenceLists::reloadData();  // the replies just came
    kwtest::spin(100);
    EXPECT_EQ(server.requestCount(), 0);

    d->setLastRequestDate(QDateTime::currentDateTime().addSecs(-10));
    ReferenceLists::reloadData();
    ASSERT_TRUE(kwtest::waitUntil([this] { return server.requestCount() == 9; }));

    // Before any reply has arrived a reload always sends.
    ReferenceLists::resetShared();
    server.clearRequests();
    server.routePrefix("", "/main/api/", [](const Request &) { return Reply::drop(); });
    d = ReferenceLists::shared();
    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    EXPECT_FALSE(d->lastRequestDate().isValid());
    QList<const ApiRequest *> before;
    for (int i = 0; i < ReferenceLists::ListCount; ++i)
        before.append(d->request(ReferenceLists::List(i)));
    server.clearRequests();
    ReferenceLists::reloadData();
    // A new request for every list went to the network. (How many reach a server that drops
    // every connection is the network layer's business: queued requests fail with the channel.)
    for (int i = 0; i < ReferenceLists::ListCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(d->request(ReferenceLists::List(i)), nullptr);
        EXPECT_NE(d->request(ReferenceLists::List(i)), before.at(i));
    }
    EXPECT_TRUE(kwtest::waitUntil([this] { return listsRequested() > 0; }));
}

TEST_F(RefDataTest, SubjectLookupsReadTheGradeTypesAndDownloadOncePerCall)
{
    downloadAll();
    // Each single look-up takes the shared object, and so downloads again.
    server.clearRequests();
    for (const char *name : {"物理", "化学"}) {
        foundation::codes::getSubjectCode(name);
        ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    }
    EXPECT_EQ(requestsTo(ReferenceLists::Gradetype), 2);

    // One batch for a whole loop over the ten subjects, not one per subject.
    server.clearRequests();
    EXPECT_EQ(foundation::codes::returnSubjectArrayWithGradeIndex(1),
              (QStringList{"语文", "数学", "英语", "科学"}));
    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    EXPECT_EQ(requestsTo(ReferenceLists::Gradetype), 1);
    EXPECT_EQ(server.requestCount(), 9);

    server.clearRequests();
    EXPECT_EQ(foundation::codes::returnSortArrayForEachSubject(),
              foundation::codes::subjectNames());
    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    EXPECT_EQ(requestsTo(ReferenceLists::Gradetype), 1);

    EXPECT_EQ(
        foundation::codes::returnSubjectArrayWithGradeIndex(9),
        (QStringList{"语文", "数学", "英语", "物理", "化学", "生物", "历史", "地理", "政治"}));
    EXPECT_FALSE(
        foundation::codes::returnSubjectArrayWithGradeString("初中1~2年级").contains("化学"));
    EXPECT_TRUE(foundation::codes::returnSubjectArrayWithGradeIndex(0).isEmpty());
    EXPECT_TRUE(foundation::codes::returnSubjectArrayWithGradeIndex(13).isEmpty());
    EXPECT_EQ(foundation::codes::returnArrayDependOnSubjectWithChineseName("化学"),
              (QStringList{"初中3年级", "高中1~2年级", "高中3年级"}));
    EXPECT_EQ(foundation::codes::returnArrayDependOnSubjectWithChineseName("科学"),
              (QStringList{"小学1~5年级", "小学6年级", "初中1~2年级"}));
    EXPECT_EQ(foundation::codes::getSubjectCode("物理"), "WL");
    EXPECT_EQ(foundation::codes::getSubjectCode("音乐"), "");
}

TEST_F(RefDataTest, SortOrderComesFromTheServersSortValues)
{
    ReferenceLists *d = downloadAll();
    // Sort values out of display order; a subject without a row counts as 0.
    QVariantList rows;
    const char *order[][2] = {{"数学", "1"}, {"英语", "2"}, {"语文", "3"}, {"物理", "5"},
                              {"化学", "4"}, {"生物", "6"}, {"历史", "7"}, {"地理", "8"},
                              {"政治", "9"}};
    for (const auto &r : order)
        rows.append(QVariantMap{{"subjectname", QString::fromUtf8(r[0])}, {"sort", r[1]}});
    server.routePrefix("", "/main/api/", [](const Request &) { return Reply::drop(); });
    d->setGradetype(rows);
    EXPECT_EQ(foundation::codes::returnSortArrayForEachSubject(),
              (QStringList{"科学", "数学", "英语", "语文", "化学", "物理", "生物", "历史", "地理",
                           "政治"}));
}

TEST_F(RefDataTest, AreaCodeByCityName)
{
    ReferenceLists *d = downloadAll();
    EXPECT_EQ(foundation::areas::areaCodeWithArea("深圳市"), "440300");
    EXPECT_EQ(foundation::areas::areaCodeWithArea("北京市"), "110000");

    server.routePrefix("", "/main/api/", [](const Request &) { return Reply::drop(); });
    d->setGetArea(QVariantList{QVariantMap{{"city", "苏州市"}, {"id", "320500"}},
                               QVariantMap{{"city", "泰州市"}, {"id", 321200}},
                               QVariantMap{{"city", "苏州市"}, {"id", "320599"}}});
    EXPECT_EQ(foundation::areas::areaCodeWithArea("苏州市"), "320599");  // the later row
    EXPECT_EQ(foundation::areas::areaCodeWithArea("泰州市"), "321200");
    EXPECT_EQ(foundation::areas::areaCodeWithArea("无锡市"), "110000");
    d->setGetArea(QVariantList());
    EXPECT_EQ(foundation::areas::areaCodeWithArea("苏州市"), "110000");
}


TEST_F(RefDataTest, LargeListsAreParsedOffTheMainThreadAndArriveOnIt)
{
    // Nine lists of several megabytes each, as a marketplace with every district sends them.
    QJsonArray rows;
    for (int i = 0; i < 40000; ++i)
        rows.append(QJsonObject{{"id", i}, {"name", QString("区县%1").arg(i)},
                                {"parent", "110000"}, {"note", QString(40, QChar('x'))}});
    const Reply big = Reply::envelope(rows);
    ASSERT_GE(big.body.size(), 3 * 1024 * 1024);
    // The stand-in answers on this thread too: on a busy machine, nine such replies can take
    // longer than a request's usual time-out, which is not what this test is about.
    platform::Config::set("net/requestTimeoutMs", 10 * 60 * 1000);
    for (int i = 0; i < ReferenceLists::ListCount; ++i)
        server.route("POST", path(ReferenceLists::List(i)), [big](const Request &) { return big; });

    // A reply handed over is not parsed on the main thread: the list is not there when the
    // hand-over returns, and arrives later.
    ReferenceLists *d = ReferenceLists::shared();
    ASSERT_TRUE(kwtest::waitUntil([this] { return settled(); }));
    // The first batch's lists are parsed after their requests end: all in before the hand-over.
    ASSERT_TRUE(kwtest::waitUntil(
        [d] {
            for (int i = 0; i < ReferenceLists::ListCount; ++i) {
                if (d->field(ReferenceLists::List(i)).value_or(QVariantList()).size() != 40000)
                    return false;
            }
            return true;
        },
        60000));
    bool setAtOnce = true;
    int handedOver = 0;
    d->setTeacherTag(std::nullopt);
    ApiRequest request(d, [&](const foundation::net::ApiReply &reply) {
        d->postRequestFinished(reply);
        setAtOnce = d->field(ReferenceLists::TeacherTag).has_value();
        ++handedOver;
    }, ApiRequest::Action());
    request.addRequestWithUrlString(ReferenceLists::requestPath(ReferenceLists::TeacherTag), {},
                                    false, true,
                                    ReferenceLists::requestName(ReferenceLists::TeacherTag));
    ASSERT_TRUE(kwtest::waitUntil([&] { return handedOver == 1; }));
    EXPECT_FALSE(setAtOnce);
    ASSERT_TRUE(kwtest::waitUntil(
        [d] { return d->field(ReferenceLists::TeacherTag).has_value(); }, 30000));
    EXPECT_EQ(names(d->teacherTag(), "name").value(39999), "区县39999");

    // All nine at once, with the thread pool held: every reply is handed over while nothing can
    // be parsed off the main thread. A list parsed on the main thread would be there the moment
    // its reply is handed over, however busy the machine.
    ReferenceLists::resetShared();
    QThreadPool *pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore started, release;
    pool->start([&] {
        started.release();
        release.acquire();
    });
    started.acquire();
    ReferenceLists *fresh = ReferenceLists::shared();
    const auto arrived = [fresh] {
        int n = 0;
        for (int i = 0; i < ReferenceLists::ListCount; ++i)
            n += fresh->field(ReferenceLists::List(i)).value_or(QVariantList()).size() == 40000;
        return n;
    };
    const bool allHandedOver = kwtest::waitUntil([this] { return settled(); }, 60000);
    QCoreApplication::processEvents();
    const int arrivedWhileHeld = arrived();
    release.release();
    pool->setMaxThreadCount(poolThreads);
    ASSERT_TRUE(allHandedOver);
    EXPECT_EQ(arrivedWhileHeld, 0) << "lists were parsed on the main thread";
    ASSERT_TRUE(kwtest::waitUntil([&] { return arrived() == ReferenceLists::ListCount; }, 60000));
    // The files follow (written off the main thread too) and hold the same rows.
    ASSERT_TRUE(kwtest::waitUntil(
        [&] {
            return platform::Plist::readFile(
                       ReferenceLists::cacheFilePath(ReferenceLists::LevelList))
                       .toList()
                       .size() == 40000;
        },
        30000));
}
