#pragma once

// The profile's requests and replies: the only place that knows their JSON keys. Screens call
// these, keep the returned ApiCall as a member, and read the answers through the readers here.

#include "foundation/model/TeacherBasicInfo.h"
#include "foundation/net/Api.h"
#include "profile/Achievement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace profile::api {

using foundation::net::ApiCall;
using foundation::net::ApiCallback;
using foundation::net::ApiResult;
using TeacherRecord = foundation::model::TeacherBasicInfo;
using TeacherRecordPtr = std::shared_ptr<TeacherRecord>;

// How a reply's "code" is judged. The screens differ: some read it as text ("2001" or the
// number 2001 both pass), some compare it with the number (the text "2001" is a refusal).
bool codeTextIs2001(const ApiResult &result);
bool codeNumberIs2001(const ApiResult &result);

// The signed-in teacher's values the requests carry.
QString userId();
QString token();
QString deviceId();  // "currentDeviceIdNumber", "" when there is none

// ---- reference lists the profile editors choose from

// The names of the teaching-feature tags, in the cached list's order; none before it arrives.
QStringList teachingTagNames();
// The names of the well-known-teacher labels, in the cached list's order.
QStringList famousLabelNames();
// The name the grade-type list gives the subject group `code`; "" when it has none.
QString gradeGroupName(const QString &code);
// The name of the city whose code is `areaId` in the area list; no value when none is.
std::optional<QString> cityName(int areaId);

// ---- the teacher record ("details")

// `withMsg`: the envelope also carries "msg" "服务器正常返回", as some screens send it.
QVariantMap teacherDetailBody(bool withMsg);
[[nodiscard]] ApiCall teacherDetail(ApiCallback done, bool withMsg = false);
// The record of an answer whose "code" reads as "2001" and that has "data" (an object, or a list
// whose first element is one); nullptr otherwise.
TeacherRecordPtr readTeacherRecord(const ApiResult &result);

// ---- basic information

struct BasicInfoEdit
{
    QString cName;
    QString displayAddr;
    QString famousTag;
    QString gender;  // the code: "U", "M", "F" (other texts as they are)
    QString grade;
    double latitude = 0;
    double longitude = 0;
    QString nickname;
    QString priMobile;
    QString techRangeId;
    QString subject;
    bool canTeachGraduatingClass = false;
};
QVariantMap basicInfoEditBody(const BasicInfoEdit &edit);
[[nodiscard]] ApiCall saveBasicInfo(const BasicInfoEdit &edit, ApiCallback done);

// ---- introduction, teaching features, guarantees

// `certification`: the last step of certification saves without "msg" and "code".
QVariantMap introductionBody(const QString &text, bool certification);
[[nodiscard]] ApiCall saveIntroduction(const QString &text, bool certification, ApiCallback done);
QVariantMap teachingFeaturesBody(const QString &joined);
[[nodiscard]] ApiCall saveTeachingFeatures(const QString &joined, ApiCallback done);
// The record a successful save answers with (the whole reply as a record).
TeacherRecordPtr readTeachingFeaturesReply(const ApiResult &result);
QVariantMap guaranteesBody(const QString &joined);
[[nodiscard]] ApiCall saveGuarantees(const QString &joined, ApiCallback done);

// ---- achievements

QVariantMap achievementsBody();
[[nodiscard]] ApiCall achievements(ApiCallback done);
// The achievements of an answer whose "code" reads as "2001"; no value otherwise.
std::optional<QList<Achievement>> readAchievements(const ApiResult &result);
// The answer the achievements request gets for these records (their id, title and picture),
// as the server sends it: canned answers for previews of the screens.
ApiResult achievementsReply(const QList<Achievement> &achievements);
[[nodiscard]] ApiCall deleteAchievement(const QVariant &id, ApiCallback done);
// The picture as a JPEG (quality 0.03) with its title; "mobile" is the teacher's account and
// "token" the session's.
QList<foundation::net::UploadPart> achievementUploadParts(const QString &title,
                                                          const QByteArray &jpeg);
[[nodiscard]] ApiCall uploadAchievement(const QString &title, const QByteArray &jpeg,
                                        ApiCallback done);

// ---- avatar

QList<foundation::net::UploadPart> avatarUploadParts(const QByteArray &jpeg);
[[nodiscard]] ApiCall uploadAvatar(const QByteArray &jpeg, ApiCallback done);
// The same upload for any kind of picture the upload server files by "certType" ("avatar",
// "backgroundImg", …).
QList<foundation::net::UploadPart> pictureUploadParts(const QString &certType, const QByteArray &jpeg);
[[nodiscard]] ApiCall uploadPicture(const QString &certType, const QByteArray &jpeg,
                                    ApiCallback done);

// ---- teaching addresses

struct TeachingAddress
{
    QVariant id;
    QString text;  // "address_desc"
    bool selected = false;
};
[[nodiscard]] ApiCall teachingAddresses(ApiCallback done);
std::optional<QList<TeachingAddress>> readTeachingAddresses(const ApiResult &result);
[[nodiscard]] ApiCall deleteTeachingAddress(const QVariant &id, ApiCallback done);

// ---- pictures of the slideshow

// One entry of a captioned picture list: the picture's address as the image server gives it
// ("image_new") and its caption ("title").
struct Slide
{
    QString picture;
    QString title;
};
QList<Slide> readSlides(const QVariantList &entries);

// ---- the introduction's notification ("profile", {"profile": the text}), posted when the
// editor saved it for the consultancy form

void postIntroduction(const QString &text);
QString readIntroduction(const QVariantMap &userInfo);

// ---- the record's values as the screens show them

// Whether the reply carried the key (a null counts: it became "").
inline bool isSet(const QVariant &field) { return field.isValid(); }
QString text(const QVariant &field);
// Certified: "status" is the text "01" or the number 1.
bool isCertified(const TeacherRecord &record);
// "U" / "M" / "F" and the texts shown for them.
QString genderText(const QString &code);
QString genderCode(const QString &text);

}  // namespace profile::api
