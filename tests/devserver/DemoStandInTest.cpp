// The stand-in's demo as a teacher meets it: one owner for each route, one name for each
// student across the demo, students who write from the accounts the client chats with, an
// accepted order that keeps its own fields, an unknown student answered as such, counts that
// follow the lists the stand-in holds, dates relative to the day it starts, the pictures the
// client asks for, and a newly registered teacher who starts empty. And as the marketplace is
// strict: sessions checked on every teacher's route, each token serving its own teacher, the
// bound phone as the account; a demo that agrees with itself (students and cards, hours, a
// card's subject and its plan's units), pages and pictures a teacher would see.
#include "devserver/DemoDates.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Articles.h"
#include "devserver/handlers/NoDisturb.h"
#include "devserver/handlers/Password.h"
#include "devserver/handlers/Plans.h"
#include "devserver/handlers/Profile.h"
#include "devserver/handlers/Students.h"
#include "devserver/handlers/Verification.h"
#include "devserver/handlers/Wallet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <functional>
#include <stdexcept>

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

namespace {

const QString kProfile = DevServer::path('~', "/api/student/profile/seconde/get/");
const QString kStudents = DevServer::path('~', "/api/user/student/list/");
const QString kContacts = DevServer::path('~', "/api/info/contact/list");
const QString kEvaluations = DevServer::path('~', "/api/second/user/snrating/list/");
const QString kCards = DevServer::path('~', "/api/user/coursecard/student/lists");
const QString kHours = DevServer::path('~', "/api/user/coursecarditem/list");
const QString kMessages = DevServer::path('~', "/api/propose/list/version4");
const QString kPull = DevServer::path('~', "/api/registrationOrder/getInfoByUserId");
const QString kOrderInfo = DevServer::path('~', "/api/registrationOrders/getInfoByOrderId");
const QString kSave = DevServer::path('~', "/api/registrationOrders/saveCourseCardInfo");
const QString kDetail = DevServer::path('~', "/api/teacher/videvez/profile/detail/");
const QString kWallet = DevServer::path('~', "/api/user/pay/newaccountInfo/");
const QString kCoupons = DevServer::path('~', "/api/user/coupon/list");
const QString kArticleCount = DevServer::path('*', "/article/count");
const QString kArticles = DevServer::path('*', "/article/list");
const QString kSignIn = DevServer::path('~', "/videvez/ubus/second/services/signIn");
const QString kRegister = DevServer::path('~', "/videvez/ubus/services/register");

QString text(const QJsonValue &v)
{
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

class DemoStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GT(server.loadFixtures(kwtest::fixturePath("../../devserver/demo")), 0);
        ASSERT_TRUE(server.start());
        demoToken = signIn(devserver::kDemoAccount, devserver::kDemoPassword, &demoId);
        ASSERT_FALSE(demoToken.isEmpty());
    }

    QByteArray send(const QString &path, const QByteArray &body, const QByteArray &authorization = {},
                    int *status = nullptr)
    {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        QNetworkReply *reply = body.isNull() ? nam.get(request) : nam.post(request, body);
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        if (status)
            *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer;
    }
    // A marketplace request as the client sends it: the envelope with "data" and the token.
    QJsonObject call(const QString &path, const QJsonValue &data, const QString &token = {})
    {
        const QJsonObject body{{"objId", "Request"}, {"data", data}, {"token", token}};
        return QJsonDocument::fromJson(send(path, QJsonDocument(body).toJson())).object();
    }
    // A picture upload as the client sends it: the fields in their order, then the picture as
    // the part "123" (a small red PNG).
    QJsonObject upload(const QString &path, const QList<std::pair<QString, QByteArray>> &fields)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        const auto field = [&](const QString &name, const QByteArray &value, const QString &file = {}) {
            QHttpPart part;
            QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(name);
            if (!file.isEmpty())
                disposition += QStringLiteral("; filename=\"%1\"").arg(file);
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            part.setBody(value);
            multi->append(part);
        };
        for (const auto &[name, value] : fields)
            field(name, value);
        field("123", png, "123.png");
        QNetworkReply *reply = nam.post(QNetworkRequest(QUrl(server.baseUrl() + path)), multi);
        multi->setParent(reply);
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }
    QJsonObject admin(const QString &path, const QJsonObject &body)
    {
        return QJsonDocument::fromJson(
                   send(path, QJsonDocument(body).toJson(), server.adminAuthorization()))
            .object();
    }
    QString signIn(const QString &account, const QString &password, QString *userId = nullptr)
    {
        const QJsonObject answer =
            call(kSignIn, QJsonObject{{"useraccount", account},
                                      {"pwd", devserver::saltedPasswordHash(password)}});
        const QJsonObject record = answer.value("data").toArray().first().toObject();
        if (userId)
            *userId = text(record.value("user_id"));
        return record.value("token").toString();
    }
    // Every record of a list route of the teacher (`data` as the client sends it).
    QJsonArray list(const QString &path, const QJsonValue &data, const QString &token)
    {
        return call(path, data, token).value("data").toArray();
    }
    QJsonArray cards(const QString &userId, const QString &token)
    {
        return list(kCards, QJsonObject{{"userId", userId}, {"page", "1"}, {"pageSize", "100"}}, token);
    }
    QJsonObject profile(const QString &studentId)
    {
        return call(kProfile, QJsonObject{{"user_id", studentId}}, demoToken);
    }
    // A teacher who registers on the stand-in with `phone` and signs in: the token.
    QString registerTeacher(const QString &phone, const QString &password, QString *userId)
    {
        QString code;
        server.withState([&](QVariantMap &state) { code = devserver::issueSmsCode(state, phone); });
        const QJsonObject registered =
            call(kRegister, QJsonObject{{"primobile", phone},
                                        {"passpwd", devserver::saltedPasswordHash(password)},
                                        {"content", code},
                                        {"nickname", QStringLiteral("新老师")},
                                        {"area_id", "110105"}});
        EXPECT_EQ(registered.value("code").toInt(), 2001) << registered.value("msg").toString().toStdString();
        return signIn(phone, password, userId);
    }

    DevServer server;
    QNetworkAccessManager nam;
    QString demoToken, demoId;
};

}  // namespace

TEST(StandInRoutesTest, EachGroupRouteHasOneOwnerAndASecondFailsLoudly)
{
    DevServer server;  // every group of devserver/handlers/ installs without a clash
    const auto answer = [](const Request &) { return Reply::failure(5001, "forced"); };
    struct Case {
        const char *what;
        std::function<void(DevServer &)> install;
        bool clash;
    } cases[] = {
        {"the student profile again", [&](DevServer &s) { s.route("POST", kProfile, answer); }, true},
        {"any method over POST", [&](DevServer &s) { s.route("", kProfile, answer); }, true},
        {"another method", [&](DevServer &s) { s.route("GET", kProfile, answer); }, false},
        {"the same prefix", [&](DevServer &s) { s.routePrefix("GET", DevServer::path('$', "/img/"), answer); }, true},
        {"an exact route under a prefix", [&](DevServer &s) { s.route("GET", DevServer::path('$', "/img/x.png"), answer); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.clash)
            EXPECT_THROW(server.installGroup(c.install), std::logic_error);
        else
            EXPECT_NO_THROW(server.installGroup(c.install));
    }
    // Two routes of one new group for one path clash as well.
    EXPECT_THROW(server.installGroup([&](DevServer &s) {
        s.route("POST", "/main/api/x", answer);
        s.route("POST", "/main/api/x", answer);
    }),
                 std::logic_error);

    // A test's own route over a group's is no clash: it is the answer.
    server.route("POST", kProfile, answer);
    ASSERT_TRUE(server.start());
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(server.baseUrl() + kProfile));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(request, R"({"data":{"user_id":"20011"}})");
    ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).object().value("msg").toString(), "forced");
    reply->deleteLater();
}

