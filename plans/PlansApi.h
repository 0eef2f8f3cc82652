#pragma once

// The teaching-plan API ("#"): the textbook and level lists, the units of a textbook, the
// contents of a unit, the five plan requests (generate, new custom plan, view, store, send),
// the handout page and the handout mail. The only place that knows these requests' keys; the
// screens get the plain records of PlanDocument.h.
//
// Every body is {"data", "objId", "token", "yid"}; the transport adds the other common keys.

#include "foundation/net/Api.h"
#include "plans/PlanDocument.h"

#include <optional>

namespace plans::api {

using foundation::net::ApiCall;
using foundation::net::ApiCallback;
using foundation::net::ApiResult;

// The signed-in teacher's subject code and user id ("" when nobody is signed in).
QString subject();
QString teacherId();

// The envelope every plan request sends.
QVariantMap body(const QVariant &data, const QString &objId);

// --- Textbook and level lists ----------------------------------------------------------------
enum class ListKind { Grade, Version, Volume, Level };
ApiCall gradeList(ApiCallback done);
ApiCall versionList(const QString &gradeId, ApiCallback done);
// "data" is "%@_%@" of the grade id and the version id.
ApiCall volumeList(const QString &gradeId, const QString &versionId, ApiCallback done);
ApiCall levelList(ApiCallback done);
// The rows of a list reply (name and id by the list's keys); none when the server refused. A
// list that holds the text "null" has no rows.
std::optional<QList<ListRow>> readList(ListKind kind, const ApiResult &result);

// --- Units and contents ----------------------------------------------------------------------
// "data" is the textbook key (grade_version_volume) then the teacher's subject, by "_".
ApiCall unitList(const QString &studentInfoKey, ApiCallback done);
std::optional<QList<ListRow>> readUnits(const ApiResult &result);
// "data" is the unit id then the teacher's subject, by "_".
ApiCall courseList(const QString &unitId, ApiCallback done);
std::optional<QList<CourseContent>> readCourses(const ApiResult &result);

// --- The plan --------------------------------------------------------------------------------
// What the set-up gathered for a new plan.
struct PlanSetup
{
    QString studentId;
    QString coursecardHour;
    QString studentLevelId;
    QString startUnitId;  // the default plan only
    QString planTitle;
    QString orderId;
};
// "/teachplan/generate/addsave": the nine fields of a default plan, in their order.
QVariantMap generationFields(const PlanSetup &setup);
// "/teachplan/detail/custom": the seven fields of a new custom plan.
QVariantMap customFields(const PlanSetup &setup);
ApiCall generatePlan(const PlanSetup &setup, ApiCallback done);
ApiCall customPlan(const PlanSetup &setup, ApiCallback done);
ApiCall viewPlan(const QString &planId, ApiCallback done);
ApiCall storePlan(const QString &planId, const QString &planTitle, const QList<Lesson> &lessons,
                  ApiCallback done);
ApiCall sendPlan(const QString &planId, ApiCallback done);

// The plan document of a load or store reply: its first record; none when the server refused
// or the reply holds no record.
std::optional<PlanDocument> readPlan(const ApiResult &result);
// "teaches" of a plan document. A lesson whose "courses" is not a list has no content; a
// content that is not an object is left out.
QList<Lesson> readLessons(const QVariant &teaches);
// The lessons as "teaches": every lesson with "teachId", "teachName" and "courses" (a list,
// empty when the lesson has none), contents exactly as held.
QVariantList writeLessons(const QList<Lesson> &lessons);
// The store payload: {"planId", "planTitle", "teaches"}.
QVariantMap storePayload(const QString &planId, const QString &planTitle,
                         const QList<Lesson> &lessons);
// A content object built from a choice on the contents screen: the content's hours, id and
// name with the unit's textbook and unit; what the choice does not know is written as "".
QVariantMap contentObject(const UnitChoice &unit, const CourseContent &content);
// What the editor and the contents screen read of a content object.
QString courseId(const QVariantMap &content);
QString courseName(const QVariantMap &content);
// The textbook and unit of a content object (the lesson's first content tells the lesson's).
UnitChoice unitOf(const QVariantMap &content);

// --- Handouts --------------------------------------------------------------------------------
ApiCall handoutPage(const QString &courseId, ApiCallback done);
struct HandoutPage
{
    bool shown = false;  // false: show a failure, not a page
    QString html;        // the body as it came, when shown
    QString message;     // what went wrong, when not shown ("" when nothing is known)
};
// Any page the server returns is shown as it came; an empty body, a JSON envelope whose "code"
// is not 2001, or no answer at all is a failure.
HandoutPage readHandout(const ApiResult &result);

ApiCall sendMail(const QString &address, const QString &courseId, ApiCallback done);
enum class MailOutcome { Success, Fail, Other };
// "success" or "fail" as the server tells it in a 2001 reply; any other word: Other. A refusal,
// no answer, or a 2001 reply without a word is a failure.
MailOutcome readMailOutcome(const ApiResult &result);

// --- Paths -----------------------------------------------------------------------------------
inline constexpr const char *kGradePath = "/teachplan/baseinfo/grade/list";
inline constexpr const char *kVersionPath = "/teachplan/baseinfo/version/ganged/list";
inline constexpr const char *kVolumePath = "/teachplan/baseinfo/volume/ganged/list";
inline constexpr const char *kLevelPath = "/teachplan/baseinfo/level/list";
inline constexpr const char *kUnitPath = "/teachplan/detail/unit/ganged/list";
inline constexpr const char *kCoursePath = "/teachplan/course/ganged/list";
inline constexpr const char *kGeneratePath = "/teachplan/generate/addsave";
inline constexpr const char *kCustomPath = "/teachplan/detail/custom";
inline constexpr const char *kViewPath = "/teachplan/view";
inline constexpr const char *kStorePath = "/teachplan/edit/updatesave";
inline constexpr const char *kSendPath = "/teachplan/send";
inline constexpr const char *kHandoutPath = "/teachplan/view/coursecontent";
inline constexpr const char *kMailPath = "/teachplan/sendmail";

}  // namespace plans::api
