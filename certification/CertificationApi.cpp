/*
 * Builds the request bodies for the teacher-detail fetch, the teacher-role registration and the
 * consultancy certification (its lookup lists and its submission). Each is sent through net::post
 * under a request name with the cache refreshed, and ApiResult replies are turned into records or
 * outcome enums. Session values come from SessionManager, and the device id from UserDefaults, at
 * the moment a body is built. The consultancy form's choosers hand their picks over
 * NotificationCenter: each post function here has a read function that takes the same keys back
 * out of the userInfo map. Grade groups and cities are read from ReferenceLists' cached lists.
 */
#include "certification/CertificationApi.h"

#include "certification/GradeCodes.h"
#include "certification/IdentityFormRecord.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/model/ReferenceLists.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "profile/ProfileApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace certification::api {

namespace net = foundation::net;
using foundation::model::SessionManager;

namespace {

// Reads a key of the signed-in user's info. It is called anew for every body, so a body carries
// the session as it stands when built.
QString userValue(const char *key)
{
    return SessionManager::shared().userInfoValueForKey(QLatin1String(key));
}

// Every request in this file goes out with its name and with refreshCache set.
net::CallOptions named(const QString &name)
{
    net::CallOptions options;
    options.name = name;
    options.refreshCache = true;
    return options;
}

}  // namespace

// The user id goes inside the envelope; token and yid sit beside it at the top level of the body.
QVariantMap teacherDetailBody()
{
    QVariantMap body = net::envelope(QVariantMap{{QStringLiteral("userId"), userValue("user_id")}},
                                     QStringLiteral("DetailRequest"));
    body.insert(QStringLiteral("token"), userValue("token"));
    body.insert(QStringLiteral("yid"),
                platform::valueText(platform::UserDefaults::standard().objectForKey(
                    QLatin1String(SessionManager::kDeviceIdKey))));
    return body;
}

ApiCall teacherDetail(const QString &requestName, ApiCallback done)
{
    return net::post(QStringLiteral("~api/teacher/videvez/profile/detail/"), teacherDetailBody(),
                     std::move(done), named(requestName));
}

// Null when the call did not succeed, when the list is empty, or when its first record is an empty
// map.
TeacherRecordPtr readTeacherRecord(const ApiResult &result)
{
    if (!result.succeeded() || result.list.isEmpty())
        return nullptr;
    const QVariantMap first = result.firstRecord();
    if (first.isEmpty())
        return nullptr;
    return foundation::model::TeacherBasicInfo::initWithDataDic(first);
}

// Unlike readTeacherRecord, an empty first record still gives parts, each text empty.
std::optional<PublicProfileParts> readPublicProfileParts(const ApiResult &result)
{
    if (!result.succeeded() || result.list.isEmpty())
        return std::nullopt;
    const QVariantMap first = result.firstRecord();
    return PublicProfileParts{platform::valueText(first.value(QStringLiteral("adContent"))),
                              platform::valueText(first.value(QStringLiteral("tag"))),
                              platform::valueText(first.value(QStringLiteral("protection")))};
}

QString signedInAccount()
{
    const QString account = userValue("userAccount");
    // An empty userAccount falls back to user_account; when both are empty the account is empty.
    return account.isEmpty() ? userValue("user_account") : account;
}

QVariantMap registrationBody(const IdentityFormRecord &record, const QString &idCard,
                             const Position &fallback)
{
    // The one account fills useraccount, teacherphone and mobile alike.
    const QString account = signedInAccount();
    // A geocoded teaching place wins; without one, the caller's fallback position is sent.
    const Position at = record.position ? Position{record.position->latitude, record.position->longitude}
                                        : fallback;
    // province_id is derived from area_id. A missing city_id is sent as an empty text rather than
    // left out, and role and idpicpath are fixed texts.
    return {
        {QStringLiteral("famous_tag"), record.famousLabel},
        {QStringLiteral("area_id"), record.area_id},
        {QStringLiteral("city_id"), record.city_id.value_or(QString())},
        {QStringLiteral("province_id"), gradeCodes::provinceIdOf(record.area_id)},
        {QStringLiteral("tech_range_id"), record.teachingAge},
        {QStringLiteral("subject"), record.subjectCode},
        {QStringLiteral("lecture_addr"), record.teachingPlace},
        {QStringLiteral("id_card"), idCard},
        {QStringLiteral("useraccount"), account},
        {QStringLiteral("teacherphone"), account},
        {QStringLiteral("grade"), record.gradeCode},
        {QStringLiteral("role"), QStringLiteral("2")},
        {QStringLiteral("idpicpath"), QStringLiteral("idpicpath")},
        {QStringLiteral("longitude"), at.longitude},
        {QStringLiteral("latitude"), at.latitude},
        {QStringLiteral("cname"), record.cname},
        {QStringLiteral("mobile"), account},
        {QStringLiteral("is_finish_class"), record.is_finish_class},
    };
}