TEST(DemoDatesTest, PlaceholdersBecomeDatesRelativeToTheStartDay)
{
    const QDate start(2026, 12, 15);  // a Tuesday
    const struct {
        const char *in;
        QString out;
    } cases[] = {
        {"{date:+1 18:00|yyyy-MM-dd HH:mm}", "2026-12-16 18:00"},
        {"{date:-14 15:00|M月d日(ddd)HH:mm}", "12月1日(周二)15:00"},
        {"{date:0|MM-dd}", "12-15"},
        {"{date:20|yyyy-MM-dd}", "2027-01-04"},
        {"{date:-14|yyyy.MM.dd}-{date:+76|yyyy.MM.dd}", "2026.12.01-2027.03.01"},
        {"将在{date:+1 20:00|yyyy-MM-dd HH:mm}失效", "将在2026-12-16 20:00失效"},
        {"{date:x|yyyy}", "{date:x|yyyy}"},
        {"{date:+1}", "{date:+1}"},
        {"no date", "no date"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(devserver::resolveDemoDates(QString::fromUtf8(c.in), start), c.out);
    }
    // A text that is only a "ms" placeholder becomes a number; inside a text it stays text.
    const QJsonObject resolved =
        devserver::resolveDemoDates(QJsonObject{{"at", "{date:-1 09:00|ms}"},
                                                {"list", QJsonArray{"x {date:-1 09:00|ms}", 3}}},
                                    start)
            .toObject();
    const qint64 ms = QDateTime(QDate(2026, 12, 14), QTime(9, 0)).toMSecsSinceEpoch();
    EXPECT_EQ(resolved.value("at"), QJsonValue(double(ms)));
    EXPECT_EQ(resolved.value("list").toArray().at(0).toString(), "x " + QString::number(ms));
    EXPECT_EQ(resolved.value("list").toArray().at(1).toInt(), 3);
}

TEST_F(DemoStandInTest, EveryStudentHasOneNameAndGenderAndChatsFromTheUserId)
{
    QMap<QString, QString> names;  // user id → name, as first seen
    const auto sameName = [&](const QString &where, const QString &id, const QString &name) {
        SCOPED_TRACE((where + " " + id).toStdString());
        EXPECT_FALSE(name.isEmpty());
        if (!names.contains(id))
            names.insert(id, name);
        EXPECT_EQ(name, names.value(id));
    };
    const QJsonArray students = list(kStudents, QJsonObject{{"user_id", demoId}}, demoToken);
    ASSERT_FALSE(students.isEmpty());
    QSet<QString> listed;
    QMap<QString, QString> grades;   // user id → current grade, as the students list says
    QMap<QString, QString> genders;  // user id → gender, as the students list says
    for (const QJsonValue &v : students) {
        const QJsonObject s = v.toObject();
        const QString id = text(s.value("user_id"));
        sameName("students list", id, s.value("nickname").toString());
        EXPECT_EQ(s.value("chatusername").toString(), id) << "the chat account is the user id";
        listed.insert(id);
        grades.insert(id, text(s.value("current_grade")));
        genders.insert(id, s.value("gender").toString());
    }
    const QJsonArray theCards = cards(demoId, demoToken);
    ASSERT_GE(theCards.size(), 20);
    for (const QJsonValue &v : theCards) {
        const QJsonObject c = v.toObject();
        const QString id = text(c.value("student_id"));
        EXPECT_TRUE(listed.contains(id)) << "the card's student " << id.toStdString() << " is listed";
        if (c.value("type").toString() != "5")  // an activity card's nickname is its title
            sameName("card " + c.value("order_id").toString(), id, c.value("nickname").toString());
        // The same student is the same boy or girl on the course list as in "我的学生".
        EXPECT_EQ(c.value("gender").toString(), genders.value(id))
            << "card " << c.value("order_id").toString().toStdString();
    }
    for (int page = 1; page <= 2; ++page) {
        for (const QJsonValue &v : list(kContacts, QJsonObject{{"page", page}}, demoToken)) {
            const QJsonObject c = v.toObject();
            const QString id = text(c.value("user_id"));
            sameName("contacts", id, c.value("nickname").toString());
            EXPECT_EQ(c.value("chatUserName").toString(), id);
        }
    }
    // The demo conversations: the students write from their user ids, under their names.
    const auto conversations = server.fixtureReply("GET", "/im/demo/conversations");
    ASSERT_TRUE(conversations);
    int fromStudents = 0;
    for (const QJsonValue &v : QJsonDocument::fromJson(conversations->body).array()) {
        const QJsonObject m = v.toObject();
        const QString from = m.value("from").toString();
        if (from == "57" || from == "xiaoshi")
            continue;
        ++fromStudents;
        EXPECT_TRUE(listed.contains(from)) << from.toStdString();
        sameName("conversation", from, m.value("ext").toObject().value("nickname").toString());
    }
    EXPECT_GE(fromStudents, 2);
    // What the profile route says of a student agrees, the grade's name with the student's own
    // grade; a student it does not know is no one's.
    const QMap<QString, QString> gradeNames{{"5", "小学五年级"}, {"6", "小学六年级"}, {"7", "初中一年级"},
                                            {"8", "初中二年级"}, {"9", "初中三年级"}, {"10", "高中一年级"},
                                            {"11", "高中二年级"}, {"12", "高中三年级"}};
    for (const QString id : {"20011", "20012", "20025", "20033"}) {
        SCOPED_TRACE(id.toStdString());
        const QJsonObject answer = profile(id);
        EXPECT_EQ(answer.value("code").toInt(), 2001);
        const QJsonObject data = answer.value("data").toObject();
        EXPECT_EQ(data.value("nickname").toString(), names.value(id));
        EXPECT_EQ(data.value("chatUsername").toString(), id);
        EXPECT_EQ(text(data.value("current_grade")), grades.value(id));
        EXPECT_EQ(data.value("grade_name").toString(), gradeNames.value(grades.value(id)));
    }
    const QJsonObject unknown = profile("20009");
    EXPECT_NE(unknown.value("code").toInt(), 2001);
    EXPECT_EQ(unknown.value("msg").toString(), QStringLiteral("学生不存在"));
    EXPECT_FALSE(unknown.contains("data"));
}

TEST_F(DemoStandInTest, AnAcceptedOrderKeepsItsOwnGradeSubjectAndStudent)
{
    const QString id = admin("/admin/orders", {{"student_nick_name", QStringLiteral("小李")},
                                               {"fdsubject", QStringLiteral("初一语文")},
                                               {"student_id", "20009"}})
                           .value("order").toObject().value("orderid").toString();
    ASSERT_FALSE(id.isEmpty());
    const QJsonObject order = call(kOrderInfo, id, demoToken).value("data").toArray().first().toObject();
    EXPECT_EQ(order.value("subject_code").toString(), "YW");
    EXPECT_EQ(order.value("subject_name").toString(), QStringLiteral("语文"));
    EXPECT_EQ(text(order.value("grade_code")), "7");
    EXPECT_EQ(order.value("student_nick_name").toString(), QStringLiteral("小李"));

    const QJsonObject saved = call(kSave, QJsonObject{{"orderid", id}, {"total_hours", "10"},
                                                      {"door_time", "2026-12-20 10:00"}},
                                   demoToken);
    ASSERT_EQ(saved.value("code").toInt(), 2001) << saved.value("msg").toString().toStdString();
    const QJsonObject card = cards(demoId, demoToken).first().toObject();
    EXPECT_EQ(card.value("order_id").toString(), id);
    EXPECT_EQ(card.value("subject").toString(), "YW");
    EXPECT_EQ(card.value("grade").toString(), QStringLiteral("初一"));
    EXPECT_EQ(card.value("nickname").toString(), QStringLiteral("小李"));
    // The card's chat asks for the student: the order's own.
    EXPECT_EQ(profile("20009").value("data").toObject().value("nickname").toString(), QStringLiteral("小李"));
}

// An order pushed through the admin route takes an id that names no other order (the demo's
// bookings, another pushed order, an earlier stand-in's counter notwithstanding), and refusing it
// takes it alone away; refusing a booking of the courses tab takes that booking alone away.
TEST_F(DemoStandInTest, APushedOrderTakesAnIdNobodyHoldsAndARefusalClosesThatOrderAlone)
{
    QSet<QString> held;
    const auto hold = [&](const QJsonArray &rows) {
        for (const QJsonValue &v : rows)
            held.insert(text(
                v.toObject().value(v.toObject().contains("orderid") ? "orderid" : "order_id")));
    };
    hold(cards(demoId, demoToken));
    hold(list(kMessages, demoId, demoToken));
    hold(list(kPull, QJsonObject{{"userId", demoId}}, demoToken));
    ASSERT_TRUE(held.contains("9101"));
    const auto push = [&](const QString &name) {
        const QString id = admin("/admin/orders", {{"student_nick_name", name}})
                               .value("order")
                               .toObject()
                               .value("orderid")
                               .toString();
        EXPECT_FALSE(id.isEmpty());
        EXPECT_FALSE(held.contains(id)) << id.toStdString();
        held.insert(id);
        return id;
    };
    const auto messageIds = [&] {
        QStringList ids;
        for (const QJsonValue &v : list(kMessages, demoId, demoToken))
            ids.append(text(v.toObject().value("order_id")));
        return ids;
    };
    const auto refuse = [&](const QString &id) {
        return call(DevServer::path('~', "/api/registrationOrders/courseCardRefuse"),
                    QJsonObject{{"orderid", id}, {"cancel_reason", QStringLiteral("距离太远")}},
                    demoToken)
            .value("code")
            .toInt();
    };
    push(QStringLiteral("小李"));
    const QString wang = push(QStringLiteral("小王"));
    // An earlier stand-in's state may hold a counter that points into the demo's bookings.
    server.setValue("orders/nextId", 9101);
    push(QStringLiteral("小张"));

    const QStringList before = messageIds();
    ASSERT_EQ(refuse(wang), 2001);
    EXPECT_EQ(messageIds(), before);
    for (const QJsonValue &v : list(kPull, QJsonObject{{"userId", demoId}}, demoToken))
        EXPECT_NE(v.toObject().value("orderid").toString(), wang);
    const int pending = int(list(kPull, QJsonObject{{"userId", demoId}}, demoToken).size());
    ASSERT_EQ(refuse("9101"), 2001);  // 钱多多's new booking on the courses tab
    EXPECT_FALSE(messageIds().contains("9101"));
    EXPECT_EQ(messageIds().size(), before.size() - 1);
    EXPECT_EQ(list(kPull, QJsonObject{{"userId", demoId}}, demoToken).size(), pending);
}

// A missed order is news once: the pull tells of it until the client reported it seen, and
// the orders still waiting for an answer stay.
TEST_F(DemoStandInTest, AMissedOrderIsToldUntilItWasSeen)
{
    const auto pulled = [&] {
        QStringList ids;
        for (const QJsonValue &v : list(kPull, QJsonObject{{"userId", demoId}}, demoToken))
            ids.append(v.toObject().value("orderid").toString() +
                       (v.toObject().value("flag").toInt() == 1 ? "!" : ""));
        return ids;
    };
    const QStringList first = pulled();
    ASSERT_EQ(first, (QStringList{"9001", "9002", "9003!"}));
    EXPECT_EQ(pulled(), first);
    ASSERT_EQ(call(DevServer::path('~', "/api/update/yuyue/iscontact"),
                   QJsonObject{{"orderid", "9001,9002,9003"}}, demoToken)
                  .value("code")
                  .toInt(),
              2001);
    EXPECT_EQ(pulled(), (QStringList{"9001", "9002"}));
}

TEST_F(DemoStandInTest, TheCountsAreThoseOfTheListsHeld)
{
    const QJsonObject detail = call(kDetail, QJsonObject{{"userId", demoId}}, demoToken).value("data").toObject();
    const int students = int(list(kStudents, QJsonObject{{"user_id", demoId}}, demoToken).size());
    const int evaluations =
        call(kEvaluations, QJsonObject{{"currentPage", 1}, {"pageSize", 100}}, demoToken)
            .value("data").toObject().value("total").toInt();
    EXPECT_GT(students, 0);
    EXPECT_EQ(detail.value("studentNum").toInt(), students);
    EXPECT_EQ(detail.value("snratingNum").toInt(), evaluations);
    const int articles = int(list(kArticles, QJsonObject{{"teacherId", demoId}, {"userId", demoId},
                                                         {"page", "1"}, {"pageSize", "100"}},
                                  demoToken)
                                 .size());
    EXPECT_GT(articles, 0);
    EXPECT_EQ(call(kArticleCount, demoId, demoToken).value("data").toArray().first().toInt(), articles);
}

TEST_F(DemoStandInTest, TheDemoDatesLieAroundToday)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QJsonArray pending = list(kPull, QJsonObject{{"userId", demoId}}, demoToken);
    ASSERT_FALSE(pending.isEmpty());
    for (const QJsonValue &v : pending) {
        const QDateTime expiry = QDateTime::fromString(v.toObject().value("sxtime").toString(), "yyyy-MM-dd HH:mm");
        ASSERT_TRUE(expiry.isValid()) << v.toObject().value("sxtime").toString().toStdString();
        EXPECT_GT(expiry, now) << "a pending order is still open";
    }
    // A coupon that can be used is valid today, an expired one is over.
    for (const QJsonValue &v : list(kCoupons, QJsonObject{{"userId", demoId}}, demoToken)) {
        const QJsonObject c = v.toObject();
        const QStringList range = c.value("yxday").toString().split('-');
        if (range.size() != 2)
            continue;
        const QDate from = QDate::fromString(range[0], "yyyy.MM.dd");
        const QDate to = QDate::fromString(range[1], "yyyy.MM.dd");
        SCOPED_TRACE(c.value("title").toString().toStdString());
        ASSERT_TRUE(from.isValid() && to.isValid());
        if (c.value("type").toString() == "0")
            EXPECT_TRUE(from <= now.date() && now.date() <= to);
        else
            EXPECT_LT(to, now.date());
    }
    // No placeholder is left anywhere the client reads.
    for (const QString &path : {kCards, kMessages, kPull, kStudents, kEvaluations, kWallet, kCoupons,
                                DevServer::path('~', "/api/userPay/detailPay/"),
                                DevServer::path('~', "/api/user/coursecarditem/list"), kProfile,
                                kArticles}) {
        const auto fixture = server.fixtureReply("POST", path);
        ASSERT_TRUE(fixture) << path.toStdString();
        EXPECT_FALSE(fixture->body.contains("{date:")) << path.toStdString();
    }
}

