/*
 * Builds the teaching-plan requests and reads their replies. Every request goes through postNamed
 * with an envelope from body() that carries the data, the data's type name in objId, the session
 * token and the device id. The read functions turn a reply into plain structs and return nullopt
 * when the call did not succeed. Missing text fields mostly become "". Plan contents travel as
 * flat maps: contentObject writes a map, and unitOf, courseId and courseName read it back.
 */
#include "plans/PlansApi.h"

#include "foundation/model/SessionManager.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace plans::api {

namespace net = foundation::net;

namespace {

// A missing key gives a null QString; a present value is turned into text by platform::valueText.
QString text(const QVariantMap &record, const char *key)
{
    const auto it = record.constFind(QLatin1String(key));
    return it == record.constEnd() ? QString() : platform::valueText(*it);
}

// "" rather than null: what a written key holds when nothing is known.
QString orEmpty(const QString &value) { return value.isNull() ? QString(QLatin1String("")) : value; }

ApiCall postNamed(const char *path, const QVariantMap &envelope, const char *name,
                  ApiCallback done)
{
    net::CallOptions options;
    options.name = QLatin1String(name);
    // Every request of this file passes through here, so each path gets the same '#' prefix and
    // each request a name in its options.
    return net::post(QLatin1Char('#') + QLatin1String(path), envelope, std::move(done), options);
}

// The list of a successful reply without the server's "no rows" marker (the text "null").
std::optional<QVariantList> rows(const ApiResult &result)
{
    // Failure gives nullopt, so callers can tell a failed call from an empty list.
    if (!result.succeeded())
        return std::nullopt;
    // Any element that is the string "null" empties the whole list: both ["null"] and [row,
    // "null"] give no rows.
    for (const QVariant &v : result.list)
        if (v.typeId() == QMetaType::QString && v.toString() == QLatin1String("null"))
            return QVariantList();
    return result.list;
}

}  // namespace

QString subject()
{
    // Read from the signed-in user's info, so it is empty before sign-in.
    return foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("subject"));
}

QString teacherId()
{
    return foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id"));
}

QVariantMap body(const QVariant &data, const QString &objId)
{
    QVariantMap out;
    // An invalid `data` leaves the key out altogether, which is how levelList sends no data.
    if (data.isValid())
        out.insert(QStringLiteral("data"), data);
    out.insert(QStringLiteral("objId"), objId);
    // Token and device id are always present, written as "" when unknown.
    out.insert(QStringLiteral("token"),
               orEmpty(foundation::model::SessionManager::shared().userInfoValueForKey(
                   QStringLiteral("token"))));
    out.insert(QStringLiteral("yid"),
               orEmpty(platform::valueText(platform::UserDefaults::standard().objectForKey(
                   QStringLiteral("currentDeviceIdNumber")))));
    return out;
}

// --- Lists -----------------------------------------------------------------------------------

ApiCall gradeList(ApiCallback done)
{
    return postNamed(kGradePath, body(orEmpty(subject()), QStringLiteral("String")),
                     "getGradeDataRequest", std::move(done));
}

ApiCall versionList(const QString &gradeId, ApiCallback done)
{
    return postNamed(kVersionPath, body(orEmpty(gradeId), QStringLiteral("String")),
                     "getVersionDataRequest", std::move(done));
}

ApiCall volumeList(const QString &gradeId, const QString &versionId, ApiCallback done)
{
    // The data is "gradeId_versionId", for example "7_12".
    return postNamed(kVolumePath, body(gradeId + QLatin1Char('_') + versionId, QStringLiteral("String")),
                     "getVolumeDataRequest", std::move(done));
}

ApiCall levelList(ApiCallback done)
{
    // The only list call that sends no data.
    return postNamed(kLevelPath, body(QVariant(), QStringLiteral("String")), "getLevelDataRequest",
                     std::move(done));
}

