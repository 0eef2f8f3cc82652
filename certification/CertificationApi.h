#pragma once

// The identity road's requests and replies: the only place that knows their JSON keys.

#include "foundation/model/TeacherBasicInfo.h"
#include "foundation/net/Api.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace certification {

class IdentityFormRecord;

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

}  // namespace api
}  // namespace certification