// Every phone number the demo hands the client is written one way: eleven digits, no spaces or
// dashes (an order made through the admin route too).
TEST_F(DemoStandInTest, EveryPhoneNumberIsWrittenOneWay)
{
    admin("/admin/orders", {{"student_nick_name", QStringLiteral("小李")}});
    QJsonArray replies;
    for (const QString &path : {kCards, kMessages, kPull, kStudents, kContacts})
        replies.append(call(path, QJsonObject{{"userId", demoId}, {"user_id", demoId}, {"page", "1"},
                                              {"pageSize", "100"}},
                            demoToken));
    for (const QJsonValue &c : cards(demoId, demoToken))
        replies.append(call(kHours, QJsonObject{{"order_id", c.toObject().value("order_id")}}, demoToken));
    static const QRegularExpression phoneKey("mobile|phone|tel", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression oneWay("^1[0-9]{10}$");
    int seen = 0;
    std::function<void(const QJsonValue &)> walk = [&](const QJsonValue &v) {
        if (v.isArray()) {
            for (const QJsonValue &e : v.toArray())
                walk(e);
        } else if (v.isObject()) {
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                if (it.value().isString() && !it.value().toString().isEmpty() &&
                    phoneKey.match(it.key()).hasMatch()) {
                    ++seen;
                    EXPECT_TRUE(oneWay.match(it.value().toString()).hasMatch())
                        << it.key().toStdString() << ": " << it.value().toString().toStdString();
                }
                walk(it.value());
            }
        }
    };
    for (const QJsonValue &reply : replies)
        walk(reply);
    EXPECT_GT(seen, 0);
}

TEST_F(DemoStandInTest, ThePicturesTheClientAsksForAreServed)
{
    for (const char *path : {"/img/img/xitong.png", "/img/img/kefu.png", "/img/img/demo/eval-1.png",
                             "/img/img/demo/eval-3.png"}) {
        SCOPED_TRACE(path);
        int status = 0;
        const QByteArray bytes = send(QString::fromLatin1(path), QByteArray(), {}, &status);
        EXPECT_EQ(status, 200);
        EXPECT_FALSE(QImage::fromData(bytes).isNull());
    }
    int status = 0;
    send("/img/img/nothing.png", QByteArray(), {}, &status);
    EXPECT_EQ(status, 404);
}

TEST_F(DemoStandInTest, ANewlyRegisteredTeacherStartsEmpty)
{
    const QString phone = "13900001234";
    QString userId;
    const QString token = registerTeacher(phone, "secret1", &userId);
    ASSERT_FALSE(token.isEmpty());

    EXPECT_EQ(call(kWallet, QJsonObject{{"userId", userId}}, token).value("data").toObject().value("amount").toString(),
              "0.00");
    EXPECT_TRUE(list(kCoupons, QJsonObject{{"userId", userId}}, token).isEmpty());
    EXPECT_TRUE(list(kPull, QJsonObject{{"userId", userId}}, token).isEmpty());
    EXPECT_TRUE(cards(userId, token).isEmpty());
    EXPECT_TRUE(list(kMessages, userId, token).isEmpty());
    EXPECT_TRUE(list(kStudents, QJsonObject{{"user_id", userId}}, token).isEmpty());
    EXPECT_TRUE(list(kContacts, QJsonObject{{"page", 1}}, token).isEmpty());
    const QJsonObject detail = call(kDetail, QJsonObject{{"userId", userId}}, token).value("data").toObject();
    EXPECT_EQ(detail.value("studentNum").toInt(), 0);
    EXPECT_EQ(detail.value("snratingNum").toInt(), 0);
    EXPECT_EQ(call(kArticleCount, userId, token).value("data").toArray().first().toInt(), 0);
    // The new teacher's public page and its evaluations page list none of the demo teacher's
    // evaluations, as its counter says; nor does the page of an id that names no teacher.
    const QString demoEvaluation =
        call(kEvaluations, QJsonObject{{"currentPage", 1}, {"pageSize", 10}}, demoToken)
            .value("data")
            .toObject()
            .value("snRatingList")
            .toArray()
            .first()
            .toObject()
            .value("msg_content")
            .toString();
    ASSERT_FALSE(demoEvaluation.isEmpty());
    for (const QString &page : {"/do/teacher/detail/?teacher_id=" + userId,
                                "/do/page/next?show=evaluations&teacher_id=" + userId,
                                QStringLiteral("/do/teacher/detail/?teacher_id=99999")}) {
        SCOPED_TRACE(page.toStdString());
        const QString html = QString::fromUtf8(send(DevServer::path('@', page), QByteArray()));
        EXPECT_TRUE(html.contains(QStringLiteral("还没有评价")));
        EXPECT_FALSE(html.contains(demoEvaluation));
        EXPECT_FALSE(html.contains(QRegularExpression(QStringLiteral("<b>[1-9][0-9]*</b>评价"))));
    }

    // An order made for the new teacher is the new teacher's alone, and so is its card.
    const int demoPending = int(list(kPull, QJsonObject{{"userId", demoId}}, demoToken).size());
    const QString id = admin("/admin/orders", {{"account", phone}, {"fdsubject", QStringLiteral("高一英语")}})
                           .value("order").toObject().value("orderid").toString();
    const QJsonArray theirs = list(kPull, QJsonObject{{"userId", userId}}, token);
    ASSERT_EQ(theirs.size(), 1);
    EXPECT_EQ(theirs.first().toObject().value("orderid").toString(), id);
    EXPECT_EQ(list(kPull, QJsonObject{{"userId", demoId}}, demoToken).size(), demoPending);
    ASSERT_EQ(call(kSave, QJsonObject{{"orderid", id}, {"total_hours", "20"}, {"door_time", "明天"}}, token)
                  .value("code").toInt(),
              2001);
    const QJsonArray theirCards = cards(userId, token);
    ASSERT_EQ(theirCards.size(), 1);
    EXPECT_EQ(theirCards.first().toObject().value("grade").toString(), QStringLiteral("高一"));
    EXPECT_EQ(theirCards.first().toObject().value("subject").toString(), "YY");
    EXPECT_NE(cards(demoId, demoToken).first().toObject().value("order_id").toString(), id);
    EXPECT_TRUE(list(kPull, QJsonObject{{"userId", userId}}, token).isEmpty());

    // The demo teacher keeps the demo's wallet.
    EXPECT_NE(call(kWallet, QJsonObject{{"userId", demoId}}, demoToken).value("data").toObject().value("amount").toString(),
              "0.00");
}