ApiCall registerForTeacherRole(const QVariantMap &body, ApiCallback done)
{
    return net::post(QStringLiteral("~/second/ubus/services/userinfo/registerForTeacherRole"), body,
                     std::move(done), named(QStringLiteral("registTeacher")));
}

Registration readRegistration(const ApiResult &result)
{
    // A failed exchange is told apart first, before the body is looked at.
    if (result.outcome == ApiResult::Outcome::TransportFailed)
        return Registration::NoReply;
    // Only the reply's own "status" counts, not the marketplace's usual "code".
    const QJsonDocument doc = QJsonDocument::fromJson(result.body);
    // The raw body is parsed anew, so an envelope's code plays no part here. A body that is not a
    // JSON object, or has no status, ends as Unanswered.
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("status")))
        return Registration::Unanswered;
    const QJsonValue status = doc.object().value(QStringLiteral("status"));
    // Only the exact string "ok" registers; "OK", the number 1 or any other value is Refused.
    return status.isString() && status.toString() == QLatin1String("ok") ? Registration::Registered
                                                                          : Registration::Refused;
}

// ---- consultancy certification

qint64 idOf(const QVariant &value)
{
    // Floating values truncate toward zero (3.9 gives 3) and booleans give 0 or 1. Texts go
    // through leadingLongLong, and any other type, an invalid variant included, gives 0.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qint64(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::QString:
        return foundation::text::leadingLongLong(value.toString());
    default:
        return 0;
    }
}

namespace {

// The requests of the certification API's lists: "*" and the path, an "objId" "String" and, for
// the professional level's three lists, "fromid" "iOS" as those screens always sent it.
ApiCall list(const char *path, const QString &name, QVariantMap body, ApiCallback done)
{
    // insert replaces any objId the caller's body had, so every list request sends the same one;
    // the path is then prefixed with "*".
    body.insert(QStringLiteral("objId"), QStringLiteral("String"));
    return net::post(QLatin1Char('*') + QLatin1String(path), body, std::move(done), named(name));
}

QVariantMap levelBody()
{
    return {{QStringLiteral("fromid"), QStringLiteral("iOS")}};
}

// The elements of a successful answer that are objects, in order; nullopt for a refusal.
std::optional<QList<QVariantMap>> elements(const ApiResult &result)
{
    // A successful answer always gives a list, empty when data is empty. Elements that are not
    // maps are dropped without notice, so the result can be shorter than the reply's list.
    if (!result.succeeded())
        return std::nullopt;
    QList<QVariantMap> out;
    for (const QVariant &element : result.list)
        if (element.typeId() == QMetaType::QVariantMap)
            out.append(element.toMap());
    return out;
}

template <class Record, class Fill>
std::optional<QList<Record>> readRecords(const ApiResult &result, Fill fill)
{
    const auto all = elements(result);
    if (!all)
        return std::nullopt;
    QList<Record> out;
    for (const QVariantMap &element : *all) {
        // Each record starts default-constructed, so a key the element lacks leaves its field at
        // the default, 0 for ids.
        Record record;
        fill(record, element);
        out.append(record);
    }
    return out;
}

QString textOf(const QVariantMap &element, const char *key)
{
    return platform::valueText(element.value(QLatin1String(key)));
}

qint64 idIn(const QVariantMap &element, const char *key)
{
    return idOf(element.value(QLatin1String(key)));
}

// Only nodes shallower than this read their children. The root is depth 0, so at most 17 levels
// survive; anything deeper is dropped, which also bounds the recursion.
constexpr int kSkillDepthLimit = 16;

Skill readSkill(const QVariantMap &node, int depth)
{
    Skill skill;
    // goodId is kept as the server typed it, text or number, because submissionBody sends it back
    // as is.
    skill.goodId = node.value(QStringLiteral("goodId"));
    skill.goodName = textOf(node, "goodName");
    // "children" is an array of nodes, or "" where there are none.
    const QVariant children = node.value(QStringLiteral("children"));
    // A children value that is not a list, "" included, leaves the node without children; child
    // entries that are not maps are skipped.
    if (children.typeId() == QMetaType::QVariantList && depth < kSkillDepthLimit)
        for (const QVariant &child : children.toList())
            if (child.typeId() == QMetaType::QVariantMap)
                skill.children.append(readSkill(child.toMap(), depth + 1));
    return skill;
}

}  // namespace

