/*
 * Builds the profile's request bodies, sends them, and unpacks their replies. Each body is a
 * payload wrapped by net::envelope with a request type name, after which withCommon adds the
 * session token and device id at the top level. Each post goes through net::post with options from
 * named, so every call carries a name and asks for a cache refresh. Readers first check the
 * reply's "code" with codeTextIs2001 and only then unpack "data" or "list". Uploads are built as
 * multipart fields plus one file part and go through net::upload. Lookup helpers search the cached
 * ReferenceLists and return empty or no value when a list has not arrived.
 */
#include "profile/ProfileApi.h"

#include "foundation/model/ReferenceLists.h"

#include <QJsonDocument>

#include "foundation/model/SessionManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

namespace profile::api {

namespace net = foundation::net;
using foundation::model::SessionManager;

namespace {

const QString kDetailPath = QStringLiteral("~api/teacher/videvez/profile/detail/");

// Runs after net::envelope, so "token" and "yid" sit beside the envelope's own keys.
// QVariantMap::insert replaces any keys already there with the same name.
QVariantMap withCommon(QVariantMap body)
{
    body.insert(QStringLiteral("token"), token());
    body.insert(QStringLiteral("yid"), deviceId());
    return body;
}

// Every call made here asks for a cache refresh, so a repeated request is not answered from an
// older reply.
net::CallOptions named(const QString &name)
{
    net::CallOptions options;
    options.name = name;
    options.refreshCache = true;
    return options;
}

// The envelope's "code" as it came.
QVariant codeOf(const ApiResult &result)
{
    return result.envelope.value(QStringLiteral("code"));
}

}  // namespace

namespace {

// Returns an empty list when the cached list is absent. Otherwise it returns one name per row, in
// row order.
QStringList namesOf(const std::optional<QVariantList> &rows, const char *key)
{
    QStringList names;
    if (rows)
        for (const QVariant &row : *rows)
            names.append(platform::valueText(row.toMap().value(QLatin1String(key))));
    return names;
}

}  // namespace

QStringList teachingTagNames()
{
    return namesOf(foundation::model::ReferenceLists::shared()->teacherTag(), "tag_name");
}

QStringList famousLabelNames()
{
    return namesOf(foundation::model::ReferenceLists::shared()->famousTag(), "name");
}

QString gradeGroupName(const QString &code)
{
    // The first row whose "subjectcode" matches wins. An absent list or no match gives "".
    if (const auto rows = foundation::model::ReferenceLists::shared()->gradetype()) {
        for (const QVariant &row : *rows) {
            const QVariantMap map = row.toMap();
            if (platform::valueText(map.value(QStringLiteral("subjectcode"))) == code)
                return platform::valueText(map.value(QStringLiteral("subjectname")));
        }
    }
    return QString(QLatin1String(""));
}

std::optional<QString> cityName(int areaId)
{
    if (const auto cities = foundation::model::ReferenceLists::shared()->getArea()) {
        for (const QVariant &row : *cities) {
            const QVariantMap city = row.toMap();
            if (platform::valueText(city.value(QStringLiteral("city_code"))).toInt() == areaId)
                return platform::valueText(city.value(QStringLiteral("city")));
        }
    }
    return std::nullopt;
}

bool codeTextIs2001(const ApiResult &result)
{
    // Compares the code's text form, so it accepts any code whose valueText rendering is "2001".
    return result.answered() && platform::valueText(codeOf(result)) == QLatin1String("2001");
}

bool codeNumberIs2001(const ApiResult &result)
{
    if (!result.answered())
        return false;
    const QVariant code = codeOf(result);
    // Only numeric types are compared, and a double 2001.0 passes. The text "2001", a bool or a
    // missing code fail.
    switch (code.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return code.toDouble() == 2001.0;
    default:
        return false;
    }
}

QString userId() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")); }
QString token() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("token")); }
QString deviceId()
{
    // The device id comes from UserDefaults under SessionManager::kDeviceIdKey, not from the
    // session's user info.
    return platform::valueText(platform::UserDefaults::standard().objectForKey(
        QLatin1String(SessionManager::kDeviceIdKey)));
}

QString text(const QVariant &field) { return platform::valueText(field); }

