#pragma once

// What the students screens say to the marketplace and how they read the answers: the one place
// that knows this subsystem's request paths, payloads and reply keys. Screens send through these
// functions, keep the returned handle as a member (destroyed = cancelled) and get plain records.
//
// Nothing here asks for the reply cache: the students list carries phone numbers (and the
// server may add passwords), so it never lands on disk.

#include "foundation/model/Evaluation.h"
#include "foundation/net/Api.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace students {

// One contact of the contacts page: a fixed account or a student who wrote to the teacher.
struct Contact
{
    QString userId;
    QString chatUserName;  // the instant-messaging account the chat opens with
    QString nickname;
    QString avatar;        // picture path, relative to the image server unless "http…"
    QString gender;        // "M", "F" or ""

    static Contact systemMessages();   // "57", "系统消息"
    static Contact customerService();  // "xiaoshi", "知屿客服"
};

// One student of the teacher, every value as text ("" for a null or missing one).
struct Student
{
    QString Id, user_id, stu_alias, contact_tel, device_id, geo_hash, current_grade, user_account,
        pri_mobile, status, pwd, nickname, gender, birthdate, role, avatar, avatar_new, chatusername;
};

// A student's profile as the server keeps it. A key the reply lacks has no value (the detail
// screen shows "未填写" for some); a null arrives as "".
struct StudentProfile
{
    std::optional<QString> nickname, gender, birthdate, grade_name, current_grade, pri_mobile,
        geo_hash, introduction, avatar, avatar_new, source_uri, source_uri_new, chatUsername,
        c_name, purpose_class, subjectname;

    static QString value(const std::optional<QString> &field) { return field.value_or(QString()); }
};

// What the student centre saves: the values its rows show.
struct StudentProfileEdit
{
    QString nickname;
    QString genderText;    // "男", "女", "不限" or anything else (sent as "")
    QString birthdate;
    QString gradeText;     // "不限", "小学一年级" … "高中三年级", or anything else (sent as "")
    QString phone;
    QString address;
    QString introduction;
    double latitude = 0;
    double longitude = 0;
};

// One teacher the user follows (the followed-teachers list), every value as text.
struct FollowedTeacher
{
    QString user_id, subject, grade, level, gender, avatar, avatar_new, otherAvatar_new, role,
        nickname, tech_range_id, famous_tag, comments, hot, badge, latitude, longitude;
    bool subjectIsNull = false;  // the reply had null for "subject"

    static FollowedTeacher fromRecord(const QVariantMap &record);
};

using Evaluation = foundation::model::Evaluation;

namespace studentsApi {

using foundation::net::ApiCall;
using foundation::net::ApiCallback;
using foundation::net::ApiResult;

inline constexpr const char *kContactsPath = "~/api/info/contact/list";
inline constexpr const char *kUnfollowPath = "~/api/user/unfollowTeacher/";
inline constexpr const char *kStudentsPath = "~/api/user/student/list/";
inline constexpr const char *kProfilePath = "~/api/student/profile/seconde/get/";
inline constexpr const char *kProfileEditPath = "~/api/student/profile/seconde/edit/";
inline constexpr const char *kEvaluationsPath = "~/api/second/user/snrating/list/";
inline constexpr const char *kEvaluationDeletePath = "~/api/second/user/snrating/del/";

// The signed-in user's id and token, and the device id ("" when none).
QString userId();
QString token();
QString deviceId();

// --- Contacts --------------------------------------------------------------------------------
QVariantMap contactsBody(int page);
[[nodiscard]] ApiCall contacts(int page, ApiCallback done);
// The contacts of a successful page, without the entries that have no "user_id"; no value when
// the page was refused or unreadable.
std::optional<QList<Contact>> readContacts(const ApiResult &result);

// --- Followed teachers ---------------------------------------------------------------------
QVariantMap unfollowBody(const QString &teacherUserId);
[[nodiscard]] ApiCall unfollow(const QString &teacherUserId, ApiCallback done);
// Only a reply with "code" 2001 is an unfollow that happened.
bool unfollowSucceeded(const ApiResult &result);

// --- My students ---------------------------------------------------------------------------
QVariantMap studentsBody();
[[nodiscard]] ApiCall myStudents(ApiCallback done);
// The students of a reply with "code" 2001 (none when it has no "data" list); no value for a
// refusal, whose "msg" the screen shows.
std::optional<QList<Student>> readStudents(const ApiResult &result);
Student studentFrom(const QVariantMap &record);

// --- Profiles ------------------------------------------------------------------------------
// The profile of one student, for the detail screen.
QVariantMap studentProfileBody(const QString &studentUserId);
[[nodiscard]] ApiCall studentProfile(const QString &studentUserId, ApiCallback done);
// The signed-in student's own profile, for the student centre.
QVariantMap ownProfileBody();
[[nodiscard]] ApiCall ownProfile(ApiCallback done);
// The profile of a reply whose "data" is an object (whatever its "code"); no value otherwise.
std::optional<StudentProfile> readProfile(const ApiResult &result);

// "男" "M", "女" "F", "不限" "U", anything else "".
QString genderCode(const QString &text);
// "U" "不限", "M" "男", "F" "女"; anything else stays.
QString genderText(const QString &code);
QVariantMap saveProfileBody(const StudentProfileEdit &edit);
[[nodiscard]] ApiCall saveProfile(const StudentProfileEdit &edit, ApiCallback done);

// The student centre's pictures: "backgroundImg" or "avatar", through the profile uploader.
[[nodiscard]] ApiCall uploadPicture(const QString &certType, const QByteArray &jpeg,
                                    ApiCallback done);

// --- Evaluations ---------------------------------------------------------------------------
QVariantMap evaluationsBody(const QString &ofUserId, int page, int pageSize);
[[nodiscard]] ApiCall evaluations(const QString &ofUserId, int page, ApiCallback done);
// The evaluations of a reply with "code" 2001 ("data"."snRatingList"; missing counts as none);
// no value for any other answer.
std::optional<QList<Evaluation>> readEvaluations(const ApiResult &result);
QVariantMap deleteEvaluationBody(const QString &snId);
[[nodiscard]] ApiCall deleteEvaluation(const QString &snId, ApiCallback done);

// --- The chat with a student or contact ----------------------------------------------------
// The profile the chat's messages carry: "tag_avatar", "tag_avatar_new", "tag_role",
// "tag_nickname", "tag_gender", "type" 0.
QVariantMap chatExtension(const QString &avatar, const QString &avatarNew, int role,
                          const QString &nickname, const QString &gender);

}  // namespace studentsApi

}  // namespace students
