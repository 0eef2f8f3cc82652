/*
 * Builds the request bodies for the students screens' marketplace calls, sends them as named POSTs
 * and turns the replies into plain records. Each body is a payload wrapped by net::envelope with a
 * type name, and most are then stamped with the session token and the stored device id. The read
 * functions take an ApiResult and give no value when the answer is refused or has a shape they
 * cannot read. When there is no "data" they give an empty list, and otherwise they give records.
 * Session values are read each time a body is built, so a body carries whoever is signed in at
 * that moment.
 */
#include "students/StudentsApi.h"

#include "foundation/model/Codes.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "profile/ProfileApi.h"

namespace students {

using foundation::model::SessionManager;
namespace net = foundation::net;

namespace {

// Every key goes through platform::valueText whether or not the record has it, so a missing key
// and a present one are not told apart here; optionalField keeps that difference.
QString field(const QVariantMap &record, const char *key)
{
    return platform::valueText(record.value(QLatin1String(key)));
}

// Only a key the record lacks gives no value; a key that is present is converted even when its
// value is null. For example, {"gender": null} gives a value and {} gives nullopt.
std::optional<QString> optionalField(const QVariantMap &record, const char *key)
{
    const QString k = QLatin1String(key);
    if (!record.contains(k))
        return std::nullopt;
    return platform::valueText(record.value(k));
}

// Every call here is a POST to one of the path constants, with `name` set as the call's name in
// CallOptions; the returned handle is what the caller keeps.
net::ApiCall send(const char *path, const QVariantMap &body, net::ApiCallback done,
                  const QString &name)
{
    net::CallOptions options;
    options.name = name;
    return net::post(QString::fromLatin1(path), body, std::move(done), options);
}

// Takes the body by value, so the caller's map is untouched; insert replaces any "token" or "yid"
// already present.
QVariantMap withTokenAndDevice(QVariantMap body)
{
    body.insert(QStringLiteral("token"), studentsApi::token());
    body.insert(QStringLiteral("yid"), studentsApi::deviceId());
    return body;
}

}  // namespace

// A fixed entry whose user id and chat account are the same text, with no gender.
Contact Contact::systemMessages()
{
    return {QStringLiteral("57"), QStringLiteral("57"), QStringLiteral("系统消息"),
            QStringLiteral("/img/xitong.png"), QString()};
}

Contact Contact::customerService()
{
    return {QStringLiteral("xiaoshi"), QStringLiteral("xiaoshi"), QStringLiteral("知屿客服"),
            QStringLiteral("/img/kefu.png"), QString()};
}

// subjectIsNull is true only when "subject" is present and is either a null variant or the literal
// text "<null>". A missing key gives false, and so does any other text, such as "math".
FollowedTeacher FollowedTeacher::fromRecord(const QVariantMap &r)
{
    FollowedTeacher t;
    t.user_id = field(r, "user_id");
    t.subject = field(r, "subject");
    t.subjectIsNull = r.contains(QStringLiteral("subject")) &&
                      (r.value(QStringLiteral("subject")).isNull() ||
                       r.value(QStringLiteral("subject")).toString() == QLatin1String("<null>"));
    t.grade = field(r, "grade");
    t.level = field(r, "level");
    t.gender = field(r, "gender");
    t.avatar = field(r, "avatar");
    t.avatar_new = field(r, "avatar_new");
    t.otherAvatar_new = field(r, "otherAvatar_new");
    t.role = field(r, "role");
    t.nickname = field(r, "nickname");
    t.tech_range_id = field(r, "tech_range_id");
    t.famous_tag = field(r, "famous_tag");
    t.comments = field(r, "comments");
    t.hot = field(r, "hot");
    t.badge = field(r, "badge");
    t.latitude = field(r, "latitude");
    t.longitude = field(r, "longitude");
    return t;
}

namespace studentsApi {

// Read from the shared SessionManager on every call and never stored, so it always reflects the
// current session.
QString userId() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")); }

QString token() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("token")); }

// The device id is the UserDefaults entry under SessionManager::kDeviceIdKey, converted with
// valueText.
QString deviceId()
{
    return platform::valueText(platform::UserDefaults::standard().objectForKey(
        QLatin1String(SessionManager::kDeviceIdKey)));
}

// --- Contacts ----------------------------------------------------------------------------------