TEST_F(DemoStandInTest, ATokenNoSignInIssuedReachesNoTeachersData)
{
    // A token a sign-in issued, then ended by a sign-out.
    const QString ended = signIn(devserver::kDemoAccount, devserver::kDemoPassword);
    ASSERT_FALSE(ended.isEmpty());
    const QJsonObject out = QJsonDocument::fromJson(
        send(DevServer::path('~', "/ubus/services/signOut"),
             QJsonDocument(QJsonObject{{"token", ended}}).toJson())).object();
    ASSERT_EQ(out.value("status").toString(), "ok");

    struct Case {
        QString path;
        QJsonValue data;
    };
    const Case routes[] = {
        {kStudents, QJsonObject{{"user_id", demoId}}},
        {kEvaluations, QJsonObject{{"currentPage", 1}, {"pageSize", 10}}},
        {kContacts, QJsonObject{{"page", 1}}},
        {kCards, QJsonObject{{"userId", demoId}, {"page", "1"}, {"pageSize", "100"}}},
        {kMessages, demoId},
        {kPull, QJsonObject{{"userId", demoId}}},
        {kSave, QJsonObject{{"orderid", "9102"}, {"total_hours", "10"}, {"door_time", "明天"}}},
        {kDetail, QJsonObject{{"userId", demoId}}},
        {kWallet, QJsonObject{{"userId", demoId}}},
        {kProfile, QJsonObject{{"user_id", "20011"}}},
        {DevServer::path('~', "/ubus/services/check/useraccount"), QJsonObject{{"user_account", devserver::kDemoAccount}}},
        {DevServer::path('#', "/teachplan/baseinfo/version/ganged/list"), "7"},
        {kArticles, QJsonObject{{"teacherId", demoId}, {"page", "1"}, {"pageSize", "10"}}},
    };
    for (const Case &route : routes) {
        for (const QString &token : {QString(), QStringLiteral("bogus"), ended}) {
            SCOPED_TRACE((route.path + " with \"" + token + "\"").toStdString());
            const QJsonObject answer = call(route.path, route.data, token);
            EXPECT_EQ(answer.value("code").toInt(), 3000);
            EXPECT_EQ(answer.value("msg").toString(), QStringLiteral("登录已失效，请重新登录"));
            EXPECT_FALSE(answer.contains("data"));
        }
        SCOPED_TRACE(route.path.toStdString());
        if (route.path != kSave) {
            EXPECT_NE(call(route.path, route.data, demoToken).value("code").toInt(), 3000);
        }
    }
    // A picture upload carries its token as a field.
    const QByteArray boundary = "kwboundary";
    const QByteArray upload = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nbogus\r\n--" +
                              boundary + "--\r\n";
    QNetworkRequest request(QUrl(server.baseUrl() + DevServer::path('^', "/ubus/services/uploadFile")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=" + boundary);
    QNetworkReply *reply = nam.post(request, upload);
    ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).object().value("code").toInt(), 3000);
    reply->deleteLater();

    // The refused acceptance made no card; the teacher's own makes one.
    const auto hasCard = [&](const QString &order) {
        for (const QJsonValue &v : cards(demoId, demoToken))
            if (v.toObject().value("order_id").toString() == order)
                return true;
        return false;
    };
    EXPECT_FALSE(hasCard("9102"));
    EXPECT_EQ(call(kSave, QJsonObject{{"orderid", "9102"}, {"total_hours", "10"}, {"door_time", "明天"}}, demoToken)
                  .value("code").toInt(),
              2001);
    EXPECT_TRUE(hasCard("9102"));

    // What anyone reaches before signing in answers a bad token all the same.
    for (const QString &path : {DevServer::path('~', "/api/teacherindex/banners/"),
                                DevServer::path('~', "/api/subject/gradetype/"),
                                DevServer::path('~', "/api/user/app/getNewversions/")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(call(path, QJsonValue(), "bogus").value("code").toInt(), 2001);
    }
}

TEST_F(DemoStandInTest, ATeacherIsServedOnlyTheirOwnLists)
{
    QString otherId;
    const QString other = registerTeacher("13900005678", "secret2", &otherId);
    ASSERT_FALSE(other.isEmpty());
    // Naming the demo teacher in the request reaches only the token's own lists.
    EXPECT_TRUE(cards(demoId, other).isEmpty());
    EXPECT_TRUE(list(kPull, QJsonObject{{"userId", demoId}}, other).isEmpty());
    EXPECT_TRUE(list(kMessages, demoId, other).isEmpty());
    EXPECT_TRUE(list(kStudents, QJsonObject{{"user_id", demoId}}, other).isEmpty());
    // Nor can the other teacher accept the demo teacher's order.
    EXPECT_NE(call(kSave, QJsonObject{{"orderid", "9102"}, {"total_hours", "10"}, {"door_time", "明天"}}, other)
                  .value("code").toInt(),
              2001);
    EXPECT_FALSE(cards(demoId, demoToken).isEmpty());
}

namespace {

// What a route may answer another teacher who names the demo teacher's ids.
enum class Reach {
    Refused,  // a refusal (never the signed-out 3000: the token is good)
    Nothing,  // success, with nothing in it
    Public,   // what anybody may see, without the teacher's phone or real name
    Own,      // success, acting on the token's teacher alone
};

// The reply succeeded: code 2001 in the envelope, "ok" in a flat reply.
bool answeredOk(const QJsonObject &reply)
{
    return reply.value("code").toInt() == 2001 || reply.value("status").toString() == "ok";
}

bool holdsNothingOf(const QJsonValue &data)
{
    if (data.isUndefined() || data.isNull() || data == QJsonValue("[]"))
        return true;
    if (data.isArray())
        return data.toArray().isEmpty() || data.toArray() == QJsonArray{"null"};
    if (data.isObject()) {
        for (const QJsonValue &v : data.toObject())
            if (!(v.isArray() ? v.toArray().isEmpty() : v.toInt(-1) == 0))
                return false;
        return true;
    }
    return false;
}

}  // namespace

// Every route that names a teacher, a user, a card, an order, a plan, an article, a comment, a
// student or a wallet item, tried with another teacher's token and the demo teacher's ids: each
// refuses, answers nothing, answers what anybody may see, or acts for the token's teacher alone;
// and afterwards everything of the demo teacher's is as it was.
TEST_F(DemoStandInTest, AnotherTeachersTokenReachesNothingOfTheDemoTeachers)
{
    QString otherId;
    const QString other = registerTeacher("13900005678", "secret2", &otherId);
    ASSERT_FALSE(other.isEmpty());
    // The demo teacher's own: a praise, a pay password, a no-disturb period, a bank card, the
    // teachers followed.
    ASSERT_EQ(call(DevServer::path('*', "/article/praise"), QJsonObject{{"articleId", "12"}}, demoToken)
                  .value("code").toInt(), 2001);
    const QString payHash = devserver::saltedPasswordHash("135790");
    devserver::setPayPasswordHash(server, demoId, payHash);
    devserver::setNoDisturbPeriods(server, demoId, QJsonArray{QJsonObject{
        {"id", 900}, {"week", 3}, {"start_dt", "08:00"}, {"finish_dt", "08:30"}, {"status", "1"}, {"teacher_id", demoId}}});
    const QString cardId = text(devserver::addWalletCard(server, demoId, {{"card_name", QStringLiteral("工商银行")},
                                                                         {"card_num", "6222020200012345670"},
                                                                         {"cname", QStringLiteral("王小明")}})
                                    .value("id"));
    devserver::setFollowedTeachers(server, QJsonArray{"501", "502"});

    // Everything of the demo teacher's, as the demo teacher and the stand-in see it.
    const auto demoData = [&] {
        QJsonObject out;
        const auto own = [&](const char *name, const QString &path, const QJsonValue &data) {
            out.insert(QLatin1String(name), call(path, data, demoToken).value("data"));
        };
        own("cards", kCards, QJsonObject{{"userId", demoId}, {"page", "1"}, {"pageSize", "100"}});
        own("messages", kMessages, demoId);
        own("pending", kPull, QJsonObject{{"userId", demoId}});
        own("hours", DevServer::path('~', "/api/user/coursecarditem/list"), QJsonObject{{"order_id", "8001"}});
        own("students", kStudents, QJsonObject{{"user_id", demoId}});
        own("evaluations", kEvaluations, QJsonObject{{"currentPage", 1}, {"pageSize", 100}});
        own("achievements", DevServer::path('~', "/api/teacher/second/teacher/teachachieveimg/byuserid/"), demoId);
        own("addresses", DevServer::path('~', "/api/taddress/findListByUserId/"), demoId);
        own("wallet", kWallet, QJsonObject{{"userId", demoId}});
        own("bankCards", DevServer::path('~', "/api/user/pay/cardListPay/"), QJsonObject{{"userId", demoId}});
        own("walletRecords", DevServer::path('~', "/api/userPay/detailPay/"), QJsonObject{{"page", "1"}, {"pageSize", "100"}});
        own("coupons", kCoupons, QJsonObject{{"page", "1"}});
        own("planStates", DevServer::path('#', "/teachplan/order/detail"), QJsonArray{"8001", "8002", "9103"});
        own("consultancy", DevServer::path('*', "/auth/status"), QJsonValue());
        QJsonArray rows;  // as the demo teacher sees them (whose praise is the demo teacher's)
        for (const QJsonValue &row : list(kArticles, QJsonObject{{"teacherId", demoId}, {"page", 1}, {"pageSize", 100}}, demoToken)) {
            QJsonObject r = row.toObject();
            r.remove("articleLike");  // another teacher may praise an article
            r.remove("articleComment");
            rows.append(r);
        }
        out.insert("articles", rows);
        for (const QJsonValue &a : devserver::storedArticles(server)) {
            if (text(a.toObject().value("teacherId")) != demoId)
                continue;
            QJsonArray comments;  // another teacher may comment; nobody else removes a comment
            for (const QJsonValue &c : a.toObject().value("comments").toArray())
                if (text(c.toObject().value("commentorId")) != otherId)
                    comments.append(c);
            out.insert("article " + text(a.toObject().value("articleId")),
                       QJsonObject{{"content", a.toObject().value("articleContent")}, {"comments", comments}});
        }
        out.insert("plan", devserver::planDocument(server, "7000"));
        out.insert("profile", devserver::teacherProfile(server, demoId));
        out.insert("student", devserver::studentProfile(server, "20011"));
        out.insert("noDisturb", devserver::noDisturbPeriods(server, demoId));
        out.insert("trusteeship", devserver::trusteeship(server, demoId));
        out.insert("followed", devserver::followedTeachers(server));
        out.insert("payPassword", devserver::isPayPassword(server, demoId, payHash));
        out.insert("password", devserver::checkLoginPassword(server, devserver::kDemoAccount, devserver::kDemoPassword));
        out.insert("seen", QJsonArray::fromVariantList(server.value("orders/seen").toList()));
        QJsonArray contacts;
        for (const QVariant &c : server.value("im/contacts").toList())
            if (c.toMap().value("teacher_id").toString() == demoId)
                contacts.append(QJsonObject::fromVariantMap(c.toMap()));
        out.insert("chatContacts", contacts);
        return out;
    };
    const QJsonObject before = demoData();

    const QJsonArray paragraphs{QJsonObject{{"type", "text"}, {"content", QStringLiteral("冒名的文章")}}};
    const struct {
        const char *what;
        const char *path;  // as the client writes it
        QJsonValue data;   // the envelope's "data"
        Reach answer;
        QJsonObject flat = {};  // a flat body instead of the envelope
    } cases[] = {
        // Cards, orders and order messages.
        {"cards", "~/api/user/coursecard/student/lists", QJsonObject{{"userId", demoId}, {"page", "1"}, {"pageSize", "100"}}, Reach::Nothing},
        {"order messages", "~/api/propose/list/version4", demoId, Reach::Nothing},
        {"pending orders", "~/api/registrationOrder/getInfoByUserId", QJsonObject{{"userId", demoId}}, Reach::Nothing},
        {"an order to accept", "~/api/registrationOrders/getInfoByOrderId", "9102", Reach::Refused},
        {"accepting it", "~/api/registrationOrders/saveCourseCardInfo", QJsonObject{{"orderid", "9102"}, {"total_hours", "10"}, {"door_time", QStringLiteral("明天")}}, Reach::Refused},
        {"refusing an order", "~/api/registrationOrders/courseCardRefuse", QJsonObject{{"orderid", "9001"}, {"cancel_reason", QStringLiteral("没空")}}, Reach::Refused},
        {"contacting its student", "~/api/update/yuyue/contact", "9001", Reach::Refused},
        {"reporting it seen", "~/api/update/yuyue/iscontact", QJsonObject{{"orderid", "9001"}}, Reach::Own},
        {"a visit done", "~/api/update/yuyue/success", "9103", Reach::Refused},
        {"a visit failed", "~/api/update/table/content", QJsonObject{{"id", "9103"}, {"value", QStringLiteral("联系不上")}, {"user_id", demoId}}, Reach::Refused},
        {"a card's hours", "~/api/user/coursecarditem/list", QJsonObject{{"order_id", "8001"}}, Reach::Refused},
        {"a reminder of its hours", "~/api/user/coursecard/msg/student", QJsonObject{{"order_id", "8001"}, {"student_id", "20011"}, {"teacher_id", demoId}, {"type", "0"}, {"hours", "1"}}, Reach::Refused},
        {"a card's paid order", "~/api/second/payorder/detail", QJsonObject{{"payOrderId", "8001"}}, Reach::Refused},
        {"further hours", "~/api/xuke/saveorder", QJsonObject{{"order_id", "8001"}, {"total_hours", "10"}}, Reach::Refused},
        {"a complaint", "~/api/save/complain", QJsonObject{{"hours", "1"}, {"contents", "x"}, {"order_id", "8001"}, {"teacher_user_id", demoId}, {"student_user_id", "20011"}}, Reach::Refused},
        // Students.
        {"a student's profile", "~/api/student/profile/seconde/get/", QJsonObject{{"user_id", "20011"}}, Reach::Refused},
        {"changing it", "~/api/student/profile/seconde/edit/", QJsonObject{{"user_id", "20011"}, {"nickname", QStringLiteral("改名")}}, Reach::Refused},
        {"the students", "~/api/user/student/list/", QJsonObject{{"user_id", demoId}}, Reach::Nothing},
        {"the contacts", "~/api/info/contact/list", QJsonObject{{"page", 1}, {"user_id", demoId}}, Reach::Nothing},
        {"the evaluations", "~/api/second/user/snrating/list/", QJsonObject{{"currentPage", 1}, {"pageSize", 10}, {"userId", demoId}}, Reach::Nothing},
        {"deleting one", "~/api/second/user/snrating/del/", QJsonObject{{"snIds", "7000"}}, Reach::Refused},
        {"a chat contact", "~/api/info/contact", QJsonObject{{"teacher_id", demoId}, {"student_id", "20011"}}, Reach::Own},
        {"unfollowing a teacher the demo teacher follows", "~/api/user/unfollowTeacher/", QJsonObject{{"userId", "501"}, {"createUserId", demoId}}, Reach::Refused},
        // The teacher's profile.
        {"the profile", "~/api/teacher/videvez/profile/detail/", QJsonObject{{"userId", demoId}}, Reach::Public},
        {"the public detail", "~/api/teacher/profile/detail/filterPrivacy", QJsonObject{{"userId", demoId}}, Reach::Public},
        {"changing it", "~/api/teacher/profile/edit", QJsonObject{{"userId", demoId}, {"nickname", QStringLiteral("冒名")}}, Reach::Refused},
        {"the introduction", "~/api/teacher/adContent/edit/", QJsonObject{{"userId", demoId}, {"adContent", "x"}}, Reach::Refused},
        {"the features", "~/api/teacher/selfAssessment/edit/", QJsonObject{{"userId", demoId}, {"selfAssessment", QStringLiteral("耐心")}}, Reach::Refused},
        {"the guarantees", "~/api/teacher/teach/prtection/edit/", QJsonObject{{"userId", demoId}, {"protection", "1"}}, Reach::Refused},
        {"the achievements", "~/api/teacher/second/teacher/teachachieveimg/byuserid/", demoId, Reach::Public},
        {"deleting one", "~/api/user/experience/del/", "601", Reach::Refused},
        {"the addresses", "~/api/taddress/findListByUserId/", demoId, Reach::Refused},
        // Certification.
        {"the consultancy state", "*/auth/status", QJsonValue(), Reach::Own},
        {"a consultancy submission", "*/auth/addsave/", QJsonObject{{"agencyId", 101}, {"userId", demoId}}, Reach::Own},
        {"deleting one", "~/api/taddress/deleteById/", QJsonObject{{"user_id", demoId}, {"id", "801"}}, Reach::Refused},
        // No-disturb.
        {"the no-disturb periods", "~/ubus/services/userinfo/getNoDisturbHour/", {}, Reach::Nothing, {{"teacherid", demoId}}},
        {"a new period", "~/ubus/services/userinfo/setNoDisturbHour/", {}, Reach::Own,
         {{"teacherid", demoId}, {"data", QJsonArray{QJsonObject{{"week", 1}, {"startdt", "09:00"}, {"finishdt", "10:00"}, {"status", "1"}}}}}},
        {"switching one", "~/ubus/services/userinfo/status/", QJsonObject{{"ids", "900"}, {"status", "0"}}, Reach::Own},
        {"deleting one", "~/ubus/services/userinfo/delNoDisturbHour/", {}, Reach::Own, {{"id", "900"}, {"teacherid", demoId}}},
        {"the trusteeship", "~/api/user/app/trusteeshipPhone/", QJsonObject{{"type", "1"}, {"teacherid", demoId}}, Reach::Own},
        // Passwords and the wallet.
        {"the password", "~/ubus/services/resetLoginPassPwd", {}, Reach::Refused,
         {{"userid", demoId}, {"oldpwd", devserver::saltedPasswordHash(devserver::kDemoPassword)}, {"newpwd", devserver::saltedPasswordHash("stolen1")}}},
        {"the pay password", "~/api/user/pay/setpayPwd/", QJsonObject{{"userid", demoId}, {"newpaypwd", devserver::saltedPasswordHash("000000")}}, Reach::Refused},
        {"checking it", "~/api/user/pay/verifypayPwd/", QJsonObject{{"userid", demoId}, {"paypwd", payHash}}, Reach::Refused},
        {"the wallet", "~/api/user/pay/newaccountInfo/", QJsonObject{{"userId", demoId}}, Reach::Own},
        {"the bank cards", "~/api/user/pay/cardListPay/", QJsonObject{{"userId", demoId}}, Reach::Nothing},
        {"a withdrawal to one", "~/api/user/pay/withdrawPay/", QJsonObject{{"bankId", cardId}, {"money", "1"}, {"balance", "0.00"}}, Reach::Refused},
        {"deleting one", "~/api/user/pay/delcardPay/", QJsonObject{{"cardNum", "6222020200012345670"}}, Reach::Refused},
        {"the records", "~/api/userPay/detailPay/", QJsonObject{{"page", "1"}, {"pageSize", "20"}, {"userId", demoId}}, Reach::Nothing},
        {"a record", "~/api/user/pay/detail/", "8100", Reach::Refused},
        {"the coupons", "~/api/user/coupon/list", QJsonObject{{"page", "1"}, {"userId", demoId}}, Reach::Nothing},
        // Articles and comments.
        {"the articles", "*/article/list", QJsonObject{{"teacherId", demoId}, {"userId", demoId}, {"page", 1}, {"pageSize", 20}}, Reach::Public},
        {"an article", "*/article/view/content", "11", Reach::Public},
        {"the article count", "*/article/count", demoId, Reach::Public},
        {"a praise in the demo teacher's name", "*/article/praise", QJsonObject{{"articleId", "11"}, {"userId", demoId}}, Reach::Own},
        {"taking the demo teacher's praise back", "*/article/praise/cancel", QJsonObject{{"articleId", "12"}, {"userId", demoId}}, Reach::Refused},
        {"deleting an article", "*/article/delete", "11", Reach::Refused},
        {"retitling one", "*/article/save", QJsonObject{{"articleId", "12"}, {"title", QStringLiteral("冒名")}, {"articleContent", paragraphs}}, Reach::Refused},
        {"an article in the demo teacher's name", "*/article/save", QJsonObject{{"teacherId", demoId}, {"title", QStringLiteral("冒名")}, {"articleTypeId", "1"}, {"articleContent", paragraphs}}, Reach::Own},
        {"the comments", "*/article/comment/list", QJsonObject{{"articleId", "11"}, {"page", 1}, {"pageSize", 20}}, Reach::Public},
        {"a comment in the demo teacher's name", "*/article/comment/save", QJsonObject{{"articleId", "11"}, {"commentContent", "x"}, {"commentorId", demoId}}, Reach::Own},
        {"deleting the demo teacher's comment", "*/article/comment/delete", "502", Reach::Refused},
        {"deleting a student's comment", "*/article/comment/delete", "501", Reach::Refused},
        // Teaching plans.
        {"the plan states", "#/teachplan/order/detail", QJsonArray{"8001", "8002", "9103"}, Reach::Nothing},
        {"a plan", "#/teachplan/view", "7000", Reach::Refused},
        {"storing it", "#/teachplan/edit/updatesave", QJsonObject{{"planId", "7000"}, {"planTitle", QStringLiteral("冒名")}}, Reach::Refused},
        {"sending it", "#/teachplan/send", "7000", Reach::Refused},
        {"a plan for a card", "#/teachplan/generate/addsave", QJsonObject{{"startUnitId", "7001"}, {"coursecardHour", "8"}, {"orderId", "8001"}, {"planTitle", "x"}}, Reach::Refused},
        {"an empty plan for it", "#/teachplan/detail/custom", QJsonObject{{"orderId", "8001"}, {"planTitle", "x"}}, Reach::Refused},
        {"a plan for a pending order", "#/teachplan/generate/addsave", QJsonObject{{"startUnitId", "7001"}, {"coursecardHour", "8"}, {"orderId", "9001"}, {"planTitle", "x"}}, Reach::Refused},
        {"an empty plan for it", "#/teachplan/detail/custom", QJsonObject{{"orderId", "9001"}, {"planTitle", "x"}}, Reach::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.path);
        const QString path = DevServer::path(c.path[0], QString::fromUtf8(c.path + 1));
        QJsonObject body = c.flat.isEmpty() ? QJsonObject{{"objId", "Request"}, {"data", c.data}} : c.flat;
        body.insert("token", other);
        const QByteArray bytes = send(path, QJsonDocument(body).toJson());
        const QJsonObject reply = QJsonDocument::fromJson(bytes).object();
        EXPECT_NE(reply.value("code").toInt(), 3000) << "the other teacher is signed in";
        switch (c.answer) {
        case Reach::Refused:
            EXPECT_FALSE(answeredOk(reply)) << bytes.toStdString();
            break;
        case Reach::Nothing:
            EXPECT_TRUE(answeredOk(reply)) << bytes.toStdString();
            EXPECT_TRUE(holdsNothingOf(reply.value("data"))) << bytes.toStdString();
            break;
        case Reach::Public:
        case Reach::Own:
            EXPECT_TRUE(answeredOk(reply)) << bytes.toStdString();
            break;
        }
        EXPECT_FALSE(bytes.contains(devserver::kDemoAccount)) << "the demo teacher's phone";
        EXPECT_FALSE(bytes.contains(QStringLiteral("王小明").toUtf8())) << "the demo teacher's real name";
    }

    const QJsonObject after = demoData();
    for (auto it = before.begin(); it != before.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(after.value(it.key()), it.value());
    }
    EXPECT_EQ(after.keys(), before.keys());
    // What the other teacher did is the other teacher's.
    EXPECT_EQ(devserver::noDisturbPeriods(server, otherId).size(), 1);
    EXPECT_EQ(call(DevServer::path('*', "/auth/status"), QJsonValue(), other).value("data").toArray().first()
                  .toObject().value("authResult").toString(), "in_auth");
    EXPECT_EQ(devserver::articleCount(server, otherId), 1);
}

// A record that is not there is said so with a code of its own: never the 3000 that signs the
// client out.
TEST_F(DemoStandInTest, WhatIsNotThereIsNotASignOut)
{
    const QJsonArray paragraphs{QJsonObject{{"type", "text"}, {"content", "x"}}};
    const struct {
        const char *path;
        QJsonValue data;
        const char *msg;
    } cases[] = {
        {"*/article/view/content", "999", "文章不存在"},
        {"*/article/praise", QJsonObject{{"articleId", "999"}}, "文章不存在"},
        {"*/article/delete", "999", "文章不存在"},
        {"*/article/save", QJsonObject{{"articleId", "999"}, {"title", "t"}, {"articleContent", paragraphs}}, "文章不存在"},
        {"*/article/comment/list", QJsonObject{{"articleId", "999"}, {"page", 1}, {"pageSize", 20}}, "文章不存在"},
        {"*/article/comment/save", QJsonObject{{"articleId", "999"}, {"commentContent", "x"}}, "文章不存在"},
        {"*/article/comment/delete", "999", "评论不存在"},
        {"#/teachplan/view", "999", "教学计划不存在"},
        {"#/teachplan/edit/updatesave", QJsonObject{{"planId", "999"}}, "教学计划不存在"},
        {"#/teachplan/send", "999", "教学计划不存在"},
        {"#/teachplan/generate/addsave", QJsonObject{{"startUnitId", "x"}, {"coursecardHour", "8"}}, "起始单元不存在"},
        {"#/teachplan/view/coursecontent", "x", "讲义不存在"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QJsonObject reply = call(DevServer::path(c.path[0], QString::fromUtf8(c.path + 1)), c.data, demoToken);
        EXPECT_EQ(reply.value("code").toInt(), Reply::kNotFoundCode);
        EXPECT_EQ(reply.value("msg").toString(), QString::fromUtf8(c.msg));
    }
    // And a refusal is no sign-out either.
    const QJsonObject empty = call(DevServer::path('*', "/article/save"), QJsonObject{{"title", ""}}, demoToken);
    EXPECT_EQ(empty.value("code").toInt(), 5001);
    EXPECT_EQ(empty.value("msg").toString(), QStringLiteral("标题和内容不能为空"));
}

// An achievement picture is the token's teacher's: the phone the upload names proves nothing.
TEST_F(DemoStandInTest, AnAchievementPictureGoesToTheTokensTeacherAlone)
{
    QString otherId;
    const QString other = registerTeacher("13900005678", "secret2", &otherId);
    const QString path = DevServer::path('^', "//api/teacher/second/teacher/teachachieve/uploadFile");
    const QString achievements = DevServer::path('~', "/api/teacher/second/teacher/teachachieveimg/byuserid/");
    const auto uploadAs = [&](const QString &token) {
        QList<std::pair<QString, QByteArray>> fields{{"title", QStringLiteral("冒名的锦旗").toUtf8()},
                                                     {"mobile", devserver::kDemoAccount}};
        if (!token.isEmpty())
            fields.append({"token", token.toUtf8()});
        return upload(path, fields);
    };
    const QJsonArray demoBefore = list(achievements, demoId, demoToken);
    ASSERT_FALSE(demoBefore.isEmpty());

    // The phone alone signs nobody in.
    const QJsonObject anonymous = uploadAs({});
    EXPECT_EQ(anonymous.value("code").toInt(), 3000);
    EXPECT_EQ(anonymous.value("msg").toString(), QStringLiteral("登录已失效，请重新登录"));
    // Another teacher's token puts it among that teacher's achievements.
    const QJsonObject theirs = uploadAs(other);
    ASSERT_EQ(theirs.value("code").toInt(), 2001);
    EXPECT_EQ(text(theirs.value("data").toObject().value("user_id")), otherId);
    EXPECT_EQ(list(achievements, demoId, demoToken), demoBefore);
    const QJsonArray others = list(achievements, otherId, other);
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(others.first().toObject().value("title").toString(), QStringLiteral("冒名的锦旗"));
    // The demo teacher's own token adds to the demo teacher's.
    ASSERT_EQ(uploadAs(demoToken).value("code").toInt(), 2001);
    EXPECT_EQ(list(achievements, demoId, demoToken).size(), demoBefore.size() + 1);
}

// A certification picture (an identity card, a diploma) is served to whoever holds its address,
// as every picture of the image server is: an address nobody can work out from the teacher's id
// and the order of the uploads.
TEST_F(DemoStandInTest, ACertificationPictureIsNotFoundByGuessing)
{
    QString otherId;
    const QString other = registerTeacher("13900005678", "secret2", &otherId);
    const QString uploads = DevServer::path('^', "/ubus/services/uploadFile");
    const auto uploadAs = [&](const QString &token) {
        const QJsonObject answer = upload(uploads, {{"token", token.toUtf8()}, {"certType", "idCardFront"}});
        EXPECT_EQ(answer.value("code").toInt(), 2001);
        const QString url = answer.value("data").toObject().value("url").toString();
        EXPECT_TRUE(url.startsWith("$/cert/")) << url.toStdString();
        return url.mid(1);
    };
    const QString theirs = uploadAs(other);
    const QString demo = uploadAs(demoToken);
    const QString later = uploadAs(other);
    int status = 0;
    const QByteArray bytes = send(DevServer::path('$', demo), QByteArray(), {}, &status);
    EXPECT_EQ(status, 200);
    EXPECT_FALSE(QImage::fromData(bytes).isNull());

    // The other teacher sees their own addresses, before and after the demo teacher's upload,
    // and tries what lies between.
    QStringList guesses;
    const QString theirName = theirs.section('/', -1).section('.', 0, 0);
    const QString laterName = later.section('/', -1).section('.', 0, 0);
    for (const QString &name : {theirName, laterName}) {
        QStringList parts = name.split('-');
        parts[0] = demoId;
        for (int i = 1; i < parts.size(); ++i) {
            QStringList guess = parts;
            guesses << "/cert/" + guess.mid(0, i + 1).join('-') + ".jpg";
            bool isNumber = false;
            const qint64 n = parts[i].toLongLong(&isNumber);
            for (qint64 d = -2; isNumber && d <= 2; ++d) {
                guess[i] = QString::number(n + d);
                guesses << "/cert/" + guess.join('-') + ".jpg";
            }
        }
    }
    guesses.removeDuplicates();
    for (const QString &guess : std::as_const(guesses)) {
        SCOPED_TRACE(guess.toStdString());
        send(DevServer::path('$', guess), QByteArray(), {}, &status);
        EXPECT_EQ(status, 404);
    }
    EXPECT_FALSE(guesses.contains(demo));
}

TEST_F(DemoStandInTest, TheBoundPhoneIsTheAccount)
{
    // What the person starting the demo is told follows the phone and the password.
    EXPECT_EQ(devserver::demoTeacherSignIn(server), "phone 13800138000, password 123456");
    const QString phone = "13900002222";
    QString code;
    server.withState([&](QVariantMap &state) { code = devserver::issueSmsCode(state, phone); });
    const QJsonObject changed = call(DevServer::path('~', "/ubus/services/update/useraccount"),
                                     QJsonObject{{"user_account", phone}, {"remark", code}}, demoToken);
    ASSERT_EQ(changed.value("code").toInt(), 2001) << changed.value("msg").toString().toStdString();

    // The session goes on under the new number.
    const QJsonObject again = call(kSignIn, QJsonObject{{"token", demoToken}});
    ASSERT_EQ(again.value("code").toInt(), 2001);
    const QJsonObject record = again.value("data").toArray().first().toObject();
    EXPECT_EQ(record.value("user_account").toString(), phone);
    EXPECT_EQ(record.value("pri_mobile").toString(), phone);
    EXPECT_EQ(text(record.value("user_id")), demoId);

    // The new number signs in with the same password; the old one no longer does.
    QString userId;
    EXPECT_FALSE(signIn(phone, devserver::kDemoPassword, &userId).isEmpty());
    EXPECT_EQ(userId, demoId);
    const QJsonObject old = call(kSignIn, QJsonObject{{"useraccount", devserver::kDemoAccount},
                                                      {"pwd", devserver::saltedPasswordHash(devserver::kDemoPassword)}});
    EXPECT_EQ(old.value("code").toInt(), 5001);
    EXPECT_EQ(old.value("msg").toString(), QStringLiteral("账号或密码错误"));
    // The demo's data stays the teacher's.
    EXPECT_FALSE(cards(demoId, demoToken).isEmpty());
    EXPECT_EQ(devserver::demoTeacherSignIn(server), "phone 13900002222, password 123456");

    // A changed password is no longer named, nor the new one.
    const QJsonObject reset =
        QJsonDocument::fromJson(send(DevServer::path('~', "/ubus/services/resetLoginPassPwd"),
                                     QJsonDocument(QJsonObject{
                                         {"userid", demoId}, {"token", demoToken},
                                         {"oldpwd", devserver::saltedPasswordHash(devserver::kDemoPassword)},
                                         {"newpwd", devserver::saltedPasswordHash("654321")}})
                                         .toJson()))
            .object();
    ASSERT_EQ(reset.value("status").toString(), "ok") << QJsonDocument(reset).toJson().toStdString();
    EXPECT_EQ(devserver::demoTeacherSignIn(server), "phone 13900002222 (its password has been changed)");
}

TEST_F(DemoStandInTest, TheStudentsFollowTheCardsAndTheHoursAgree)
{
    const int before = int(list(kStudents, QJsonObject{{"user_id", demoId}}, demoToken).size());
    // Every demo card has as many hours left as it can have.
    for (const QJsonValue &v : cards(demoId, demoToken)) {
        const QJsonObject c = v.toObject();
        SCOPED_TRACE(c.value("order_id").toString().toStdString());
        bool totalOk = false, leftOk = false;
        const int total = text(c.value("total_hours")).toInt(&totalOk);
        const int left = text(c.value("sy_hours")).toInt(&leftOk);
        EXPECT_TRUE(totalOk && leftOk);
        EXPECT_GT(total, 0);
        EXPECT_GE(left, 0);
        EXPECT_LE(left, total);
        // The card's hours are its hours left, and the reminder to continue follows them: the
        // bar ("istip" 1) when at most four are left, the small button (2) when none is.
        const QJsonArray hours = list(kHours, QJsonObject{{"order_id", c.value("order_id")}}, demoToken);
        ASSERT_EQ(hours.size(), total);
        int pending = 0;
        for (const QJsonValue &h : hours)
            pending += text(h.toObject().value("status")) == "0" ? 1 : 0;
        EXPECT_EQ(pending, left);
        const int tip = left == 0 ? 2 : (left <= 4 ? 1 : 0);
        EXPECT_EQ(hours.last().toObject().value("istip").toInt(), tip)
            << hours.last().toObject().value("txxkcontents").toString().toStdString();
    }

    const QString id = admin("/admin/orders", {{"student_nick_name", QStringLiteral("小李")},
                                               {"student_id", "20009"},
                                               {"fdsubject", QStringLiteral("初一语文")}})
                           .value("order").toObject().value("orderid").toString();
    ASSERT_EQ(call(kSave, QJsonObject{{"orderid", id}, {"total_hours", "10"}, {"door_time", "明天"}}, demoToken)
                  .value("code").toInt(),
              2001);
    const QJsonArray students = list(kStudents, QJsonObject{{"user_id", demoId}}, demoToken);
    ASSERT_EQ(students.size(), before + 1);
    const QJsonObject li = students.first().toObject();
    EXPECT_EQ(text(li.value("user_id")), "20009");
    EXPECT_EQ(li.value("nickname").toString(), QStringLiteral("小李"));
    EXPECT_EQ(li.value("chatusername").toString(), "20009");
    EXPECT_EQ(text(li.value("current_grade")), "7");
    const QJsonObject detail = call(kDetail, QJsonObject{{"userId", demoId}}, demoToken).value("data").toObject();
    EXPECT_EQ(detail.value("studentNum").toInt(), before + 1);
}

// A plan of an order is the order's teacher's. An earlier stand-in let another teacher make one
// for the demo teacher's pending order: the demo teacher views and stores it, the other does
// not; and a plan the demo teacher makes for a pending order of his own is his to view and store.
TEST_F(DemoStandInTest, APlanIsItsOrdersTeachers)
{
    QString otherId;
    const QString other = registerTeacher("13900007777", "secret3", &otherId);
    ASSERT_FALSE(other.isEmpty());
    devserver::setPlanDocument(
        server, "7990",
        QJsonObject{{"planId", "7990"}, {"planTitle", "x"}, {"teaches", QJsonArray()}});
    server.withState([&](QVariantMap &state) {
        QVariantMap owners = state.value("plans/owners").toMap();
        owners.insert("7990", otherId);
        state.insert("plans/owners", owners);
        QVariantMap byOrder = state.value("courses/plans").toMap();
        byOrder.insert(
            "9001",
            QVariantMap{{"orderId", "9001"}, {"planStatus", "not_send"}, {"planId", "7990"}});
        state.insert("courses/plans", byOrder);
    });
    const QJsonObject made = call(
        DevServer::path('#', "/teachplan/detail/custom"),
        QJsonObject{{"orderId", "9002"}, {"planTitle", QStringLiteral("小红的计划")}}, demoToken);
    ASSERT_EQ(made.value("code").toInt(), 2001);
    const QString own = text(made.value("data").toArray().first().toObject().value("planId"));
    for (const QString &plan : {QStringLiteral("7990"), own}) {
        SCOPED_TRACE(plan.toStdString());
        const auto code = [&](const char *path, const QJsonValue &data, const QString &token) {
            return call(DevServer::path('#', QLatin1String(path)), data, token)
                .value("code")
                .toInt();
        };
        const QJsonObject stored{{"planId", plan}, {"planTitle", QStringLiteral("改过的计划")}};
        EXPECT_EQ(code("/teachplan/view", plan, demoToken), 2001);
        EXPECT_EQ(code("/teachplan/edit/updatesave", stored, demoToken), 2001);
        EXPECT_NE(code("/teachplan/view", plan, other), 2001);
        EXPECT_NE(code("/teachplan/edit/updatesave", stored, other), 2001);
        EXPECT_NE(code("/teachplan/send", plan, other), 2001);
    }
}

TEST_F(DemoStandInTest, ACardsPlanIsMadeFromItsSubjectsTextbook)
{
    const auto plan = [&](const char *path, const QJsonValue &data) {
        return call(DevServer::path('#', QLatin1String(path)), data, demoToken).value("data").toArray();
    };
    // The teacher's own subject (数学) first, then those of the teacher's cards, 语文 among them.
    QMap<QString, QString> versions;  // name → id
    QStringList order;
    for (const QJsonValue &v : plan("/teachplan/baseinfo/version/ganged/list", "7")) {
        versions.insert(v.toObject().value("versionName").toString(), v.toObject().value("versionId").toString());
        order.append(v.toObject().value("versionName").toString());
    }
    ASSERT_GE(order.size(), 4);
    EXPECT_EQ(order.mid(0, 2), (QStringList{QStringLiteral("人教版"), QStringLiteral("北师大版")}));
    EXPECT_EQ(versions.value(QStringLiteral("人教版")), "12");
    ASSERT_TRUE(versions.contains(QStringLiteral("人教版·语文")));
    const QString chinese = versions.value(QStringLiteral("人教版·语文"));
    EXPECT_EQ(plan("/teachplan/baseinfo/volume/ganged/list", "7_" + chinese).size(), 2);

    const auto unitNames = [&](const QString &version) {
        QStringList out;
        for (const QJsonValue &v : plan("/teachplan/detail/unit/ganged/list", "7_" + version + "_40_2,3"))
            out.append(v.toObject().value("unitName").toString());
        return out;
    };
    EXPECT_EQ(unitNames("12").first(), QStringLiteral("第1单元 有理数"));
    const QStringList chineseUnits = unitNames(chinese);
    ASSERT_EQ(chineseUnits.size(), 4);
    for (const QString &unit : chineseUnits) {
        SCOPED_TRACE(unit.toStdString());
        EXPECT_FALSE(unitNames("12").contains(unit));
    }
    EXPECT_EQ(chineseUnits.first(), QStringLiteral("第1单元 现代文阅读"));

    // The default plan of 白露's 语文 card, from the first 语文 unit: 语文 lessons only.
    const QString start = plan("/teachplan/detail/unit/ganged/list", "7_" + chinese + "_40_2,3")
                              .first().toObject().value("unitId").toString();
    const QJsonArray made = plan("/teachplan/generate/addsave",
                                 QJsonObject{{"startUnitId", start}, {"coursecardHour", "8"}, {"orderId", "9104"},
                                             {"planTitle", QStringLiteral("白露的计划")}});
    ASSERT_EQ(made.size(), 1);
    const QJsonArray lessons = made.first().toObject().value("teaches").toArray();
    ASSERT_EQ(lessons.size(), 4);
    for (const QJsonValue &l : lessons) {
        const QJsonObject content = l.toObject().value("courses").toArray().first().toObject();
        EXPECT_TRUE(chineseUnits.contains(content.value("unitName").toString()));
        EXPECT_EQ(content.value("versionName").toString(), QStringLiteral("人教版·语文"));
        EXPECT_EQ(content.value("versionId").toString(), chinese);
    }
}

TEST_F(DemoStandInTest, TheInAppPagesAreATeachersPages)
{
    const auto page = [&](const QString &path) {
        return QString::fromUtf8(send(DevServer::path('@', path), QByteArray()));
    };
    const QString developerList = QStringLiteral("分享（三项）");
    // 推荐有奖: the programme, its share behind "立即推荐".
    const QString gift = page("/do/weixin/recommend/index/");
    EXPECT_TRUE(gift.contains(QStringLiteral("推荐有奖")));
    EXPECT_TRUE(gift.contains(QStringLiteral("立即推荐")));
    EXPECT_TRUE(gift.contains(QRegularExpression("id=\"share\"[^>]*href=\"kz:share:")));
    EXPECT_FALSE(gift.contains(developerList));
    // 我的主页: the teacher's public page, with the teacher's own share.
    const QString home = page("/do/jobteacher/teacherinfo/?teacher_id=" + demoId);
    EXPECT_TRUE(home.contains(QStringLiteral("王老师")));
    EXPECT_TRUE(home.contains(QStringLiteral("从事初中数学教学八年")));
    EXPECT_TRUE(home.contains(QStringLiteral("分享我的主页")));
    EXPECT_TRUE(home.contains(QRegularExpression("id=\"share\"[^>]*href=\"kz:share:")));
    EXPECT_FALSE(home.contains(developerList));
    EXPECT_FALSE(home.contains(QStringLiteral("kz:checkPurse")));
    // The bridge test page keeps every link at an address of its own.
    const QString bridge = page("/do/bridge/");
    for (const char *link : {"kz:share:", "kz:shareOne:", "kz:login:", "kz:checkPurse:", "kz:close"})
        EXPECT_TRUE(bridge.contains(QLatin1String(link))) << link;
}

// Every page a web view of the client opens, at the address the demo hands the client (the
// article list's page, the activity card's link, the banner's link) or the client builds, is a
// page as the marketplace serves it to a view that carries no token: HTML with its own title,
// never a reply of the teachers' routes nor the bridge test page. The pages each leads to
// ("查看全部评价", "活动规则") are pages too. Only a page the client shows without its bar (the
// teacher's page and the one it leads to) has its own way back "‹ 返回": under the client's bar
// it would be a second one.
TEST_F(DemoStandInTest, EveryPageTheClientOpensIsAPageWithItsWayBack)
{
    const QString wap = server.wapUrl() + "/";
    const auto demoAddress = [&](QString address) { return address.replace('@', wap); };
    QString article, articleTitle;
    for (const QJsonValue &v : list(kArticles, QJsonObject{{"teacherId", demoId}, {"page", "1"}, {"pageSize", "10"}},
                                    demoToken)) {
        article = v.toObject().value("htmlUrl").toString();
        articleTitle = v.toObject().value("title").toString();
        break;
    }
    // The activity card and the banner title every page they show with their own name.
    QString card, cardName;
    for (const QJsonValue &v : cards(demoId, demoToken)) {
        if (v.toObject().value("order_id").toString() == "8006") {
            card = demoAddress(v.toObject().value("url_link").toString());
            cardName = v.toObject().value("nickname").toString();
        }
    }
    const QJsonArray banners =
        call(DevServer::path('~', "/api/teacherindex/banners/"), QJsonValue())
            .value("data")
            .toArray();
    ASSERT_FALSE(banners.isEmpty());
    const QString banner = demoAddress(banners.first().toObject().value("url").toString());
    const QString bannerName = banners.first().toObject().value("title").toString();
    const QJsonArray evaluations =
        call(kEvaluations, QJsonObject{{"currentPage", 1}, {"pageSize", 10}}, demoToken)
            .value("data")
            .toObject()
            .value("snRatingList")
            .toArray();
    ASSERT_FALSE(evaluations.isEmpty());
    const QString evaluation = evaluations.first().toObject().value("msg_content").toString();

    struct Case {
        QString what, address, title, next, nextTitle, nextText;
        bool ownWayBack = false;
    };
    const QString rules = QStringLiteral("活动规则");
    const Case cases[] = {
        {"article", article, articleTitle, {}, {}, {}},
        {"activity card", card, cardName, {}, {}, {}},
        {"banner", banner, bannerName, {}, {}, {}},
        {"teacher page", wap + "do/jobteacher/teacherinfo/?teacher_id=" + demoId + "&openid=" + demoToken,
         QStringLiteral("王老师的主页"), "next", QStringLiteral("全部评价"), evaluation, true},
        {"recommend and win", wap + "do/weixin/recommend/index/?fromid=ios&openid=" + demoToken,
         QStringLiteral("推荐有奖"), "next", rules, QStringLiteral("被推荐的老师须通过")},
        {"recommendation records", wap + "do/weixin/recommend/record/?fromid=ios&openid=" + demoToken,
         QStringLiteral("推荐记录"), {}, {}, {}},
        {"precise recommendation", wap + "do/weixin/recommend/accurate_recomment/?fromid=ios&openid=" + demoToken,
         QStringLiteral("精准推荐"), {}, {}, {}},
        {"coupon rules", wap + "userule.html", QStringLiteral("代金券使用规则"), {}, {}, {}},
        {"QR code page", wap + "do/teacher/detail/?teacher_id=" + demoId, QStringLiteral("王老师的主页"), {}, {}, {}, true},
    };
    // GET as a web view asks: no token, no envelope.
    const auto load = [&](const QString &address, QString *body) {
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(address)));
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        *body = QString::fromUtf8(reply->readAll());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("text/html"));
        reply->deleteLater();
    };
    const auto title = [](const QString &page) {
        return QRegularExpression("<title>([^<]*)</title>").match(page).captured(1);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        ASSERT_FALSE(c.address.isEmpty());
        QString page;
        load(c.address, &page);
        EXPECT_EQ(title(page), c.title.toHtmlEscaped());
        EXPECT_FALSE(page.contains(QStringLiteral("登录已失效")));
        EXPECT_FALSE(page.contains(QStringLiteral("桥接测试")));
        EXPECT_EQ(page.contains(QStringLiteral("‹ 返回")), c.ownWayBack);
        if (c.next.isEmpty())
            continue;
        const QString href = QRegularExpression("id=\"" + c.next + "\"[^>]*href=\"([^\"]+)\"").match(page).captured(1);
        ASSERT_FALSE(href.isEmpty());
        QString second;
        load(QString(href).replace("&amp;", "&"), &second);
        EXPECT_EQ(title(second), c.nextTitle);
        EXPECT_TRUE(second.contains(c.nextText)) << second.toStdString();
        // The way back of a page shown without the bar: the history, else the bridge's close.
        EXPECT_EQ(second.contains(QRegularExpression("id=\"back\"[^>]*href=\"kz:close\"[^>]*history\\.back\\(\\)")),
                  c.ownWayBack);
        EXPECT_EQ(second.contains(QStringLiteral("‹ 返回")), c.ownWayBack);
    }
    // The summer activity has its own rules, not the recommendation programme's, on its own page:
    // under the name the card and the banner give every page they show.
    QString activity;
    load(card, &activity);
    EXPECT_TRUE(activity.contains(
        QRegularExpression(QStringLiteral("id=\"rules\"[^>]*><h2>活动规则</h2>"))));
    EXPECT_TRUE(activity.contains(QStringLiteral("暑期确认满 20 课时")));
    EXPECT_FALSE(activity.contains(QStringLiteral("被推荐的老师")));

    // A path the marketplace has no page for says so; it is no developer's page.
    int status = 0;
    const QString missing = QString::fromUtf8(send(DevServer::path('@', "/do/activity/winter"), QByteArray(), {}, &status));
    EXPECT_EQ(status, 404);
    EXPECT_TRUE(missing.contains(QStringLiteral("页面不存在")));
    EXPECT_FALSE(missing.contains(QStringLiteral("kz:share")));
    // Only an article's own page is open without a token.
    for (const QString &path : {DevServer::path('*', "/article/page/"), DevServer::path('*', "/article/page/11/x")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(QJsonDocument::fromJson(send(path, QByteArray())).object().value("code").toInt(), 3000);
    }
}