std::optional<QList<ListRow>> readList(ListKind kind, const ApiResult &result)
{
    // Both arrays are indexed by int(kind), so their order has to follow the order of ListKind.
    static const char *const names[] = {"gradeName", "versionName", "volumeName", "studentLevelName"};
    static const char *const ids[] = {"gradeId", "versionId", "volumeId", "studentLevelId"};
    const auto list = rows(result);
    if (!list)
        return std::nullopt;
    QList<ListRow> out;
    for (const QVariant &v : *list) {
        // A row that is not a map reads as an empty map and gives a row with "" for both name and
        // id.
        const QVariantMap row = v.toMap();
        out.append({orEmpty(text(row, names[int(kind)])), orEmpty(text(row, ids[int(kind)]))});
    }
    return out;
}

// --- Units and contents ----------------------------------------------------------------------

ApiCall unitList(const QString &studentInfoKey, ApiCallback done)
{
    // The data is the textbook key followed by the subject, for example "7_12_40_" and then the
    // subject code.
    return postNamed(kUnitPath, body(studentInfoKey + QLatin1Char('_') + subject(), QStringLiteral("String")),
                     "getAllGradeRequest", std::move(done));
}

std::optional<QList<ListRow>> readUnits(const ApiResult &result)
{
    const auto list = rows(result);
    if (!list)
        return std::nullopt;
    QList<ListRow> out;
    for (const QVariant &v : *list) {
        const QVariantMap unit = v.toMap();
        out.append({orEmpty(text(unit, "unitName")), orEmpty(text(unit, "unitId"))});
    }
    return out;
}

ApiCall courseList(const QString &unitId, ApiCallback done)
{
    // The data is the unit id, an underscore, then the subject.
    return postNamed(kCoursePath, body(unitId + QLatin1Char('_') + subject(), QStringLiteral("String")),
                     "teachContentDataRequest", std::move(done));
}

std::optional<QList<CourseContent>> readCourses(const ApiResult &result)
{
    const auto list = rows(result);
    if (!list)
        return std::nullopt;
    QList<CourseContent> out;
    for (const QVariant &v : *list) {
        const QVariantMap row = v.toMap();
        CourseContent c;
        c.courseHour = orEmpty(text(row, "courseHour"));
        c.courseId = orEmpty(text(row, "courseId"));
        c.courseName = orEmpty(text(row, "courseName"));
        // url and SubTitle stay null when missing, unlike the three fields above; note the capital
        // S in "SubTitle".
        c.url = text(row, "url");
        c.subTitle = text(row, "SubTitle");
        out.append(c);
    }
    return out;
}

// --- The plan --------------------------------------------------------------------------------

QVariantMap generationFields(const PlanSetup &setup)
{
    // The default plan also sends startUnitId and subjectCode, which customFields leaves out; each
    // value missing from the setup goes as "".
    return {{QStringLiteral("studentId"), orEmpty(setup.studentId)},
            {QStringLiteral("teacherId"), orEmpty(teacherId())},
            {QStringLiteral("planType"), QStringLiteral("default_plan")},
            {QStringLiteral("coursecardHour"), orEmpty(setup.coursecardHour)},
            {QStringLiteral("studentLevelId"), orEmpty(setup.studentLevelId)},
            {QStringLiteral("startUnitId"), orEmpty(setup.startUnitId)},
            {QStringLiteral("planTitle"), orEmpty(setup.planTitle)},
            {QStringLiteral("subjectCode"), orEmpty(subject())},
            {QStringLiteral("orderId"), orEmpty(setup.orderId)}};
}

QVariantMap customFields(const PlanSetup &setup)
{
    return {{QStringLiteral("studentId"), orEmpty(setup.studentId)},
            {QStringLiteral("teacherId"), orEmpty(teacherId())},
            {QStringLiteral("planType"), QStringLiteral("custom_plan")},
            {QStringLiteral("coursecardHour"), orEmpty(setup.coursecardHour)},
            {QStringLiteral("studentLevelId"), orEmpty(setup.studentLevelId)},
            {QStringLiteral("planTitle"), orEmpty(setup.planTitle)},
            {QStringLiteral("orderId"), orEmpty(setup.orderId)}};
}

