/*
 * Builds the me pages' request bodies, sends them through foundation::net::post, and reads the
 * replies into plain records. Every request takes the device id, token and user id from user
 * defaults and the session each time it is built, so a change of account applies to the next call.
 * Most parsers read only the first element of reply.list and return none when that list is empty.
 * The no-disturb parsers judge a reply by its envelope's "status" and code instead. Callers first
 * send a request, then pass the ApiResult given to its callback to the matching parser.
 */
#include "mine/MineApi.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"

namespace mine::api {

namespace net = foundation::net;
using foundation::model::SessionManager;
using shell::AppDelegate;

namespace {

QString text(const QVariant &value) { return platform::valueText(value); }

// A value kept as it came: absent stays invalid.
QVariant raw(const QVariantMap &m, const char *key)
{
    const QString k = QString::fromLatin1(key);
    // A missing key gives an invalid QVariant, while a key present with null keeps that null; the
    // text formatters read the two differently.
    return m.contains(k) ? m.value(k) : QVariant();
}

ApiCall send(const QString &url, const QVariantMap &body, ApiCallback done, const char *name)
{
    net::CallOptions options;
    options.name = QString::fromLatin1(name);
    // The name goes into the call options alongside the request; the callback is moved into the
    // call.
    return net::post(url, body, std::move(done), options);
}

QString defaultsText(const char *key)
{
    const QVariant v = platform::UserDefaults::standard().objectForKey(QString::fromLatin1(key));
    // A missing or null default gives an empty text, so a missing longitude and latitude make the
    // location ",".
    return v.isValid() && !v.isNull() ? text(v) : QString();
}

}  // namespace

StoredTeacher storedTeacher()
{
    // The stored user-info dictionary's "teacherDetail" map is the source; "techRangeId" is what
    // becomes teachingYears.
    const QVariantMap detail =
        platform::UserDefaults::standard()
            .dictionaryForKey(QString::fromLatin1(foundation::model::SessionManager::kUserInfoKey))
            .value(QStringLiteral("teacherDetail"))
            .toMap();
    return StoredTeacher{text(detail.value(QStringLiteral("techRangeId"))),
                         text(detail.value(QStringLiteral("nickname")))};
}

QString yid()
{
    return platform::UserDefaults::standard().stringForKey(foundation::defaultsKeys::kDeviceId);
}
// Both are read from the session on every call, never cached here.
QString token() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("token")); }
QString userId() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")); }

// --- The me tab ---------------------------------------------------------------------------------

ApiCall authStatus(ApiCallback done)
{
    // Here "data" is the bare user id text, matching objId "String", not a map.
    return send(QStringLiteral("*/auth/status"),
                {{"yid", yid()},
                 {"fromid", "ios"},
                 {"client_type", "teacher"},
                 {"version", AppDelegate::bundleVersion()},
                 {"token", token()},
                 {"objId", "String"},
                 {"data", userId()}},
                std::move(done), "authStatus");
}

ApiCall teacherInfo(ApiCallback done)
{
    return send(QStringLiteral("~api/teacher/videvez/profile/detail/"),
                {{"data", QVariantMap{{"userId", userId()}}},
                 {"msg", QStringLiteral("服务器正常返回")},
                 {"token", token()},
                 {"objId", "DetailRequest"},
                 {"yid", yid()}},
                std::move(done), "teacherInfo");
}

ApiCall accountInfo(ApiCallback done)
{
    return send(QStringLiteral("~api/user/pay/newaccountInfo/"),
                {{"objId", "UserInfoRequest"},
                 {"yid", yid()},
                 {"token", token()},
                 {"data", QVariantMap{{"userId", userId()}}}},
                std::move(done), "accountInfo");
}

ApiCall shareText(ApiCallback done)
{
    return send(QStringLiteral("~/api/share/info"),
                {{"client_type", "teacher"},
                 {"data", QVariantMap{{"from_id", "iOS"}, {"type", "8"}, {"user_id", userId()}}},
                 {"fromid", "iOS"},
                 {"objId", "SharerRequestVO"},
                 {"token", token()},
                 {"yid", yid()},
                 {"version", AppDelegate::bundleVersion()}},
                std::move(done), "shareText");
}

