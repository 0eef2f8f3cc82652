#pragma once

// What the shell's own requests send and what their replies say, and what the marketplace's
// messages and the shell's notifications carry: the order popups' pull, seen-report, contact
// check and refusal; the teaching-plan switch; the device registration; the analytics service's
// update information; the marketplace's commands over instant messaging; the banner and call
// payloads. With MainPromptsApi the only place in the shell that knows these keys: the screens,
// the delegate and the popup queue read the records below.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace shell::shellApi {

// --- The order popups --------------------------------------------------------------------------

inline constexpr const char *kOrderPullPath = "~/api/registrationOrder/getInfoByUserId";
inline constexpr const char *kSeenReportPath = "~/api/update/yuyue/iscontact";
inline constexpr const char *kContactPath = "~/api/update/yuyue/contact";
inline constexpr const char *kRefusalPath = "~/api/registrationOrders/courseCardRefuse";
inline constexpr const char *kPlanStatePath = "#/teachplan/init";

// The envelope of the shell's own requests: "data", "objId", the signed-in teacher's "token"
// and the device's "yid".
QVariantMap envelope(const QString &objId, const QVariant &data);
QVariantMap orderPullBody();
QVariantMap seenReportBody(const QStringList &orderIds);
QVariantMap contactBody(const QString &orderId);
QVariantMap refusalBody(const QString &orderId, const QString &reason);
QVariantMap planStateBody();

// How a request of the shell came back: "code" compared as an integer (a reply that is not JSON
// has none, so it is refused) and the server's "msg".
enum class Outcome { Succeeded, Refused };
struct Answer
{
    Outcome outcome = Outcome::Refused;
    int code = 0;
    QString msg;
};
Answer readAnswer(const QByteArray &body);

// An order the pull brought: its id, whether the teacher already missed it ("flag" 1), and its
// record as it came, which the order popups take whole.
struct PulledOrder
{
    QString id;
    bool missed = false;
    QVariantMap record;
};
// The orders of a successful pull; nothing when the pull was refused.
std::optional<QList<PulledOrder>> pulledOrders(const QByteArray &body);
// Fields of an order record the queue itself needs.
QString orderId(const QVariantMap &order);
// The student's number as a dialler takes it: spaces and dashes removed.
QString studentMobile(const QVariantMap &order);

// --- Start-up ----------------------------------------------------------------------------------

// The teaching-plan switch: shown ("on"), hidden, or unknown when the request was refused.
enum class PlanSwitch { On, Off, Unknown };
PlanSwitch planSwitch(const QByteArray &body);

// The device registration is accepted only with "status" "ok".
bool deviceRegistered(const QByteArray &body);

// The analytics service's answer: the update information and the online parameters; nothing
// when the answer is no JSON object or an empty one.
struct AnalyticsAnswer
{
    QVariantMap update;
    QVariantMap online;
};
std::optional<AnalyticsAnswer> analyticsAnswer(const QByteArray &body);

// The update information: the version offered, its download path, its notes, and whether it is
// an update at all ("update" present).
struct UpdateOffer
{
    QString version;
    QString path;
    QString log;
    bool isUpdate = false;
};
UpdateOffer updateOffer(const QVariantMap &info);
// The online parameter that makes an update compulsory: a number other than 0, "true" or "yes"
// as text, else the value as a flag.
bool compulsoryFlag(const QVariantMap &params, const QString &name);

// --- The marketplace's messages ----------------------------------------------------------------

// "type" of a message's extension as an integer, whether text or number; 0 when absent.
int eventType(const std::optional<QVariantMap> &ext);
// A notice of type 1 asks for a fresh sign-in when its "code" is the text "0".
bool asksSignInAgain(const QVariantMap &ext);
// The course-hour notice of type 3.
struct HoursNotice
{
    QString ids;
    QString orderId;
    QString teacherId;
    QString teacherName;
    QString hours;
};
HoursNotice hoursNotice(const QVariantMap &ext);
// The text a notice's body carries as JSON ("msg"); empty when the body is no JSON object.
QString bodyMessage(const QString &bodyText);
// The text of a command's extension ("msg"): the single order notice of type 12.
QString commandMessage(const QVariantMap &ext);

// --- Notifications of the shell ----------------------------------------------------------------

// A banner or carousel picture's page, handed from the tap to the screen that opens it.
struct AdLink
{
    QString url;
    QString title;
    QString remark;
};
QVariantMap adLinkPayload(const AdLink &link);
AdLink adLink(const QVariant &payload);

// A call asked of the main screen: the chatter and the kind (0 voice, 1 video); nothing when the
// payload is no dictionary or its kind is neither.
struct CallRequest
{
    QString chatter;
    int type = 0;
};
std::optional<CallRequest> callRequest(const QVariant &payload);

}  // namespace shell::shellApi
