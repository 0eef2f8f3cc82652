// The teacher's pending orders and the answers to them: the order pull, the report of the
// orders the client has seen, the contact check and the refusal.
//
// State (in the server's shared state):
//   "orders/pending"        list of pending-order records the pull returns; when unset, the
//                           "data" of a loaded fixture of the pull (the demo data), else none.
//                           A teacher registered on the stand-in has its own list, started
//                           empty (teacherKey(), Account.h). A missed order ("flag" 1) is news
//                           once: the pull leaves it out once the client reported it seen
//   "orders/seen"           order ids reported seen, in the order received
//   "orders/contactReplies" order id → {"code", "msg"}: the contact check's answer for that
//                           order (default 2001; 5001 "该订单已失效" for an order that is neither
//                           pending nor a new reservation among the courses tab's messages)
//   "orders/refuseReply"    {"code", "msg"}: forces the refusal's answer
//   "orders/refused"        list of {"orderid", "cancel_reason", "of"} refused: "of" is "order"
//                           for a pending order, "message" for a new booking among the courses
//                           tab's order messages, "both" for an order in both lists; only a
//                           refusal of a pending order leaves the messages as they are (a record
//                           without "of", kept by an earlier stand-in, closes both)
//   "orders/nextId"         the least id the next order made through the admin route gets; it
//                           takes one above every order id the stand-in holds (highestOrderId(),
//                           Courses.h), so that an id names one order
//
// The admin route "/admin/orders" (POST, with the stand-in's admin token) makes a new pending
// order for the demo, from the fields given (defaults for the others), and tells the teacher's
// client with the marketplace's new-order command (type 7, from the system account), so the
// order's popup comes up at once:
//   curl -H "Authorization: Bearer $TOKEN" -d '{"student_nick_name": "小李"}' $BASE/admin/orders
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Courses.h"
#include "devserver/im/ImRelay.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace devserver {