ApiCall articleCount(ApiCallback done)
{
    return send(QStringLiteral("*/article/count"), {{"objId", "String"}, {"data", userId()}},
                std::move(done), "articleNumpost");
}

std::optional<QString> authResult(const ApiResult &reply)
{
    if (reply.list.isEmpty())
        return std::nullopt;
    // Only the first element is read; a non-map element yields the text of an invalid value.
    return text(reply.list.first().toMap().value("authResult"));
}

std::optional<TeacherRecord> teacherRecord(const ApiResult &reply)
{
    if (reply.list.isEmpty())
        return std::nullopt;
    const QVariantMap m = reply.list.first().toMap();
    TeacherRecord r;
    r.status = text(m.value("status"));
    // Counter values are kept raw so MeTabTexts can tell absent from null and from "(null)".
    // Status, gender and avatar are flattened to text.
    r.count = raw(m, "count");
    r.avgScore = raw(m, "avgScore");
    r.studentNum = raw(m, "studentNum");
    r.snratingNum = raw(m, "snratingNum");
    r.gender = text(m.value("gender"));
    r.avatarNew = text(m.value("avatar_new"));
    return r;
}

std::optional<AccountRecord> accountRecord(const ApiResult &reply)
{
    if (reply.list.isEmpty())
        return std::nullopt;
    const QVariantMap m = reply.list.first().toMap();
    return AccountRecord{raw(m, "amount"), raw(m, "gross_wages")};
}

std::optional<ShareTexts> shareTexts(const ApiResult &reply)
{
    if (reply.list.isEmpty())
        return std::nullopt;
    const QVariantMap m = reply.list.first().toMap();
    ShareTexts t;
    // A key that is missing or holds an empty string reads as none. A non-string value, such as a
    // number, is turned into text.
    auto present = [&m](const char *key) -> std::optional<QString> {
        const QVariant v = m.value(QString::fromLatin1(key));
        if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            return std::nullopt;
        return text(v);
    };
    t.title = present("share_title");
    t.url = present("share_url");
    // The info text ends with the url: info "A" with url "B" gives "AB", and without a url just
    // "A". Without info there is no info, even when a url is present.
    if (auto info = present("share_info"))
        t.info = *info + t.url.value_or(QString());
    return t;
}

std::optional<QVariant> articleCountValue(const ApiResult &reply)
{
    if (reply.list.isEmpty())
        return std::nullopt;
    // The first element itself is returned, not a field of it, since the count may come as a bare
    // value.
    return reply.list.first();
}

// --- Settings and feedback ----------------------------------------------------------------------

QVariantMap feedbackBody(const QString &content)
{
    // The body is built apart from sending; feedback() wraps it in the request.
    return {{"data", QVariantMap{{"user_id", userId()}, {"content", content}}},
            {"token", token()},
            {"objId", "THXChatInfoVO"},
            {"yid", yid()}};
}

ApiCall feedback(const QString &content, ApiCallback done)
{
    return send(QStringLiteral("~/api/info/yijian"), feedbackBody(content), std::move(done),
                "feebback");
}

// --- The configurable me page -------------------------------------------------------------------

ApiCall configurableTeacherInfo(ApiCallback done)
{
    return send(QStringLiteral("~/api/teacher/profile/detail/filterPrivacy"),
                {{"msg", QStringLiteral("服务器正常返回")},
                 {"token", token()},
                 {"objId", "DetailRequest"},
                 {"yid", yid()},
                 {"data", QVariantMap{{"userId", userId()}}}},
                std::move(done), "teacherInfo");
}

ApiCall newItemCount(ApiCallback done)
{
    return send(QStringLiteral("~/api/get/count"),
                {{"objId", "String"}, {"token", token()}, {"yid", yid()}, {"data", userId()}},
                std::move(done), "courseRequest");
}