// The relay's seed (the demo teacher's conversations, the robots) is read by the relay itself:
// over HTTP it is for whoever runs the stand-in, not for a caller without a session.
TEST_F(DemoStandInTest, TheRelaysSeedIsNoOnesToRead)
{
    for (const char *path : {"/im/demo/conversations", "/im/demo/robots"}) {
        SCOPED_TRACE(path);
        int status = 0;
        const QByteArray open = send(QLatin1String(path), QByteArray(), {}, &status);
        EXPECT_EQ(status, 401);
        EXPECT_FALSE(open.contains("\"from\"")) << open.toStdString();
        const QByteArray asAdmin =
            send(QLatin1String(path), QByteArray(), server.adminAuthorization(), &status);
        EXPECT_EQ(status, 200);
        EXPECT_FALSE(QJsonDocument::fromJson(asAdmin).array().isEmpty());
    }
}

// The teacher has one title and one school wherever the demo shows them: the profile (基本资料),
// the public page (我的主页), the demo's articles and a new one.
TEST_F(DemoStandInTest, TheTeacherHasOneTitleAndSchool)
{
    const QJsonObject detail =
        call(kDetail, QJsonObject{{"userId", demoId}}, demoToken).value("data").toObject();
    const QString title = detail.value("famous_tag").toString();
    ASSERT_FALSE(title.isEmpty());
    const QString home = QString::fromUtf8(send(
        DevServer::path('@', "/do/jobteacher/teacherinfo/?teacher_id=" + demoId), QByteArray()));
    EXPECT_TRUE(home.contains("<p>" + title + "</p>"));
    ASSERT_EQ(call(DevServer::path('*', "/article/save"),
                   QJsonObject{{"title", QStringLiteral("新文章")},
                               {"articleTypeId", "1"},
                               {"articleContent",
                                QJsonArray{QJsonObject{{"type", "text"}, {"content", "x"}}}}},
                   demoToken)
                  .value("code")
                  .toInt(),
              2001);
    const QJsonArray rows = list(
        kArticles, QJsonObject{{"teacherId", demoId}, {"page", 1}, {"pageSize", 100}}, demoToken);
    ASSERT_GE(rows.size(), 4);
    QSet<QString> schools;
    for (const QJsonValue &v : rows) {
        const QJsonObject author = v.toObject().value("teacherInfo").toObject();
        SCOPED_TRACE(v.toObject().value("title").toString().toStdString());
        EXPECT_EQ(author.value("famousTag").toString(), title);
        EXPECT_EQ(author.value("name").toString(), detail.value("nickname").toString());
        schools.insert(author.value("schoolName").toString());
    }
    EXPECT_EQ(schools.size(), 1);
    EXPECT_FALSE(schools.contains(QString()));
}