ApiCall matchOrganizations(const QString &text, ApiCallback done)
{
    return list("/auth/agency/match", QStringLiteral("SearchServiceOrganization"),
                {{QStringLiteral("data"), text}}, std::move(done));
}

ApiCall majors(ApiCallback done)
{
    return list("/auth/major/list", QStringLiteral("majorList"), levelBody(), std::move(done));
}

ApiCall titles(ApiCallback done)
{
    return list("/auth/title/list", QStringLiteral("getTitileList"), levelBody(), std::move(done));
}

ApiCall ranks(qint64 titleId, ApiCallback done)
{
    QVariantMap body = levelBody();
    // The title id is sent as decimal text under data, e.g. 12 as "12".
    body.insert(QStringLiteral("data"), QString::number(titleId));
    return list("/auth/rank/ganged/list", QStringLiteral("getRankGangedList"), body, std::move(done));
}

ApiCall skillsTree(ApiCallback done)
{
    // No fromid here: the body is only the objId that list adds.
    return list("/auth/good/list", QStringLiteral("goodList"), {}, std::move(done));
}

std::optional<QList<ServiceOrganization>> readOrganizations(const ApiResult &result)
{
    return readRecords<ServiceOrganization>(result, [](ServiceOrganization &r, const QVariantMap &e) {
        r.agencyId = idIn(e, "agencyId");
        r.agencyName = textOf(e, "agencyName");
    });
}

std::optional<QList<ProfessionalMajor>> readMajors(const ApiResult &result)
{
    return readRecords<ProfessionalMajor>(result, [](ProfessionalMajor &r, const QVariantMap &e) {
        r.majorId = idIn(e, "majorId");
        r.majorName = textOf(e, "majorName");
    });
}

std::optional<QList<ProfessionalTitle>> readTitles(const ApiResult &result)
{
    return readRecords<ProfessionalTitle>(result, [](ProfessionalTitle &r, const QVariantMap &e) {
        r.titleId = idIn(e, "titleId");
        r.titleName = textOf(e, "titleName");
    });
}

std::optional<QList<ProfessionalRank>> readRanks(const ApiResult &result)
{
    return readRecords<ProfessionalRank>(result, [](ProfessionalRank &r, const QVariantMap &e) {
        r.rankId = idIn(e, "rankId");
        r.rankName = textOf(e, "rankName");
    });
}

std::optional<QList<Skill>> readSkills(const ApiResult &result)
{
    return readRecords<Skill>(result, [](Skill &r, const QVariantMap &e) { r = readSkill(e, 0); });
}

QVariantMap submissionBody(const ConsultancySubmission &s)
{
    QVariantList goods;
    // goods keeps the order of s.goods, and each goodId goes back in the form the server gave it.
    for (const ChosenSkill &good : s.goods)
        goods.append(QVariantMap{{QStringLiteral("goodLevelDesc"), good.goodLevelDesc},
                                 {QStringLiteral("goodName"), good.goodName},
                                 {QStringLiteral("goodId"), good.goodId}});
    const QVariantMap data{
        {QStringLiteral("teacherId"), s.teacherId},
        {QStringLiteral("authTypeId"), s.authTypeId},
        {QStringLiteral("agencyId"), s.agencyId},
        {QStringLiteral("majorId"), s.majorId},
        {QStringLiteral("titleId"), s.titleId},
        {QStringLiteral("rankId"), s.rankId},
        {QStringLiteral("goods"), goods},
        {QStringLiteral("profile"), s.profile},
    };
    // The record fields go inside the envelope; fromid, client_type, token and yid are added at
    // the top level beside it.
    QVariantMap body = net::envelope(data, QStringLiteral("AuthenticationVO"));
    body.insert(QStringLiteral("fromid"), QStringLiteral("ios"));
    body.insert(QStringLiteral("client_type"), QStringLiteral("teacher"));
    body.insert(QStringLiteral("token"), userValue("token"));
    body.insert(QStringLiteral("yid"),
                platform::valueText(platform::UserDefaults::standard().objectForKey(
                    QLatin1String(SessionManager::kDeviceIdKey))));
    return body;
}

ApiCall submitConsultancy(const ConsultancySubmission &submission, ApiCallback done)
{
    return net::post(QStringLiteral("*/auth/addsave/"), submissionBody(submission), std::move(done),
                     named(QStringLiteral("authAddSave")));
}