namespace {

constexpr const char *kPendingKey = "orders/pending";
constexpr const char *kSeenKey = "orders/seen";
constexpr const char *kContactRepliesKey = "orders/contactReplies";
constexpr const char *kRefuseReplyKey = "orders/refuseReply";
constexpr const char *kRefusedKey = "orders/refused";
constexpr const char *kOrderNextIdKey = "orders/nextId";

QString orderPullPath() { return DevServer::path('~', QStringLiteral("/api/registrationOrder/getInfoByUserId")); }

QString idOf(const QVariant &order)
{
    const QVariant id = order.toMap().value(QStringLiteral("orderid"));
    return id.typeId() == QMetaType::QString ? id.toString()
                                             : QString::number(id.toLongLong());
}

// The key of a teacher's pending list (the request's teacher when `userId` is empty).
QString pendingKey(DevServer &server, const QString &userId)
{
    return teacherKey(server, QLatin1String(kPendingKey), userId);
}

// The pending list under `key`, the shared one first taken from the demo fixture when the state
// has none yet.
QVariantList pending(DevServer &server, QVariantMap &state, const QString &key)
{
    if (!state.contains(key)) {
        QVariantList demo;
        const auto fixture = key == QLatin1String(kPendingKey)
                                 ? server.fixtureReply(QStringLiteral("POST"), orderPullPath())
                                 : std::nullopt;
        if (fixture) {
            const QJsonObject body = QJsonDocument::fromJson(fixture->body).object();
            demo = body.value(QStringLiteral("data")).toArray().toVariantList();
        }
        state[key] = demo;
    }
    return state.value(key).toList();
}

// A new reservation among the courses tab's order messages ("status_code" "1") of the teacher
// whose list is `messagesKey`, not refused.
bool isOpenMessage(DevServer &server, const QVariantMap &state, const QString &messagesKey,
                   const QString &orderId)
{
    QVariantList messages;
    if (state.contains(messagesKey)) {
        messages = state.value(messagesKey).toList();
    } else if (messagesKey != QLatin1String("courses/messages")) {
        // A new teacher's list: nothing until the teacher has messages.
    } else if (const auto fixture = server.fixtureReply(
                   QStringLiteral("POST"),
                   DevServer::path('~', QStringLiteral("/api/propose/list/version4")))) {
        messages = QJsonDocument::fromJson(fixture->body)
                       .object()
                       .value(QStringLiteral("data"))
                       .toArray()
                       .toVariantList();
    }
    if (refusedMessageOrders(state).contains(orderId))
        return false;
    for (const QVariant &v : std::as_const(messages)) {
        const QVariantMap m = v.toMap();
        const QVariant id = m.value(QStringLiteral("order_id"));
        const QString text = id.typeId() == QMetaType::QString ? id.toString()
                                                                : QString::number(id.toLongLong());
        if (text == orderId && m.value(QStringLiteral("status_code")).toString() == QLatin1String("1"))
            return true;
    }
    return false;
}

// An order the teacher missed ("flag" 1): the pull tells of it, it waits for no answer.
bool isMissed(const QVariant &order)
{
    return order.toMap().value(QStringLiteral("flag")).toInt() == 1;
}

bool isPending(const QVariantList &orders, const QString &orderId)
{
    for (const QVariant &o : orders) {
        if (idOf(o) == orderId)
            return true;
    }
    return false;
}

Reply forcedOrderAnswer(const QVariant &reply)
{
    const QVariantMap r = reply.toMap();
    return Reply::envelope(QString(), r.value(QStringLiteral("code")).toInt(),
                           r.value(QStringLiteral("msg")).toString());
}

// A new pending order from the admin route's fields, with a fresh id; told to the teacher.
Reply addOrder(DevServer &server, const Request &request)
{
    const QJsonObject given = request.jsonObject();
    QJsonObject order{
        {"flag", 0},
        {"student_nick_name", QStringLiteral("小李")},
        {"fdsubject", QStringLiteral("初一语文")},
        {"address", QStringLiteral("北京市西城区金融街 9 号")},
        {"student_mobile", "13900000009"},
        {"sxtime", QDateTime::currentDateTime().addDays(1).toString("yyyy-MM-dd HH:mm")},
        {"student_id", "20009"},
        {"student_avatar", ""},
        {"student_avatar_new", ""},
        {"student_gender", "M"},
    };
    for (auto it = given.begin(); it != given.end(); ++it) {
        if (it.key() != QLatin1String("account"))
            order.insert(it.key(), it.value());
    }
    const QString account = given.value("account").toString(QString::fromLatin1(kDemoAccount));
    const QString key = pendingKey(
        server, QString::number(teacherRecord(server, account).value("user_id").toInteger()));
    server.withState([&](QVariantMap &state) {
        QVariantList orders = pending(server, state, key);
        const qint64 next = std::max({state.value(QLatin1String(kOrderNextIdKey)).toLongLong(),
                                      highestOrderId(server) + 1, qint64(9100)});
        state[QLatin1String(kOrderNextIdKey)] = next + 1;
        order.insert("orderid", QString::number(next));
        orders.append(order.toVariantMap());
        state[key] = orders;
    });
    const QString chatter = chatUsernameOf(server, account);
    QString told;
    if (!chatter.isEmpty() &&
        !imRelay(server)
             .postMessage({{"to", chatter}, {"action", ""}, {"ext", QJsonObject{{"type", 7}}}})
             .isEmpty())
        told = chatter;
    qCInfo(lcStandIn).noquote() << QStringLiteral("new pending order %1 for %2")
                                       .arg(order.value("orderid").toString(), account);
    return Reply::json(QJsonObject{{"order", order}, {"told", told}});
}

}  // namespace

