#pragma once

// The identity road's requests and replies: the only place that knows their JSON keys.

#include "foundation/model/TeacherBasicInfo.h"
#include "foundation/net/Api.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace certification {

class IdentityFormRecord;

// ---- Records of the certification API ("*"), filled key by key from a reply element; keys a
// record has no field for are ignored, a missing or null value leaves the field empty (id 0).

// A service organisation; id 0 means none chosen.
struct ServiceOrganization
{
    qint64 agencyId = 0;
    QString agencyName;
};

struct ProfessionalMajor
{
    qint64 majorId = 0;  // 0: none chosen
    QString majorName;
};

struct ProfessionalTitle
{
    qint64 titleId = 0;
    QString titleName;
};

struct ProfessionalRank
{
    qint64 rankId = 0;
    QString rankName;
};

// The display texts of a professional level.
struct ProfessionalLevel
{
    QString firstContent;
    QString secondContent;
    QString thirdContent;
};

// The certification state of one certification type ("not_auth", "in_auth", "authed",
// "not_passed").
struct CertificationState
{
    qint64 authTypeId = 0;
    QString authResult;
};

struct CertificationType
{
    qint64 typeId = 0;
    QString typeName;
};

// A node of the skills tree. "children" comes as an array of nodes or as "" where there are
// none; a node without children is a skill that can be chosen on its own.
struct Skill
{
    QVariant goodId;  // as the server gave it (sent back so)
    QString goodName;
    QList<Skill> children;

    // Skills are told apart by their ids compared as integers.
    qint64 id() const;
    bool operator==(const Skill &other) const { return id() == other.id(); }
};

// A skill as chosen: "most" (best at, at most three) or "better" (good at, at most seven).
struct ChosenSkill
{
    QString goodLevelDesc;
    QVariant goodId;
    QString goodName;  // as the server named it (sent back so)
    QString shownName;  // what the screens show for it ("小学数学"); never sent

    qint64 id() const;
    // What the screens show: the shown name, else the server's.
    QString label() const { return shownName.isEmpty() ? goodName : shownName; }
};

// A consultancy certification as submitted ("AuthenticationVO").
struct ConsultancySubmission
{
    QString teacherId;  // sent as text
    qint64 authTypeId = 1;
    qint64 agencyId = 0;
    qint64 majorId = 0;
    qint64 titleId = 0;
    qint64 rankId = 0;
    QList<ChosenSkill> goods;  // the "most" skills first, then the "better" ones
    QString profile;
};

namespace api {

using foundation::net::ApiCall;
using foundation::net::ApiCallback;
using foundation::net::ApiResult;
using TeacherRecordPtr = std::shared_ptr<foundation::model::TeacherBasicInfo>;

// ---- the teacher's record (the form's prefill and the last step)

QVariantMap teacherDetailBody();
[[nodiscard]] ApiCall teacherDetail(const QString &requestName, ApiCallback done);
// The first record of a successful answer (code 2001 with at least one element).
TeacherRecordPtr readTeacherRecord(const ApiResult &result);

// What the last step reads of the record; each text "" when absent or null.
struct PublicProfileParts
{
    QString introduction;  // "adContent"
    QString labels;        // "tag", joined by ","
    QString guarantees;    // "protection", row numbers joined by ","
};
std::optional<PublicProfileParts> readPublicProfileParts(const ApiResult &result);

// ---- teacher-role registration

// The body: the form's answers, the identity number as typed, the signed-in account, and the
// position of the teaching place (`fallback` when the form geocoded none).
struct Position
{
    double latitude = 0;
    double longitude = 0;
};
QVariantMap registrationBody(const IdentityFormRecord &record, const QString &idCard,
                             const Position &fallback);
[[nodiscard]] ApiCall registerForTeacherRole(const QVariantMap &body, ApiCallback done);

enum class Registration {
    Registered,  // "status" "ok"
    Refused,     // another "status"
    Unanswered,  // a reply without "status", or not JSON: the wait only ends
    NoReply,     // the exchange failed
};
Registration readRegistration(const ApiResult &result);

// The signed-in account ("userAccount", else "user_account").
QString signedInAccount();

// ---- consultancy certification ("*" certification API)

// Every change of the search text asks again (a text that is empty asks nothing).
[[nodiscard]] ApiCall matchOrganizations(const QString &text, ApiCallback done);
[[nodiscard]] ApiCall majors(ApiCallback done);
[[nodiscard]] ApiCall titles(ApiCallback done);
[[nodiscard]] ApiCall ranks(qint64 titleId, ApiCallback done);
[[nodiscard]] ApiCall skillsTree(ApiCallback done);

// The list of a successful answer (an empty "data" is an empty list); nullopt when the answer
// is a refusal or no answer at all.
std::optional<QList<ServiceOrganization>> readOrganizations(const ApiResult &result);
std::optional<QList<ProfessionalMajor>> readMajors(const ApiResult &result);
std::optional<QList<ProfessionalTitle>> readTitles(const ApiResult &result);
std::optional<QList<ProfessionalRank>> readRanks(const ApiResult &result);
std::optional<QList<Skill>> readSkills(const ApiResult &result);

// The submission's envelope ("objId" "AuthenticationVO").
QVariantMap submissionBody(const ConsultancySubmission &submission);
[[nodiscard]] ApiCall submitConsultancy(const ConsultancySubmission &submission, ApiCallback done);

enum class Submission {
    Accepted,    // "code" 2001
    Refused,     // another code, or a body that is not a JSON object
    NoReply,     // the exchange failed
};
Submission readSubmission(const ApiResult &result);

// ---- what the consultancy form's choosers hand back by notification: "agency" ({"agency"}),
// "major" ({"major", "title", "rank"}), "good" ({"most", "better"}) and "profile" (posted by the
// introduction editor). The payloads' keys are known here only.

struct LevelChoice
{
    ProfessionalMajor major;
    ProfessionalTitle title;
    ProfessionalRank rank;
};

struct SkillsChoice
{
    QList<ChosenSkill> most;
    QList<ChosenSkill> better;
};

void postAgencyChoice(const ServiceOrganization &agency);
void postLevelChoice(const LevelChoice &level);
void postSkillsChoice(const SkillsChoice &skills);
ServiceOrganization readAgencyChoice(const QVariantMap &userInfo);
LevelChoice readLevelChoice(const QVariantMap &userInfo);
// Entries that are not chosen skills are left out.
SkillsChoice readSkillsChoice(const QVariantMap &userInfo);
QString readIntroductionChoice(const QVariantMap &userInfo);

// An id as the records take it: a number as it is, a text by its leading number, else 0.
qint64 idOf(const QVariant &value);

// ---- reference lists the forms choose from (cached downloads, read here like replies)

// One entry of the grade-type list: the group's code ("11", "21", …; its first digit the stage)
// and the name shown for it.
struct GradeGroup
{
    QString gradeType;
    QString subjectName;
};
// The grade-type list in its order; none before it arrives.
QList<GradeGroup> gradeGroups();

struct City
{
    QString name;
    QString code;
};
// The entries of the area list that name a city, in its order.
QList<City> cities();

}  // namespace api
}  // namespace certification

Q_DECLARE_METATYPE(certification::ServiceOrganization)
Q_DECLARE_METATYPE(certification::ProfessionalMajor)
Q_DECLARE_METATYPE(certification::ProfessionalTitle)
Q_DECLARE_METATYPE(certification::ProfessionalRank)
Q_DECLARE_METATYPE(certification::ChosenSkill)