Submission readSubmission(const ApiResult &result)
{
    // A reply that is not an envelope counts as refused, not as no reply; only an answered
    // envelope is judged by its code.
    switch (result.outcome) {
    case ApiResult::Outcome::TransportFailed:
        return Submission::NoReply;
    case ApiResult::Outcome::NotAnEnvelope:
        return Submission::Refused;
    case ApiResult::Outcome::Answered:
        break;
    }
    // Any code other than kSuccess is a refusal.
    return result.code == ApiResult::kSuccess ? Submission::Accepted : Submission::Refused;
}

QList<GradeGroup> gradeGroups()
{
    QList<GradeGroup> out;
    const auto list = foundation::model::ReferenceLists::shared()->gradetype();
    // An absent list (not yet downloaded) gives no groups.
    if (!list)
        return out;
    for (const QVariant &entry : *list) {
        // An entry that is not a map becomes an empty map, so it still yields a group with both
        // texts empty and keeps the list's positions.
        const QVariantMap e = entry.toMap();
        out.append({platform::valueText(e.value(QStringLiteral("gradetype"))),
                    platform::valueText(e.value(QStringLiteral("subjectname")))});
    }
    return out;
}

QList<City> cities()
{
    QList<City> out;
    const auto list = foundation::model::ReferenceLists::shared()->getArea();
    if (!list)
        return out;
    for (const QVariant &entry : *list) {
        const QVariantMap e = entry.toMap();
        // Area entries without a city key are skipped, so positions here do not match those of the
        // area list.
        if (!e.contains(QStringLiteral("city")))
            continue;
        out.append({platform::valueText(e.value(QStringLiteral("city"))),
                    platform::valueText(e.value(QStringLiteral("city_code")))});
    }
    return out;
}

void postAgencyChoice(const ServiceOrganization &agency)
{
    // The notification's name and its one userInfo key are both "agency"; the object is an empty
    // QVariant.
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("agency"), QVariant(),
        {{QStringLiteral("agency"), QVariant::fromValue(agency)}});
}

void postLevelChoice(const LevelChoice &level)
{
    // Posted under "major" though it carries the title and rank as well; readLevelChoice reads the
    // same three keys.
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("major"), QVariant(),
        {{QStringLiteral("major"), QVariant::fromValue(level.major)},
         {QStringLiteral("title"), QVariant::fromValue(level.title)},
         {QStringLiteral("rank"), QVariant::fromValue(level.rank)}});
}

void postSkillsChoice(const SkillsChoice &skills)
{
    // Each skill is wrapped on its own, so readSkillsChoice can test every entry with canConvert.
    const auto listOf = [](const QList<ChosenSkill> &chosen) {
        QVariantList out;
        for (const ChosenSkill &c : chosen)
            out.append(QVariant::fromValue(c));
        return out;
    };
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("good"), QVariant(),
        {{QStringLiteral("most"), listOf(skills.most)},
         {QStringLiteral("better"), listOf(skills.better)}});
}

ServiceOrganization readAgencyChoice(const QVariantMap &userInfo)
{
    // A missing or differently typed value gives a default-constructed organisation with id 0,
    // which means none chosen.
    return userInfo.value(QStringLiteral("agency")).value<ServiceOrganization>();
}

LevelChoice readLevelChoice(const QVariantMap &userInfo)
{
    return {userInfo.value(QStringLiteral("major")).value<ProfessionalMajor>(),
            userInfo.value(QStringLiteral("title")).value<ProfessionalTitle>(),
            userInfo.value(QStringLiteral("rank")).value<ProfessionalRank>()};
}

SkillsChoice readSkillsChoice(const QVariantMap &userInfo)
{
    const auto listOf = [&](const char *level) {
        QList<ChosenSkill> out;
        // A missing level reads as an empty list.
        for (const QVariant &v : userInfo.value(QLatin1String(level)).toList())
            if (v.canConvert<ChosenSkill>())
                out.append(v.value<ChosenSkill>());
        return out;
    };
    return {listOf("most"), listOf("better")};
}

QString readIntroductionChoice(const QVariantMap &userInfo)
{
    // The keys of the "profile" payload are kept by the profile API; this function only forwards.
    return profile::api::readIntroduction(userInfo);
}

}  // namespace certification::api

namespace certification {

// Ids compare as integers, so a goodId of "12" and one of 12 name the same skill.
qint64 Skill::id() const { return api::idOf(goodId); }
qint64 ChosenSkill::id() const { return api::idOf(goodId); }

}  // namespace certification