QVariantMap contactsBody(int page)
{
    // The page goes out as decimal text (page 3 becomes "3"), and client_type is always "teacher".
    return withTokenAndDevice(net::envelope(
        QVariantMap{{QStringLiteral("client_type"), QStringLiteral("teacher")},
                    {QStringLiteral("page"), QString::number(page)},
                    {QStringLiteral("userId"), userId()}},
        QStringLiteral("PageVO")));
}

ApiCall contacts(int page, ApiCallback done)
{
    return send(kContactsPath, contactsBody(page), std::move(done), QStringLiteral("getContactList"));
}

// A refused answer gives no value and a missing "data" gives an empty list. Otherwise each element
// of result.list becomes a Contact, and any whose "user_id" text is empty is dropped. Three
// records with one lacking "user_id" give two contacts.
std::optional<QList<Contact>> readContacts(const ApiResult &result)
{
    if (!result.succeeded())
        return std::nullopt;
    QList<Contact> out;
    if (!result.data.isValid())
        return out;
    for (const QVariant &v : result.list) {
        const QVariantMap r = v.toMap();
        Contact c{field(r, "user_id"), field(r, "chatUserName"), field(r, "nickname"),
                  field(r, "avatar"), field(r, "gender")};
        // An entry without a user id cannot be told apart from another: it never shows.
        if (c.userId.isEmpty())
            continue;
        out.append(c);
    }
    return out;
}

// --- Followed teachers -------------------------------------------------------------------------

QVariantMap unfollowBody(const QString &teacherUserId)
{
    // "userId" is the teacher being unfollowed and "createUserId" is the signed-in user doing it.
    return withTokenAndDevice(net::envelope(
        QVariantMap{{QStringLiteral("userId"), teacherUserId},
                    {QStringLiteral("createUserId"), userId()}},
        QStringLiteral("UserFollowVO")));
}

ApiCall unfollow(const QString &teacherUserId, ApiCallback done)
{
    return send(kUnfollowPath, unfollowBody(teacherUserId), std::move(done),
                QStringLiteral("quxaioGuanzhuPost"));
}

// Decided by ApiResult::succeeded() alone; no field of the reply is checked here.
bool unfollowSucceeded(const ApiResult &result) { return result.succeeded(); }

// --- My students -------------------------------------------------------------------------------

QVariantMap studentsBody()
{
    // The payload is the bare user id text with the type name "Integer", not a map.
    return withTokenAndDevice(net::envelope(userId(), QStringLiteral("Integer")));
}

ApiCall myStudents(ApiCallback done)
{
    return send(kStudentsPath, studentsBody(), std::move(done), QStringLiteral("Mystudents"));
}

// Each key is copied as text, and "id" lands in the field Id.
Student studentFrom(const QVariantMap &r)
{
    Student s;
    s.Id = field(r, "id");
    s.user_id = field(r, "user_id");
    s.stu_alias = field(r, "stu_alias");
    s.contact_tel = field(r, "contact_tel");
    s.device_id = field(r, "device_id");
    s.geo_hash = field(r, "geo_hash");
    s.current_grade = field(r, "current_grade");
    s.user_account = field(r, "user_account");
    s.pri_mobile = field(r, "pri_mobile");
    s.status = field(r, "status");
    s.pwd = field(r, "pwd");
    s.nickname = field(r, "nickname");
    s.gender = field(r, "gender");
    s.birthdate = field(r, "birthdate");
    s.role = field(r, "role");
    s.avatar = field(r, "avatar");
    s.avatar_new = field(r, "avatar_new");
    s.chatusername = field(r, "chatusername");
    return s;
}