ApiCall generatePlan(const PlanSetup &setup, ApiCallback done)
{
    return postNamed(kGeneratePath, body(generationFields(setup), QStringLiteral("PlanVO")),
                     "getPlanDataRequest", std::move(done));
}

ApiCall customPlan(const PlanSetup &setup, ApiCallback done)
{
    // Generation, custom creation and viewing all share the request name "getPlanDataRequest".
    return postNamed(kCustomPath, body(customFields(setup), QStringLiteral("PlanVO")),
                     "getPlanDataRequest", std::move(done));
}

ApiCall viewPlan(const QString &planId, ApiCallback done)
{
    return postNamed(kViewPath, body(orEmpty(planId), QStringLiteral("String")), "getPlanDataRequest",
                     std::move(done));
}

ApiCall storePlan(const QString &planId, const QString &planTitle, const QList<Lesson> &lessons,
                  ApiCallback done)
{
    // The payload is built by storePayload, which writes the lessons back in the same shape
    // readLessons reads.
    return postNamed(kStorePath, body(storePayload(planId, planTitle, lessons), QStringLiteral("PlanVO")),
                     "saveTeachPlanDataRequest", std::move(done));
}

ApiCall sendPlan(const QString &planId, ApiCallback done)
{
    return postNamed(kSendPath, body(orEmpty(planId), QStringLiteral("String")),
                     "sendTeachPlanDataRequest", std::move(done));
}

