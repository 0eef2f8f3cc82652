#include "certification/CertificationApi.h"

#include "certification/GradeCodes.h"
#include "certification/IdentityFormRecord.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace certification::api {

namespace net = foundation::net;
using foundation::model::SessionManager;

namespace {

QString userValue(const char *key)
{
    return SessionManager::shared().userInfoValueForKey(QLatin1String(key));
}

net::CallOptions named(const QString &name)
{
    net::CallOptions options;
    options.name = name;
    options.refreshCache = true;
    return options;
}

}  // namespace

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

TeacherRecordPtr readTeacherRecord(const ApiResult &result)
{
    if (!result.succeeded() || result.list.isEmpty())
        return nullptr;
    const QVariantMap first = result.firstRecord();
    if (first.isEmpty())
        return nullptr;
    return foundation::model::TeacherBasicInfo::initWithDataDic(first);
}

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
    return account.isEmpty() ? userValue("user_account") : account;
}

QVariantMap registrationBody(const IdentityFormRecord &record, const QString &idCard,
                             const Position &fallback)
{
    const QString account = signedInAccount();
    const Position at = record.position ? Position{record.position->latitude, record.position->longitude}
                                        : fallback;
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
    if (result.outcome == ApiResult::Outcome::TransportFailed)
        return Registration::NoReply;
    // Only the reply's own "status" counts, not the marketplace's usual "code".
    const QJsonDocument doc = QJsonDocument::fromJson(result.body);
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("status")))
        return Registration::Unanswered;
    const QJsonValue status = doc.object().value(QStringLiteral("status"));
    return status.isString() && status.toString() == QLatin1String("ok") ? Registration::Registered
                                                                          : Registration::Refused;
}

}  // namespace certification::api