TEST_F(DemoStandInTest, TheDemoPicturesCarryNoNumbersOrFileNames)
{
    const auto picture = [&](const QString &path) {
        return QImage::fromData(send(DevServer::path('$', path), QByteArray()));
    };
    // A banner's file name is never drawn on it, nor a life photo's or an achievement's number.
    const QImage one = picture("/banner/spring.png");
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one, picture("/banner/autumn.png"));
    EXPECT_NE(one, picture("/banner/summer.png"));
    const QImage life = picture("/background/10001.jpg");
    ASSERT_FALSE(life.isNull());
    EXPECT_EQ(life, picture("/background/10002.jpg"));
    const QImage achievement = picture("/achieve/demo1.jpg");
    ASSERT_FALSE(achievement.isNull());
    EXPECT_EQ(achievement, picture("/achieve/demo5.jpg"));
    EXPECT_NE(achievement, picture("/achieve/demo2.jpg"));
    // An avatar shows a person, not the number of the account: no dark text on it.
    for (const char *id : {"20011", "20012", "10001"}) {
        SCOPED_TRACE(id);
        const QImage avatar = picture(QStringLiteral("/avatar/%1.png").arg(QLatin1String(id)));
        ASSERT_FALSE(avatar.isNull());
        int dark = 0;
        for (int y = 0; y < avatar.height(); ++y)
            for (int x = 0; x < avatar.width(); ++x)
                dark += qGray(avatar.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_EQ(dark, 0);
    }
}