std::optional<PlanDocument> readPlan(const ApiResult &result)
{
    // A plan is read only from a first list element that is a map; any other reply shape gives
    // nullopt.
    if (!result.succeeded() || result.list.isEmpty() ||
        result.list.first().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap doc = result.list.first().toMap();
    PlanDocument plan;
    plan.planId = text(doc, "planId");
    plan.planTitle = text(doc, "planTitle");
    const QVariant teaches = doc.value(QStringLiteral("teaches"));
    // Records whether "teaches" was a list at all, because readLessons returns an empty list both
    // for a missing key and for an empty list.
    plan.hasTeaches = teaches.typeId() == QMetaType::QVariantList;
    plan.teaches = readLessons(teaches);
    return plan;
}

QList<Lesson> readLessons(const QVariant &teaches)
{
    QList<Lesson> out;
    if (teaches.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &v : teaches.toList()) {
        // A lesson that is not a map gives empty id and name, and a "courses" value that is not a
        // list gives no courses.
        const QVariantMap lesson = v.toMap();
        Lesson l;
        l.teachId = orEmpty(text(lesson, "teachId"));
        l.teachName = orEmpty(text(lesson, "teachName"));
        const QVariant courses = lesson.value(QStringLiteral("courses"));
        if (courses.typeId() == QMetaType::QVariantList)
            for (const QVariant &c : courses.toList())
                if (c.typeId() == QMetaType::QVariantMap)
                    l.courses.append(c.toMap());
        out.append(l);
    }
    return out;
}

QVariantList writeLessons(const QList<Lesson> &lessons)
{
    QVariantList out;
    for (const Lesson &l : lessons) {
        QVariantList courses;
        for (const QVariantMap &c : l.courses)
            courses.append(c);
        out.append(QVariantMap{{QStringLiteral("teachId"), orEmpty(l.teachId)},
                               {QStringLiteral("teachName"), orEmpty(l.teachName)},
                               {QStringLiteral("courses"), courses}});
    }
    return out;
}

QVariantMap storePayload(const QString &planId, const QString &planTitle,
                         const QList<Lesson> &lessons)
{
    return {{QStringLiteral("planId"), orEmpty(planId)},
            {QStringLiteral("planTitle"), orEmpty(planTitle)},
            {QStringLiteral("teaches"), writeLessons(lessons)}};
}

QVariantMap contentObject(const UnitChoice &unit, const CourseContent &content)
{
    // Merges a course and its unit into one flat map. unitOf, courseId and courseName later read
    // their fields back from that same map.
    return {{QStringLiteral("courseHour"), orEmpty(content.courseHour)},
            {QStringLiteral("courseId"), orEmpty(content.courseId)},
            {QStringLiteral("courseName"), orEmpty(content.courseName)},
            {QStringLiteral("gradeId"), orEmpty(unit.gradeId)},
            {QStringLiteral("gradeName"), orEmpty(unit.gradeName)},
            {QStringLiteral("versionId"), orEmpty(unit.versionId)},
            {QStringLiteral("versionName"), orEmpty(unit.versionName)},
            {QStringLiteral("volumeId"), orEmpty(unit.volumeId)},
            {QStringLiteral("volumeName"), orEmpty(unit.volumeName)},
            {QStringLiteral("unitId"), orEmpty(unit.unitId)},
            {QStringLiteral("unitName"), orEmpty(unit.unitName)}};
}

QString courseId(const QVariantMap &content) { return orEmpty(text(content, "courseId")); }
QString courseName(const QVariantMap &content) { return orEmpty(text(content, "courseName")); }

UnitChoice unitOf(const QVariantMap &content)
{
    // Unlike courseId and courseName, missing fields here stay null rather than "".
    UnitChoice u;
    u.gradeId = text(content, "gradeId");
    u.gradeName = text(content, "gradeName");
    u.versionId = text(content, "versionId");
    u.versionName = text(content, "versionName");
    u.volumeId = text(content, "volumeId");
    u.volumeName = text(content, "volumeName");
    u.unitId = text(content, "unitId");
    u.unitName = text(content, "unitName");
    return u;
}

// --- Handouts --------------------------------------------------------------------------------

ApiCall handoutPage(const QString &courseId, ApiCallback done)
{
    return postNamed(kHandoutPath, body(orEmpty(courseId), QStringLiteral("String")),
                     "getTeachPlanURLRequest", std::move(done));
}

HandoutPage readHandout(const ApiResult &result)
{
    HandoutPage page;
    // A transport failure or a blank body returns the page as default-constructed, with shown
    // never set.
    if (result.outcome == ApiResult::Outcome::TransportFailed)
        return page;
    if (result.body.trimmed().isEmpty())
        return page;
    // A refusal that comes back as the API's envelope is not a handout to show.
    if (result.answered() && result.envelope.contains(QStringLiteral("code")) &&
        result.code != ApiResult::kSuccess) {
        // A refusal without a message still gets "" instead of a null message.
        page.message = result.msg.isNull() ? QString(QLatin1String("")) : result.msg;
        return page;
    }
    page.shown = true;
    page.html = QString::fromUtf8(result.body);
    return page;
}

ApiCall sendMail(const QString &address, const QString &courseId, ApiCallback done)
{
    // Address and course id go as "" when missing.
    const QVariantMap data{{QStringLiteral("receiverMail"), orEmpty(address)},
                           {QStringLiteral("courseId"), orEmpty(courseId)}};
    return postNamed(kMailPath, body(data, QStringLiteral("MailRequestVO")), "sendEmailRequest",
                     std::move(done));
}

MailOutcome readMailOutcome(const ApiResult &result)
{
    // Failure or an empty list counts as Fail. After that, "success" maps to Success, "fail" to
    // Fail, and any other word to Other.
    if (!result.succeeded() || result.list.isEmpty())
        return MailOutcome::Fail;
    const QString word = platform::valueText(result.list.first());
    if (word == QLatin1String("success"))
        return MailOutcome::Success;
    if (word == QLatin1String("fail"))
        return MailOutcome::Fail;
    return MailOutcome::Other;
}

}  // namespace plans::api