bool isCertified(const TeacherRecord &record)
{
    const QVariant status = record.status;
    // Text must be exactly "01", so the text "1" fails.
    if (status.typeId() == QMetaType::QString)
        return status.toString() == QLatin1String("01");
    // A bool is excluded even when true. A number passes only when it equals 1, e.g. 1 or 1.0, and
    // an absent status fails.
    return status.isValid() && status.typeId() != QMetaType::Bool && status.toDouble() == 1.0;
}

QString genderText(const QString &code)
{
    if (code == QLatin1String("U"))
        return QStringLiteral("不限");
    if (code == QLatin1String("M"))
        return QStringLiteral("男");
    if (code == QLatin1String("F"))
        return QStringLiteral("女");
    // Unknown codes pass through unchanged, which keeps the round trip with genderCode lossless
    // for them.
    return code;
}

QString genderCode(const QString &text)
{
    // The shown names are Chinese: compared as UTF-16 text, not as Latin-1 bytes.
    if (text == u"不限")
        return QStringLiteral("U");
    if (text == u"男")
        return QStringLiteral("M");
    if (text == u"女")
        return QStringLiteral("F");
    // The inverse of genderText. Any text it does not name is returned as it is.
    return text;
}

// ---- the teacher record

QVariantMap teacherDetailBody(bool withMsg)
{
    QVariantMap body = withCommon(
        net::envelope(QVariantMap{{QStringLiteral("userId"), userId()}}, QStringLiteral("DetailRequest")));
    // "msg" goes at the top level, next to "token" and "yid", not inside the payload.
    if (withMsg)
        body.insert(QStringLiteral("msg"), QStringLiteral("服务器正常返回"));
    return body;
}

ApiCall teacherDetail(ApiCallback done, bool withMsg)
{
    return net::post(kDetailPath, teacherDetailBody(withMsg), std::move(done),
                     named(QStringLiteral("details")));
}

TeacherRecordPtr readTeacherRecord(const ApiResult &result)
{
    // Requires a passing code and a "data" key at all. A null-free but absent "data" returns
    // nullptr.
    if (!codeTextIs2001(result) || !result.data.isValid())
        return nullptr;
    QVariantMap data = result.data.toMap();
    // A list converts to an empty map, so the record is then taken from the list's first element.
    if (data.isEmpty() && result.data.typeId() == QMetaType::QVariantList)
        data = result.firstRecord();
    // An empty object still yields a record built from an empty map. Anything that is neither a
    // map nor a usable list gives nullptr.
    if (data.isEmpty() && result.data.typeId() != QMetaType::QVariantMap)
        return nullptr;
    return TeacherRecord::initWithDataDic(data);
}

// ---- basic information

QVariantMap basicInfoEditBody(const BasicInfoEdit &edit)
{
    // "birthdate" is always sent as null, whatever the edit holds.
    const QVariantMap data{
        {QStringLiteral("birthdate"), QVariant::fromValue(nullptr)},
        {QStringLiteral("cName"), edit.cName},
        {QStringLiteral("displayAddr"), edit.displayAddr},
        {QStringLiteral("famous_tag"), edit.famousTag},
        {QStringLiteral("gender"), edit.gender},
        {QStringLiteral("grade"), edit.grade},
        {QStringLiteral("latitude"), edit.latitude},
        {QStringLiteral("longitude"), edit.longitude},
        {QStringLiteral("nickname"), edit.nickname},
        {QStringLiteral("priMobile"), edit.priMobile},
        {QStringLiteral("tech_range_id"), edit.techRangeId},
        {QStringLiteral("subject"), edit.subject},
        {QStringLiteral("userId"), userId()},
        {QStringLiteral("is_finish_class"),
         edit.canTeachGraduatingClass ? QStringLiteral("1") : QStringLiteral("0")},
    };
    return withCommon(net::envelope(data, QStringLiteral("TeacherProfileEditRequest")));
}

ApiCall saveBasicInfo(const BasicInfoEdit &edit, ApiCallback done)
{
    return net::post(QStringLiteral("~/api/teacher/profile/edit"), basicInfoEditBody(edit),
                     std::move(done), named(QStringLiteral("ChangeData")));
}

// ---- introduction, teaching features, guarantees