std::optional<QList<Student>> readStudents(const ApiResult &result)
{
    if (!result.succeeded())
        return std::nullopt;
    QList<Student> out;
    // No "data": no students. A "data" that is not a list of records cannot be read: it is no
    // page at all (never an empty one).
    if (!result.data.isValid())
        return out;
    // A single non-map element rejects the whole reply. [{…}, 5] gives no value, not one student.
    if (result.data.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    for (const QVariant &v : result.data.toList()) {
        if (v.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        out.append(studentFrom(v.toMap()));
    }
    return out;
}

// --- Profiles ----------------------------------------------------------------------------------

QVariantMap studentProfileBody(const QString &studentUserId)
{
    // user_id is sent as a number. QString::toLongLong gives 0 for text that is not an integer, so
    // an empty id sends 0.
    return withTokenAndDevice(net::envelope(
        QVariantMap{{QStringLiteral("CERT_TYPE"), QStringLiteral("backgroundImg")},
                    {QStringLiteral("user_id"), studentUserId.toLongLong()}},
        QStringLiteral("StudentProfileSVO")));
}

ApiCall studentProfile(const QString &studentUserId, ApiCallback done)
{
    return send(kProfilePath, studentProfileBody(studentUserId), std::move(done),
                QStringLiteral("studentDetailProfile"));
}

// Every listed key goes out as an empty string, with only user_id filled. Unlike most bodies here,
// only the token is added and there is no "yid".
QVariantMap ownProfileBody()
{
    QVariantMap data;
    for (const char *key : {"avatar", "birthdate", "c_name", "current_grade", "gender", "geo_hash",
                            "grade_name", "introduction", "pri_mobile", "purpose_class",
                            "source_uri", "subjectname"})
        data.insert(QLatin1String(key), QString());
    data.insert(QStringLiteral("user_id"), userId());
    QVariantMap body = net::envelope(data, QStringLiteral("StudentProfileSVO"));
    body.insert(QStringLiteral("token"), token());
    return body;
}

ApiCall ownProfile(ApiCallback done)
{
    return send(kProfilePath, ownProfileBody(), std::move(done), QStringLiteral("StudentInformation"));
}

std::optional<StudentProfile> readProfile(const ApiResult &result)
{
    // This needs answered() and an object "data", not succeeded(), so a reply with another code
    // but an object "data" still yields a profile.
    if (!result.answered() || result.data.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap r = result.data.toMap();
    StudentProfile p;
    p.nickname = optionalField(r, "nickname");
    p.gender = optionalField(r, "gender");
    p.birthdate = optionalField(r, "birthdate");
    p.grade_name = optionalField(r, "grade_name");
    p.current_grade = optionalField(r, "current_grade");
    p.pri_mobile = optionalField(r, "pri_mobile");
    p.geo_hash = optionalField(r, "geo_hash");
    p.introduction = optionalField(r, "introduction");
    p.avatar = optionalField(r, "avatar");
    p.avatar_new = optionalField(r, "avatar_new");
    p.source_uri = optionalField(r, "source_uri");
    p.source_uri_new = optionalField(r, "source_uri_new");
    p.chatUsername = optionalField(r, "chatUsername");
    p.c_name = optionalField(r, "c_name");
    p.purpose_class = optionalField(r, "purpose_class");
    p.subjectname = optionalField(r, "subjectname");
    return p;
}

// Maps the three shown texts to codes and anything else to "". genderText maps the codes back but
// leaves unknown input as it is, so "X" gives "" here and "X" there.
QString genderCode(const QString &valueText)
{
    if (valueText == QStringLiteral("男"))
        return QStringLiteral("M");
    if (valueText == QStringLiteral("女"))
        return QStringLiteral("F");
    if (valueText == QStringLiteral("不限"))
        return QStringLiteral("U");
    return QString();
}

QString genderText(const QString &code)
{
    if (code == QLatin1String("U"))
        return QStringLiteral("不限");
    if (code == QLatin1String("M"))
        return QStringLiteral("男");
    if (code == QLatin1String("F"))
        return QStringLiteral("女");
    return code;
}

QVariantMap saveProfileBody(const StudentProfileEdit &edit)
{
    // An empty grade text skips the lookup, and a text the lookup rejects (nullopt) is also sent
    // as "".
    const QString grade = edit.gradeText.isEmpty()
                              ? QString()
                              : foundation::codes::returnGradeIndexWithGradeString(edit.gradeText)
                                    .value_or(QString());
    // The fields the form does not edit go out as empty strings. latitude and longitude go out as
    // doubles, and they are 0 unless the edit set them.
    const QVariantMap data{
        {QStringLiteral("area"), QString()},
        {QStringLiteral("birthdate"), edit.birthdate},
        {QStringLiteral("c_name"), QString()},
        {QStringLiteral("current_grade"), grade},
        {QStringLiteral("gender"), genderCode(edit.genderText)},
        {QStringLiteral("geo_hash"), edit.address},
        {QStringLiteral("grade_name"), QString()},
        {QStringLiteral("introduction"), edit.introduction},
        {QStringLiteral("latitude"), edit.latitude},
        {QStringLiteral("longitude"), edit.longitude},
        {QStringLiteral("nickname"), edit.nickname},
        {QStringLiteral("pri_mobile"), edit.phone},
        {QStringLiteral("purpose_class"), QString()},
        {QStringLiteral("source_uri"), QString()},
        {QStringLiteral("subjectname"), QString()},
        {QStringLiteral("user_id"), userId()},
    };
    return withTokenAndDevice(net::envelope(data, QStringLiteral("StudentProfileSVO")));
}

ApiCall saveProfile(const StudentProfileEdit &edit, ApiCallback done)
{
    return send(kProfileEditPath, saveProfileBody(edit), std::move(done), QStringLiteral("StudentModif"));
}

ApiCall uploadPicture(const QString &certType, const QByteArray &jpeg, ApiCallback done)
{
    // Forwards unchanged to the profile uploader, so the request format is defined there.
    return profile::api::uploadPicture(certType, jpeg, std::move(done));
}

// --- Evaluations -------------------------------------------------------------------------------

QVariantMap evaluationsBody(const QString &ofUserId, int page, int pageSize)
{
    // currentPage and pageSize go out as numbers, unlike contactsBody's page text, and "type" is
    // always "1".
    const QVariantMap data{{QStringLiteral("currentPage"), page},
                           {QStringLiteral("pageSize"), pageSize},
                           {QStringLiteral("snIds"), QString()},
                           {QStringLiteral("type"), QStringLiteral("1")},
                           {QStringLiteral("userId"), ofUserId}};
    return withTokenAndDevice(net::envelope(data, QStringLiteral("SnRatingParamSVO")));
}

ApiCall evaluations(const QString &ofUserId, int page, ApiCallback done)
{
    // The page size is fixed at 10 per request.
    return send(kEvaluationsPath, evaluationsBody(ofUserId, page, 10), std::move(done),
                QStringLiteral("motherevaluation"));
}

std::optional<QList<Evaluation>> readEvaluations(const ApiResult &result)
{
    if (!result.succeeded())
        return std::nullopt;
    QList<Evaluation> out;
    // No "data" or no list: no evaluations. Anything of another shape cannot be read: it is no
    // page at all (never an empty one).
    if (!result.data.isValid())
        return out;
    // "data" must be an object. Its "snRatingList" may be missing, a list or an empty string, and
    // both the missing and the empty-string cases convert through toList to no evaluations. A
    // non-empty string, a number or a non-map element gives no value.
    if (result.data.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant list = result.data.toMap().value(QStringLiteral("snRatingList"));
    if (list.isValid() && list.typeId() != QMetaType::QVariantList &&
        !(list.typeId() == QMetaType::QString && list.toString().isEmpty()))
        return std::nullopt;
    for (const QVariant &v : list.toList()) {
        if (v.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        out.append(Evaluation(v.toMap()));
    }
    return out;
}

QVariantMap deleteEvaluationBody(const QString &snId)
{
    // Only the token is added, with no "yid", and the payload holds just the one snIds value.
    QVariantMap body = net::envelope(QVariantMap{{QStringLiteral("snIds"), snId}},
                                     QStringLiteral("SnRatingParamSVO"));
    body.insert(QStringLiteral("token"), token());
    return body;
}

ApiCall deleteEvaluation(const QString &snId, ApiCallback done)
{
    return send(kEvaluationDeletePath, deleteEvaluationBody(snId), std::move(done), QStringLiteral("no"));
}

QVariantMap chatExtension(const QString &avatar, const QString &avatarNew, int role,
                          const QString &nickname, const QString &gender)
{
    // role goes out as an int and "type" is always 0; the other values are passed through as
    // given.
    return {{QStringLiteral("tag_avatar"), avatar},
            {QStringLiteral("tag_avatar_new"), avatarNew},
            {QStringLiteral("tag_role"), role},
            {QStringLiteral("tag_nickname"), nickname},
            {QStringLiteral("tag_gender"), gender},
            {QStringLiteral("type"), 0}};
}

}  // namespace studentsApi

}  // namespace students
