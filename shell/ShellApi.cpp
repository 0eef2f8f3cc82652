/*
 * Builds the bodies of the shell's own requests and reads their replies, the marketplace's message
 * extensions and the shell's notification payloads into plain records. Every request body goes
 * through envelope(), which wraps the call's data with the session token and the stored device id.
 * The reply readers parse the body as a JSON object and compare its "code" with the success value
 * before they read "data". The ad and call readers work on QVariant payloads that are handed
 * between screens.
 */
#include "shell/ShellApi.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shell::shellApi {

using foundation::model::SessionManager;

namespace {

// The reply code that marks success: readAnswer, pulledOrders and planSwitch compare the integer
// "code" with it.
constexpr int kSuccess = 2001;
const QString kOrderObject = QStringLiteral("CourseCardRegisTrationOrderForTeacherVO");

// A body that is not JSON, or is JSON but not an object, gives an empty object, so the readers
// that use this see missing keys instead of failing.
QJsonObject objectOf(const QByteArray &body) { return QJsonDocument::fromJson(body).object(); }

int codeOf(const QJsonObject &reply)
{
    // Going through QVariant lets a code sent as a number and one sent as numeric text both give
    // an int; an absent code gives 0, which never matches kSuccess.
    return reply.value(QStringLiteral("code")).toVariant().toInt();
}

}  // namespace

QVariantMap envelope(const QString &objId, const QVariant &data)
{
    const QString yid =
        platform::UserDefaults::standard().stringForKey(foundation::defaultsKeys::kDeviceId);
    // The map always carries all four keys, whatever the session info and the defaults hold.
    return {{QStringLiteral("data"), data},
            {QStringLiteral("objId"), objId},
            {QStringLiteral("token"),
             SessionManager::shared().userInfoValueForKey(QStringLiteral("token"))},
            {QStringLiteral("yid"), yid.isNull() ? QString() : yid}};
}

QVariantMap orderPullBody()
{
    // Role is sent as the text "2", and the user id comes from the session info, not from an
    // argument.
    return envelope(kOrderObject,
                    QVariantMap{{QStringLiteral("userId"), SessionManager::shared().userInfoValueForKey(
                                                              QStringLiteral("user_id"))},
                                {QStringLiteral("role"), QStringLiteral("2")}});
}

QVariantMap seenReportBody(const QStringList &orderIds)
{
    // Several ids go into one comma-joined string: {"7","9"} gives "7,9", and an empty list gives
    // an empty string.
    return envelope(kOrderObject,
                    QVariantMap{{QStringLiteral("orderid"), orderIds.join(QLatin1Char(','))},
                                {QStringLiteral("role"), QStringLiteral("2")}});
}

QVariantMap contactBody(const QString &orderId)
{
    // Here data is the bare order id, and objId names the type "String" instead of the order
    // object.
    return envelope(QStringLiteral("String"), orderId);
}

QVariantMap refusalBody(const QString &orderId, const QString &reason)
{
    return envelope(kOrderObject, QVariantMap{{QStringLiteral("orderid"), orderId},
                                              {QStringLiteral("cancel_reason"), reason}});
}

QVariantMap planStateBody() { return envelope(QStringLiteral("String"), QString()); }

Answer readAnswer(const QByteArray &body)
{
    const QJsonObject reply = objectOf(body);
    Answer answer;
    answer.code = codeOf(reply);
    answer.msg = platform::valueText(reply.value(QStringLiteral("msg")));
    // Any code other than 2001 counts as refused, including the 0 of a non-JSON reply; msg is kept
    // either way.
    answer.outcome = answer.code == kSuccess ? Outcome::Succeeded : Outcome::Refused;
    return answer;
}

std::optional<QList<PulledOrder>> pulledOrders(const QByteArray &body)
{
    const QJsonObject reply = objectOf(body);
    // A refused pull gives nullopt, which a caller can tell apart from a successful pull with no
    // orders.
    if (codeOf(reply) != kSuccess)
        return std::nullopt;
    QList<PulledOrder> orders;
    // A missing "data", or one that is not an array, gives no orders; an element that is not an
    // object becomes an empty record with an empty id.
    for (const QVariant &o : reply.value(QStringLiteral("data")).toArray().toVariantList()) {
        PulledOrder order;
        order.record = o.toMap();
        order.id = orderId(order.record);
        // "flag" is compared as an integer, so both 1 and "1" mark the order as missed.
        order.missed = order.record.value(QStringLiteral("flag")).toInt() == 1;
        orders.append(order);
    }
    return orders;
}

QString orderId(const QVariantMap &order)
{
    return platform::valueText(order.value(QStringLiteral("orderid")));
}

QString studentMobile(const QVariantMap &order)
{
    QString mobile = platform::valueText(order.value(QStringLiteral("student_mobile")));
    // For example, "138 0013-8000" becomes "13800138000"; other characters such as "+" or brackets
    // are kept.
    mobile.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    return mobile;
}