QVariantMap introductionBody(const QString &text, bool certification)
{
    QVariantMap body = withCommon(net::envelope(
        QVariantMap{{QStringLiteral("userId"), userId()}, {QStringLiteral("adContent"), text}},
        QStringLiteral("TeacherAdContentRequest")));
    // Outside certification the body also carries "msg" and the numeric "code". The call name also
    // changes with the flag.
    if (!certification) {
        body.insert(QStringLiteral("msg"), QStringLiteral("服务器正常返回"));
        body.insert(QStringLiteral("code"), 30600);
    }
    return body;
}

ApiCall saveIntroduction(const QString &text, bool certification, ApiCallback done)
{
    return net::post(QStringLiteral("~/api/teacher/adContent/edit/"),
                     introductionBody(text, certification), std::move(done),
                     named(certification ? QStringLiteral("Renzhengjianjie")
                                         : QStringLiteral("INTRODURE")));
}

QVariantMap teachingFeaturesBody(const QString &joined)
{
    QVariantMap body = withCommon(net::envelope(
        QVariantMap{{QStringLiteral("userId"), userId()}, {QStringLiteral("selfAssessment"), joined}},
        QStringLiteral("TeacherSelfAssessmentRequest")));
    // Unlike the introduction, these two keys are always added.
    body.insert(QStringLiteral("msg"), QStringLiteral("服务器正常返回"));
    body.insert(QStringLiteral("code"), 30600);
    return body;
}

ApiCall saveTeachingFeatures(const QString &joined, ApiCallback done)
{
    return net::post(QStringLiteral("~/api/teacher/selfAssessment/edit/"),
                     teachingFeaturesBody(joined), std::move(done),
                     named(QStringLiteral("introduction")));
}

TeacherRecordPtr readTeachingFeaturesReply(const ApiResult &result)
{
    if (!codeTextIs2001(result))
        return nullptr;
    // The record is read from the whole reply envelope, not from its "data".
    return TeacherRecord::initWithDataDic(result.envelope);
}

QVariantMap guaranteesBody(const QString &joined)
{
    return withCommon(net::envelope(
        QVariantMap{{QStringLiteral("protection"), joined}, {QStringLiteral("userId"), userId()}},
        QStringLiteral("TeacherDetail")));
}

ApiCall saveGuarantees(const QString &joined, ApiCallback done)
{
    return net::post(QStringLiteral("~/api/teacher/teach/prtection/edit/"), guaranteesBody(joined),
                     std::move(done), named(QStringLiteral("CaarePtction")));
}

// ---- achievements

QVariantMap achievementsBody()
{
    // The payload is the bare user id string, typed "String", not a map.
    return withCommon(net::envelope(userId(), QStringLiteral("String")));
}

ApiCall achievements(ApiCallback done)
{
    return net::post(QStringLiteral("~/api/teacher/second/teacher/teachachieveimg/byuserid/"),
                     achievementsBody(), std::move(done), named(QStringLiteral("inforjson")));
}

// Yields no value only when the code check fails. "data" that is not a list gives an empty list.
std::optional<QList<Achievement>> readAchievements(const ApiResult &result)
{
    if (!codeTextIs2001(result))
        return std::nullopt;
    QList<Achievement> out;
    for (const QVariant &row : result.data.toList())
        out.append(Achievement::fromReply(row.toMap()));
    return out;
}

// Serializes a success reply to compact JSON and parses it back with net::readReply, so a canned
// answer takes the same parsing path as one from the server.
ApiResult achievementsReply(const QList<Achievement> &achievements)
{
    QVariantList rows;
    for (const Achievement &a : achievements) {
        rows.append(QVariantMap{{QStringLiteral("id"), a.ID},
                                {QStringLiteral("title"), a.title},
                                {QStringLiteral("url_new"), a.url_new}});
    }
    const QVariantMap reply{{QStringLiteral("code"), ApiResult::kSuccess},
                            {QStringLiteral("data"), rows}};
    return net::readReply(QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact));
}

ApiCall deleteAchievement(const QVariant &id, ApiCallback done)
{
    return net::post(QStringLiteral("~/api/user/experience/del/"),
                     withCommon(net::envelope(id, QStringLiteral("String"))), std::move(done),
                     named(QStringLiteral("shangchu")));
}

