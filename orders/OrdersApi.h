#pragma once

// The course orders' requests and replies: the only place that knows their JSON keys. Each
// request function posts one named request and returns the call the screen keeps; each reader
// turns a reply into plain records, with no value when the reply cannot be read.

#include "orders/CourseCard.h"
#include "orders/CourseHour.h"
#include "orders/OrderMessage.h"
#include "orders/RegistrationOrder.h"
#include "orders/RewardTier.h"
#include "orders/StudentOrderNotice.h"

#include "foundation/net/Api.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

namespace orders {

// The teaching-plan state of one order: "sended", "not_send" or "viewed", and the plan's id.
struct PlanState
{
    QString status;
    QString planId;
};
using PlanStates = QHash<QString, PlanState>;  // order id → state

// The hour list of one course card. The server repeats the card's own values on every record;
// the last record's are the ones that count.
struct CardHours
{
    QList<CourseHour> hours;  // in reply order
    QString address;          // "address" of the last record
    QString doorTime;         // "door_time" of the last record
    QString studentMobile;    // "student_mobile" of the last record
    int continueHours = 0;    // "txxkhours": hours proposed when reminding to continue
    QString continueText;     // "txxkcontents": the words of the remind-to-continue bar
    int continueTip = 0;      // "istip": 1 the remind-to-continue bar, 2 its small button
};

// What the chat with a student needs of the student's profile.
struct StudentProfile
{
    QString nickname;  // "" when the profile has none
    QString gender;
};

// A reminder to the student of a course card. The three forms send different keys.
struct Reminder
{
    enum class Form {
        Selection,  // chosen hours: their ids and count
        Count,      // a number of pending hours
        Continue,   // continue with further hours
    };
    Form form = Form::Count;
    QVariant studentId;  // as the hour record carries it
    QVariant teacherId;
    QString hours;       // decimal text
    QString ids;         // Selection: the hours' ids joined with ","
    QString orderId;
};

// What the save of an accepted order sends: the order's own codes and what the teacher set.
struct CourseCardSave
{
    RegistrationOrder order;
    QString areaId;      // the signed-in teacher's "area_id"
    QString doorTime;    // the first visit time as the field shows it
    QString totalHours;  // the hours field's text as typed
    QString reward;      // the reward per hour that goes with the hours, "" when none
};

// What the detail of an order of lesson hours adds to the order itself.
struct CardOrderDetail
{
    QVariantMap data;  // the reply's "data" object, kept whole
    QString bodyStr;   // the description shown under the hours; "" when the reply has none
    QString way;       // the pay ways as comma-separated codes; "" when the reply has none
};

// A student's complaint about the lessons of an order.
struct LessonComplaint
{
    QString hours;          // the hours concerned, sent as they are
    QString contents;       // the reason
    QString orderId;
    QString teacherUserId;
};

// What a notice popup is opened with: its picture, its words and the orders it stands for.
struct NoticeFields
{
    QString picture;    // "" when none is named
    QString text;       // "text", else a server notice's "msg"
    QVariantList arra;  // the orders a missed-orders prompt stands for, kept as they came
};

namespace ordersApi {

namespace net = foundation::net;

inline constexpr int kCardPageSize = 10;

// "~/api/user/coursecard/student/lists": one page (from 1) of the teacher's course cards.
[[nodiscard]] net::ApiCall courseCards(int page, net::ApiCallback done);
std::optional<QList<CourseCard>> readCourseCards(const net::ApiResult &result);

// "~/api/propose/list/version4": the teacher's order messages, not paged. The reader gives each
// message its subject's name in place of the code.
[[nodiscard]] net::ApiCall orderMessages(net::ApiCallback done);
std::optional<QList<OrderMessage>> readOrderMessages(const net::ApiResult &result);

// "#/teachplan/order/detail": the plan states of these orders. No value unless the reply holds
// at least one state and its first element is not the text "null".
[[nodiscard]] net::ApiCall planStates(const QStringList &orderIds, net::ApiCallback done);
std::optional<PlanStates> readPlanStates(const net::ApiResult &result);

// "~/api/user/coursecarditem/list" answers hour records; one of them as a record.
std::optional<QList<CourseHour>> readCourseHours(const net::ApiResult &result);

// "~/api/user/coursecarditem/list": the hours of the card of `orderId`.
[[nodiscard]] net::ApiCall cardHours(const QString &orderId, net::ApiCallback done);
// No value unless the reply succeeded.
std::optional<CardHours> readCardHours(const net::ApiResult &result);

// "~/api/student/profile/seconde/get/": the profile of the student `studentId`.
[[nodiscard]] net::ApiCall studentProfile(const QString &studentId, net::ApiCallback done);
// No value unless the reply succeeded with a profile record.
std::optional<StudentProfile> readStudentProfile(const net::ApiResult &result);

// "~/api/user/coursecard/msg/student": one reminder, named "remindContinuedLesson" for the
// continue form and "remindMakeSureCourseCard" for the others.
[[nodiscard]] net::ApiCall remind(const Reminder &reminder, net::ApiCallback done);
// The reminder's "data" object.
QVariantMap reminderData(const Reminder &reminder);
// A reminder counts as taken only when "code" came as the number 2001: the same digits as text
// are a refusal.
bool reminderAccepted(const net::ApiResult &result);

// "~api/registrationOrders/getInfoByOrderId": the order to accept. No value when the reply has
// no order record.
[[nodiscard]] net::ApiCall orderInfo(const QString &orderId, net::ApiCallback done);
std::optional<RegistrationOrder> readOrderInfo(const net::ApiResult &result);

// "~/api/tsale/getSale": the reward tiers for the signed-in teacher's area, level and grade.
[[nodiscard]] net::ApiCall rewardTiers(net::ApiCallback done);
std::optional<QList<RewardTier>> readRewardTiers(const net::ApiResult &result);

// "~/api/registrationOrders/saveCourseCardInfo": the order becomes a course card.
[[nodiscard]] net::ApiCall saveCourseCard(const CourseCardSave &save, net::ApiCallback done);

// "~/api/registrationOrders/courseCardRefuse": the order is refused with `reason`.
[[nodiscard]] net::ApiCall refuseOrder(const QString &orderId, const QString &reason,
                                       net::ApiCallback done);

// "~/api/update/yuyue/contact": whether the order is still open before the teacher calls.
[[nodiscard]] net::ApiCall contactCheck(const QString &orderId, net::ApiCallback done);
// "~/api/update/yuyue/success": the teacher reports the first visit done.
[[nodiscard]] net::ApiCall visitSuccess(const QString &orderId, net::ApiCallback done);
// "~/api/update/table/content": the teacher reports the first visit failed, with the reason.
[[nodiscard]] net::ApiCall visitFailure(const QString &orderId, const QString &reason,
                                        net::ApiCallback done);

// How the server answered the contact check or the visit-success report.
enum class OrderAnswer {
    Accepted,      // 2001
    NoLongerOpen,  // 5001: the server says why in "msg"
    Other,         // any other code
    NotAnswered,   // no exchange, or no JSON reply
};
OrderAnswer readOrderAnswer(const net::ApiResult &result);
// What a refused visit-failure report tells the teacher: the server's words, else a fixed text.
QString visitFailureMessage(const net::ApiResult &result);

// "~/api/second/payorder/detail": the detail of an order of lesson hours. A reply without a
// "data" object reads as a detail with nothing in it.
[[nodiscard]] net::ApiCall cardOrderDetail(const QString &orderId, net::ApiCallback done);
CardOrderDetail readCardOrderDetail(const net::ApiResult &result);
// "~/api/xuke/saveorder": further hours of the same card.
[[nodiscard]] net::ApiCall continueOrder(const QString &orderId, qint64 hours, net::ApiCallback done);
// "~/api/save/complain": the complaint, with the signed-in user as the student.
[[nodiscard]] net::ApiCall saveComplaint(const LessonComplaint &complaint, net::ApiCallback done);

// The pay-way names of comma-separated codes, joined with nothing between them; codes the
// table does not know add nothing. With no codes: "待支付" for an order of status "0", else "".
QString payWayText(const QString &way, const QString &status);
// A time as the order detail shows it: the text before its first ".".
QString exchangeTime(const QString &time);
// An amount of yuan as the server writes it ("120", "120.5", 99.99) in whole cents; a third
// decimal rounds half away from zero. No value for text that is no amount.
std::optional<qint64> amountCents(const QString &amount);
// Whole yuan of an amount in cents, rounded half away from zero.
qint64 wholeYuan(qint64 cents);

// Answers as the marketplace sends them, written from the records the readers give back (each
// reader reads its writer's answer into the same records): canned answers for previews of the
// screens, and fixtures.
net::ApiResult courseCardsReply(const QList<CourseCard> &cards);
// `subject` holds the subject's name, as the reader gives it; the answer carries its code.
net::ApiResult orderMessagesReply(const QList<OrderMessage> &messages);
// No states: the server's list holding the text "null".
net::ApiResult planStatesReply(const PlanStates &states);
// The card's own values go on every hour record, as the server repeats them.
net::ApiResult cardHoursReply(const CardHours &card);
net::ApiResult studentProfileReply(const StudentProfile &profile);
net::ApiResult orderInfoReply(const RegistrationOrder &order);
net::ApiResult rewardTiersReply(const QList<RewardTier> &tiers);
net::ApiResult cardOrderDetailReply(const QString &bodyStr, const QString &way);
// A success with no data ("msg" as given), the way requests that change something answer.
net::ApiResult plainSuccessReply(const QString &msg = QString());

// Readers of single records, for tests and the readers above.
CourseCard courseCardFrom(const QVariantMap &record);
OrderMessage orderMessageFrom(const QVariantMap &record);
RegistrationOrder registrationOrderFrom(const QVariantMap &record);
RewardTier rewardTierFrom(const QVariantMap &record);
// The order the student's popups are opened with.
StudentOrderNotice studentOrderNoticeFrom(const QVariantMap &order);
// The arguments a notice popup is opened with by name.
NoticeFields noticeFieldsFrom(const QVariantMap &fields);

// The profile of the other party the chat's messages carry ("tag_avatar", "tag_avatar_new",
// "tag_nickname", "tag_gender", "tag_role", "type" 0); a missing value is an empty text, never
// a null one.
QVariantMap chatProfile(const QString &avatar, const QString &avatarNew, const QString &nickname,
                        const QString &gender, int role);

}  // namespace ordersApi

}  // namespace orders