QVariantMap functionQuery(const QString &area)
{
    // The stored "version" integer is sent as decimal text.
    const qint64 storedVersion =
        platform::UserDefaults::standard().integerForKey(QStringLiteral("version"));
    return {{"version", QString::number(storedVersion)},
            {"appid", "my"},
            {"client_version", AppDelegate::shortVersionString()},
            {"token", token()},
            {"area", area},
            {"location", QStringLiteral("%1,%2").arg(defaultsText("mylon"), defaultsText("mylat"))},
            {"yid", yid()},
            {"devices", "IOS"},
            {"OS", platform::Device::systemVersion()}};
}

ApiCall functionList(ApiCallback done)
{
    return send(QStringLiteral("~/api/app/func/"),
                {{"version", AppDelegate::bundleVersion()},
                 {"objId", "AppFuncRequestVo"},
                 {"yid", yid()},
                 {"from_id", "ios"},
                 {"token", token()},
                 {"data", functionQuery(QString())}},
                std::move(done), "myFuncListPost");
}

ApiCall functionPushes(ApiCallback done)
{
    return send(QStringLiteral("~/api/app/push/"),
                {{"version", AppDelegate::bundleVersion()},
                 {"objId", "AppFuncRequestVo"},
                 {"yid", yid()},
                 {"token", token()},
                 {"data",
                  functionQuery(SessionManager::shared().userInfoValueForKey(QStringLiteral("area_id")))}},
                std::move(done), "appFuncPushRequest");
}

std::optional<HeaderRecord> headerRecord(const ApiResult &reply)
{
    if (reply.list.isEmpty())
        return std::nullopt;
    const QVariantMap m = reply.list.first().toMap();
    return HeaderRecord{text(m.value("gender")), text(m.value("avatar")),
                        text(m.value("avatar_new")), text(m.value("nickname"))};
}

std::optional<bool> hasNewItems(const ApiResult &reply)
{
    if (reply.list.isEmpty())
        return std::nullopt;
    // "3" gives true, while "0" or a non-number gives false through the leading integer.
    return foundation::text::leadingInt(text(reply.list.first().toMap().value("my_count"))) > 0;
}

std::optional<QVariantList> functionRecords(const ApiResult &reply)
{
    if (reply.list.isEmpty())
        return std::nullopt;
    // A "data" value that is not a list becomes an empty list, not none.
    return reply.list.first().toMap().value("data").toList();
}

std::optional<QList<PushRecord>> pushRecords(const ApiResult &reply)
{
    if (reply.list.isEmpty())
        return std::nullopt;
    QList<PushRecord> out;
    // Unlike the other parsers, every element of the list becomes a push record.
    for (const QVariant &v : reply.list) {
        const QVariantMap m = v.toMap();
        out.append(PushRecord{text(m.value("push_id")), text(m.value("subtitle"))});
    }
    return out;
}

// --- Phone no-disturb ---------------------------------------------------------------------------

ApiCall noDisturbPeriods(ApiCallback done)
{
    return send(QStringLiteral("~/ubus/services/userinfo/getNoDisturbHour/"),
                {{"teacherid", userId()}, {"token", token()}}, std::move(done), "Don");
}

ApiCall trusteeshipState(ApiCallback done)
{
    return send(QStringLiteral("~/ubus/services/userinfo/getMdrStatus/"),
                {{"data", QVariantMap{{"userId", userId()}}},
                 {"objId", "UserInfoRequest"},
                 {"token", token()}},
                std::move(done), "type");
}

ApiCall setTrusteeship(bool on, ApiCallback done)
{
    return send(QStringLiteral("~/api/user/app/trusteeshipPhone/"),
                {{"data", QVariantMap{{"type", on ? "1" : "0"}, {"userId", userId()}}},
                 {"objId", "TrusteeshipPhoneRequest"},
                 {"token", token()}},
                std::move(done), on ? "ontype" : "offtype");
}