PlanSwitch planSwitch(const QByteArray &body)
{
    const QJsonObject reply = objectOf(body);
    if (codeOf(reply) != kSuccess)
        return PlanSwitch::Unknown;
    // Once the reply succeeds, only the data "on" shows the plan; any other data, including none,
    // hides it.
    return reply.value(QStringLiteral("data")).toString() == QLatin1String("on") ? PlanSwitch::On
                                                                                 : PlanSwitch::Off;
}

bool deviceRegistered(const QByteArray &body)
{
    // No code check is made here, and a non-JSON body reads as not registered.
    return objectOf(body).value(QStringLiteral("status")).toString() == QLatin1String("ok");
}

std::optional<AnalyticsAnswer> analyticsAnswer(const QByteArray &body)
{
    const QJsonObject answer = objectOf(body);
    // An empty object covers both a non-JSON body and "{}". A present object whose update or
    // online part is missing or not an object still succeeds, with empty maps there.
    if (answer.isEmpty())
        return std::nullopt;
    return AnalyticsAnswer{answer.value(QStringLiteral("update")).toObject().toVariantMap(),
                           answer.value(QStringLiteral("online")).toObject().toVariantMap()};
}

UpdateOffer updateOffer(const QVariantMap &info)
{
    // isUpdate follows only whether the key is present, not its value, so "update": false still
    // counts as an update.
    return {info.value(QStringLiteral("version")).toString(),
            info.value(QStringLiteral("path")).toString(),
            info.value(QStringLiteral("update_log")).toString(),
            info.contains(QStringLiteral("update"))};
}

bool compulsoryFlag(const QVariantMap &params, const QString &name)
{
    const QVariant flag = params.value(name);
    // Non-text values use QVariant's own bool conversion. Text is trimmed first: " 1 " and "YES"
    // are true, while "0", "no" and "1.5" are false, because toInt fails on "1.5".
    if (flag.typeId() != QMetaType::QString)
        return flag.toBool();
    const QString text = flag.toString().trimmed();
    return text.toInt() != 0 || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

int eventType(const std::optional<QVariantMap> &ext)
{
    if (!ext)
        return 0;
    const QVariant type = ext->value(QStringLiteral("type"));
    // Text is trimmed before parsing, so " 3 " gives 3; non-numeric text gives 0.
    if (type.typeId() == QMetaType::QString)
        return type.toString().trimmed().toInt();
    return type.toInt();
}

bool asksSignInAgain(const QVariantMap &ext)
{
    const QVariant code = ext.value(QStringLiteral("code"));
    // Only the text "0" asks for a new sign-in; a numeric 0 does not.
    return code.typeId() == QMetaType::QString && code.toString() == QLatin1String("0");
}

namespace {

QString extText(const QVariantMap &ext, const QString &key)
{
    const QVariant v = ext.value(key);
    // Absent and null values both give a null string; any other value goes through QVariant's
    // string conversion.
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

}  // namespace

HoursNotice hoursNotice(const QVariantMap &ext)
{
    return {extText(ext, QStringLiteral("ids")), extText(ext, QStringLiteral("order_id")),
            extText(ext, QStringLiteral("teacher_id")),
            extText(ext, QStringLiteral("teacher_name")), extText(ext, QStringLiteral("hours"))};
}

QString bodyMessage(const QString &bodyText)
{
    // The body is parsed as UTF-8, and a "msg" sent as a number still comes back as text through
    // QVariant.
    const QJsonDocument doc = QJsonDocument::fromJson(bodyText.toUtf8());
    return doc.isObject() ? doc.object().value(QStringLiteral("msg")).toVariant().toString()
                          : QString();
}

QString commandMessage(const QVariantMap &ext) { return extText(ext, QStringLiteral("msg")); }

QVariantMap adLinkPayload(const AdLink &link)
{
    QVariantMap payload{{QStringLiteral("adTitle"), link.title},
                        {QStringLiteral("adUrl"), link.url}};
    // The carousel's pictures have no remark; the banner's do.
    if (!link.remark.isNull())
        payload.insert(QStringLiteral("adRemark"), link.remark);
    return payload;
}

AdLink adLink(const QVariant &payload)
{
    // A payload that is not a map reads as empty fields. An absent adRemark gives a null remark,
    // which is the case adLinkPayload leaves out.
    const QVariantMap ad = payload.toMap();
    return {ad.value(QStringLiteral("adUrl")).toString(),
            ad.value(QStringLiteral("adTitle")).toString(),
            ad.value(QStringLiteral("adRemark")).toString()};
}

std::optional<CallRequest> callRequest(const QVariant &payload)
{
    // Only a payload whose type is QVariantMap is read; any other type gives nullopt.
    if (payload.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap call = payload.toMap();
    bool ok = false;
    const int type = call.value(QStringLiteral("type")).toInt(&ok);
    // "type" must convert to an integer that is 0 or 1: "1" is accepted, while "2" or "video"
    // gives nullopt. An empty chatter is not rejected.
    if (!ok || (type != 0 && type != 1))
        return std::nullopt;
    return CallRequest{call.value(QStringLiteral("chatter")).toString(), type};
}

}  // namespace shell::shellApi
