#pragma once

// The me tab's requests and what their replies say: the me tab's five records, the account,
// the feedback form, the configurable me page's function list and pushes, and the phone
// no-disturb periods. The only place that knows these requests' keys; the screens get plain
// records.

#include "foundation/net/Api.h"
#include "mine/NoDisturbPeriod.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace mine::api {

using foundation::net::ApiCall;
using foundation::net::ApiCallback;
using foundation::net::ApiResult;

// The common values of the envelopes: the stored device id ("" when none) and the signed-in
// teacher's token and id ("" when signed out).
QString yid();
QString token();
QString userId();

// --- The me tab -------------------------------------------------------------------------------

// The teacher record of the me tab. Values that the counters format are kept as they came
// (invalid when absent), since "absent", a null and the text "(null)" read differently.
struct TeacherRecord
{
    QString status;  // "01" certified, "00" not; other texts as they came
    QVariant count;
    QVariant avgScore;
    QVariant studentNum;
    QVariant snratingNum;
    QString gender;
    QString avatarNew;
};

struct AccountRecord
{
    QVariant amount;
    QVariant grossWages;
};

struct ShareTexts
{
    std::optional<QString> info;  // "share_info" followed by "share_url"; none without info
    std::optional<QString> title;
    std::optional<QString> url;
};

// What the QR code's share text says of the teacher, from the stored user record's
// "teacherDetail" (texts as stored, "" when missing).
struct StoredTeacher
{
    QString teachingYears;
    QString nickname;
};
StoredTeacher storedTeacher();

ApiCall authStatus(ApiCallback done);
ApiCall teacherInfo(ApiCallback done);
ApiCall accountInfo(ApiCallback done);
ApiCall shareText(ApiCallback done);
ApiCall articleCount(ApiCallback done);

// The consultancy certification state of the first element; none when the list is empty.
std::optional<QString> authResult(const ApiResult &reply);
std::optional<TeacherRecord> teacherRecord(const ApiResult &reply);
std::optional<AccountRecord> accountRecord(const ApiResult &reply);
std::optional<ShareTexts> shareTexts(const ApiResult &reply);
// The article count as the server sends it (its first element).
std::optional<QVariant> articleCountValue(const ApiResult &reply);

// --- Settings and feedback ----------------------------------------------------------------------

ApiCall feedback(const QString &content, ApiCallback done);
QVariantMap feedbackBody(const QString &content);

// --- The configurable me page ---------------------------------------------------------------

ApiCall configurableTeacherInfo(ApiCallback done);
ApiCall newItemCount(ApiCallback done);
ApiCall functionList(ApiCallback done);
ApiCall functionPushes(ApiCallback done);
// The function query of both requests; `area` is "" for the list and the teacher's area for
// the pushes.
QVariantMap functionQuery(const QString &area);

struct HeaderRecord
{
    QString gender;
    QString avatar;
    QString avatarNew;
    QString nickname;
};
std::optional<HeaderRecord> headerRecord(const ApiResult &reply);
// "my_count" > 0 of the first element; none when the list is empty.
std::optional<bool> hasNewItems(const ApiResult &reply);
// The function records: the list under "data" of the first element, as they came.
std::optional<QVariantList> functionRecords(const ApiResult &reply);
struct PushRecord
{
    QString pushId;
    QString subtitle;
};
std::optional<QList<PushRecord>> pushRecords(const ApiResult &reply);

// --- Phone no-disturb -----------------------------------------------------------------------

// One period record of the list reply: the weekday of one time window.
struct PeriodRecord
{
    QString id;  // decimal text
    int week = 0;
    QString start;
    QString finish;
    QString status;  // "1" on, "0" off
};

ApiCall noDisturbPeriods(ApiCallback done);
ApiCall trusteeshipState(ApiCallback done);
ApiCall setTrusteeship(bool on, ApiCallback done);
ApiCall setPeriodsSwitch(const QString &ids, bool on, ApiCallback done);
ApiCall deletePeriods(const QString &ids, ApiCallback done);

struct NewPeriod
{
    QString start;
    QString finish;
    QString status;
    QList<int> weekdays;  // 1 Monday … 7 Sunday, in the order sent
};
ApiCall savePeriod(const NewPeriod &period, ApiCallback done);
QVariantMap savePeriodBody(const NewPeriod &period);

enum class ListOutcome { Periods, EmptyText, Refused };
struct PeriodList
{
    ListOutcome outcome = ListOutcome::Refused;
    QList<PeriodRecord> records;
};
// "status" "ok" with records, "ok" with the text "[]", or anything else.
PeriodList periodList(const ApiResult &reply);
// The trusteeship state of a 2001 reply ("" read as "0"); none for another code.
std::optional<QString> trusteeship(const ApiResult &reply);

enum class SaveOutcome { Saved, NoWeekday, Other };
struct SavedPeriods
{
    SaveOutcome outcome = SaveOutcome::Other;
    // The saved period records of "echo"."data", as the period model reads them.
    QList<std::shared_ptr<NoDisturbPeriod>> periods;
};
SavedPeriods savedPeriods(const ApiResult &reply);

}  // namespace mine::api

namespace mine::api {
// Whether the server took a deletion ("status" "ok" or code 2001).
bool deletionAccepted(const ApiResult &reply);
}  // namespace mine::api