ApiCall setPeriodsSwitch(const QString &ids, bool on, ApiCallback done)
{
    return send(QStringLiteral("~/ubus/services/userinfo/status/"),
                {{"data", QVariantMap{{"ids", ids}, {"status", on ? "1" : "0"}}},
                 {"objId", "NoDisturbHourStatusVO"},
                 {"token", token()}},
                std::move(done), on ? "on" : "off");
}

ApiCall deletePeriods(const QString &ids, ApiCallback done)
{
    // The ids go as given, in one text, under "id".
    return send(QStringLiteral("~/ubus/services/userinfo/delNoDisturbHour/"), {{"id", ids}},
                std::move(done), "no");
}

QVariantMap savePeriodBody(const NewPeriod &period)
{
    QVariantList entries;
    // Each weekday gets one entry sharing start, finish and status: weekdays {1, 3} give two
    // entries with week 1 and week 3. No weekdays give an empty "data" list.
    for (int week : period.weekdays)
        entries.append(QVariantMap{{"startdt", period.start},
                                   {"finishdt", period.finish},
                                   {"status", period.status},
                                   {"week", week}});
    return {{"teacherid", userId()}, {"token", token()}, {"data", entries}};
}

ApiCall savePeriod(const NewPeriod &period, ApiCallback done)
{
    return send(QStringLiteral("~/ubus/services/userinfo/setNoDisturbHour/"), savePeriodBody(period),
                std::move(done), "SETDon");
}

PeriodList periodList(const ApiResult &reply)
{
    PeriodList list;
    // An unanswered reply or a status other than "ok" stays Refused with no records.
    if (!reply.answered() || text(reply.envelope.value("status")) != QLatin1String("ok"))
        return list;
    // The server may send the text "[]" instead of an empty list; that is reported apart as
    // EmptyText.
    if (reply.data.typeId() == QMetaType::QString && reply.data.toString() == QLatin1String("[]")) {
        list.outcome = ListOutcome::EmptyText;
        return list;
    }
    list.outcome = ListOutcome::Periods;
    // Data that is not a list still gives Periods, with no records. The week is the leading
    // integer of "week".
    for (const QVariant &v : reply.data.toList()) {
        const QVariantMap m = v.toMap();
        PeriodRecord r;
        r.id = text(m.value("id"));
        r.week = foundation::text::leadingInt(text(m.value("week")));
        r.start = text(m.value("start_dt"));
        r.finish = text(m.value("finish_dt"));
        r.status = text(m.value("status"));
        list.records.append(r);
    }
    return list;
}

std::optional<QString> trusteeship(const ApiResult &reply)
{
    // Only a reply for which succeeded() holds is read; any other gives none.
    if (!reply.succeeded())
        return std::nullopt;
    const QString status = text(reply.data.toMap().value("status"));
    return status.isEmpty() ? QStringLiteral("0") : status;
}

SavedPeriods savedPeriods(const ApiResult &reply)
{
    SavedPeriods saved;
    if (!reply.answered())
        return saved;
    // Code 5001 is checked before the status, so it reports NoWeekday whatever the status says.
    if (reply.code == 5001) {
        saved.outcome = SaveOutcome::NoWeekday;
        return saved;
    }
    if (text(reply.envelope.value("status")) != QLatin1String("ok"))
        return saved;
    saved.outcome = SaveOutcome::Saved;
    // Saved periods come from the envelope's "echo"."data", and each map is loaded through the
    // period model's own key mapping.
    for (const QVariant &v : reply.envelope.value("echo").toMap().value("data").toList()) {
        auto period = std::make_shared<NoDisturbPeriod>();
        period->setValuesForKeysWithDictionary(v.toMap());
        saved.periods.append(period);
    }
    return saved;
}

}  // namespace mine::api

namespace mine::api {
bool deletionAccepted(const ApiResult &reply)
{
    // Either test accepts the deletion: succeeded(), or an answered reply whose envelope status is
    // "ok".
    return reply.succeeded()
           || (reply.answered()
               && platform::valueText(reply.envelope.value("status")) == QLatin1String("ok"));
}
}  // namespace mine::api