void installOrdersHandlers(DevServer &server)
{
    server.route(QStringLiteral("POST"), QStringLiteral("/admin/orders"),
                 [&server](const Request &request) { return addOrder(server, request); });

    server.route(QStringLiteral("POST"), orderPullPath(), [&server](const Request &request) {
        const QJsonObject data = request.data().toObject();
        if (data.value(QStringLiteral("userId")).toString().isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        // The token's teacher's orders, whoever the request names.
        const QString key = pendingKey(server, teacherOfRequest(server, request));
        QVariantList orders;
        server.withState([&](QVariantMap &state) {
            const QVariantList seen = state.value(QLatin1String(kSeenKey)).toList();
            for (const QVariant &o : pending(server, state, key)) {
                if (!isMissed(o) || !seen.contains(idOf(o)))
                    orders.append(o);
            }
        });
        return Reply::envelope(QJsonArray::fromVariantList(orders));
    });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/update/yuyue/iscontact")),
                 [&server](const Request &request) {
                     const QString ids =
                         request.data().toObject().value(QStringLiteral("orderid")).toString();
                     if (ids.isEmpty())
                         return Reply::failure(5001, QStringLiteral("参数错误"));
                     const QString key = pendingKey(server, teacherOfRequest(server, request));
                     server.withState([&](QVariantMap &state) {
                         // Only the token's teacher's own orders are theirs to have seen.
                         const QVariantList own = pending(server, state, key);
                         QVariantList seen = state.value(QLatin1String(kSeenKey)).toList();
                         for (const QString &id : ids.split(QLatin1Char(',')))
                             if (isPending(own, id))
                                 seen.append(id);
                         state[QLatin1String(kSeenKey)] = seen;
                     });
                     return Reply::envelope(QString());
                 });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/update/yuyue/contact")),
                 [&server](const Request &request) {
                     const QString orderId = request.data().toString();
                     const QString teacher = teacherOfRequest(server, request);
                     const QString key = pendingKey(server, teacher);
                     const QString messages = teacherKey(server, QStringLiteral("courses/messages"), teacher);
                     QVariant forcedReply;
                     bool open = false;
                     server.withState([&](QVariantMap &state) {
                         forcedReply = state.value(QLatin1String(kContactRepliesKey)).toMap().value(orderId);
                         open = isPending(pending(server, state, key), orderId) ||
                                isOpenMessage(server, state, messages, orderId);
                     });
                     if (forcedReply.isValid())
                         return forcedOrderAnswer(forcedReply);
                     if (!open)
                         return Reply::failure(5001, QStringLiteral("该订单已失效"));
                     return Reply::envelope(QString());
                 });

    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("/api/registrationOrders/courseCardRefuse")),
                 [&server](const Request &request) {
                     const QJsonObject data = request.data().toObject();
                     const QString orderId = data.value(QStringLiteral("orderid")).toString();
                     const QString reason = data.value(QStringLiteral("cancel_reason")).toString();
                     const QString teacher = teacherOfRequest(server, request);
                     const QString key = pendingKey(server, teacher);
                     const QString messages = teacherKey(server, QStringLiteral("courses/messages"), teacher);
                     std::optional<Reply> reply;
                     server.withState([&](QVariantMap &state) {
                         if (state.contains(QLatin1String(kRefuseReplyKey))) {
                             reply = forcedOrderAnswer(state.value(QLatin1String(kRefuseReplyKey)));
                             return;
                         }
                         QVariantList orders = pending(server, state, key);
                         if (reason.trimmed().isEmpty()) {
                             reply = Reply::failure(5001, QStringLiteral("请填写拒绝理由"));
                             return;
                         }
                         // What is refused: the pending order of that id, its new booking
                         // among the order messages, or both (one order in both lists).
                         const bool order = isPending(orders, orderId);
                         const bool message = isOpenMessage(server, state, messages, orderId);
                         if (!order && !message) {
                             reply = Reply::failure(5001, QStringLiteral("该订单已失效"));
                             return;
                         }
                         orders.erase(std::remove_if(orders.begin(), orders.end(),
                                                     [&](const QVariant &o) { return idOf(o) == orderId; }),
                                      orders.end());
                         state[key] = orders;
                         QVariantList refused = state.value(QLatin1String(kRefusedKey)).toList();
                         refused.append(QVariantMap{
                             {QStringLiteral("orderid"), orderId},
                             {QStringLiteral("cancel_reason"), reason},
                             {QStringLiteral("of"), !message ? QStringLiteral("order")
                                                    : order  ? QStringLiteral("both")
                                                             : QStringLiteral("message")}});
                         state[QLatin1String(kRefusedKey)] = refused;
                         reply = Reply::envelope(QString());
                     });
                     return *reply;
                 });
}

}  // namespace devserver