QList<net::UploadPart> achievementUploadParts(const QString &title, const QByteArray &jpeg)
{
    // Uses the "userAccount" value, falling back to "user_account" when the first is empty.
    QString mobile = SessionManager::shared().userInfoValueForKey(QStringLiteral("userAccount"));
    if (mobile.isEmpty())
        mobile = SessionManager::shared().userInfoValueForKey(QStringLiteral("user_account"));
    // The token names the teacher to a server that reads it; one that reads only the phone
    // passes over it.
    return {
        net::UploadPart::field(QStringLiteral("title"), title),
        net::UploadPart::field(QStringLiteral("mobile"), mobile),
        net::UploadPart::field(QStringLiteral("token"), token()),
        net::UploadPart::file(QStringLiteral("123"), QStringLiteral("123.png"),
                              QStringLiteral("image/png"), jpeg),
    };
}

ApiCall uploadAchievement(const QString &title, const QByteArray &jpeg, ApiCallback done)
{
    // The upload server's address and this path are joined as they are: two slashes.
    return net::upload(QStringLiteral("^//api/teacher/second/teacher/teachachieve/uploadFile"),
                       achievementUploadParts(title, jpeg), std::move(done));
}

// ---- avatar

QList<net::UploadPart> pictureUploadParts(const QString &certType, const QByteArray &jpeg)
{
    // Field order is token, certType, then the file part.
    return {
        net::UploadPart::field(QStringLiteral("token"), token()),
        net::UploadPart::field(QStringLiteral("certType"), certType),
        net::UploadPart::file(QStringLiteral("123"), QStringLiteral("123.png"),
                              QStringLiteral("image/png"), jpeg),
    };
}

ApiCall uploadPicture(const QString &certType, const QByteArray &jpeg, ApiCallback done)
{
    return net::upload(QStringLiteral("^/ubus/services/uploadFile"),
                       pictureUploadParts(certType, jpeg), std::move(done));
}

QList<net::UploadPart> avatarUploadParts(const QByteArray &jpeg)
{
    // The avatar is the generic picture upload with certType "avatar".
    return pictureUploadParts(QStringLiteral("avatar"), jpeg);
}

ApiCall uploadAvatar(const QByteArray &jpeg, ApiCallback done)
{
    // Shares uploadPicture's endpoint and parts, so a change there affects avatars too.
    return uploadPicture(QStringLiteral("avatar"), jpeg, std::move(done));
}

// ---- teaching addresses

ApiCall teachingAddresses(ApiCallback done)
{
    return net::post(QStringLiteral("~/api/taddress/findListByUserId/"),
                     withCommon(net::envelope(userId(), QStringLiteral("String"))),
                     std::move(done), named(QStringLiteral("addressListPost")));
}

// Rows are read from result.list rather than result.data. Every address starts unselected.
std::optional<QList<TeachingAddress>> readTeachingAddresses(const ApiResult &result)
{
    if (!codeTextIs2001(result))
        return std::nullopt;
    QList<TeachingAddress> out;
    for (const QVariant &row : result.list) {
        const QVariantMap map = row.toMap();
        out.append({map.value(QStringLiteral("id")),
                    platform::valueText(map.value(QStringLiteral("address_desc"))), false});
    }
    return out;
}

ApiCall deleteTeachingAddress(const QVariant &id, ApiCallback done)
{
    // Unlike the list request, the payload here is a map holding both the user id and the address
    // id.
    return net::post(QStringLiteral("~/api/taddress/deleteById/"),
                     withCommon(net::envelope(
                         QVariantMap{{QStringLiteral("user_id"), userId()}, {QStringLiteral("id"), id}},
                         QStringLiteral("TAddressVO"))),
                     std::move(done), named(QStringLiteral("deleteAddressPost")));
}

// Keeps the entries' order, which becomes the slideshow's page order.
QList<Slide> readSlides(const QVariantList &entries)
{
    QList<Slide> out;
    for (const QVariant &entry : entries) {
        const QVariantMap e = entry.toMap();
        out.append({platform::valueText(e.value(QStringLiteral("image_new"))),
                    platform::valueText(e.value(QStringLiteral("title")))});
    }
    return out;
}

void postIntroduction(const QString &text)
{
    // Posts with no sender object. The text travels in the user info under "profile", the same key
    // readIntroduction reads back.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("profile"), QVariant(),
                                                       {{QStringLiteral("profile"), text}});
}

QString readIntroduction(const QVariantMap &userInfo)
{
    return platform::valueText(userInfo.value(QStringLiteral("profile")));
}

}  // namespace profile::api
