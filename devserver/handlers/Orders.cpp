// The teacher's pending orders and the answers to them: the order pull, the report of the
// orders the client has seen, the contact check and the refusal.
//
// State (in the server's shared state):
//   "orders/pending"        list of pending-order records the pull returns; when unset, the
//                           "data" of a loaded fixture of the pull (the demo data), else none
//   "orders/seen"           order ids reported seen, in the order received
//   "orders/contactReplies" order id → {"code", "msg"}: the contact check's answer for that
//                           order (default 2001; 5001 "该订单已失效" for an order no longer pending)
//   "orders/refuseReply"    {"code", "msg"}: forces the refusal's answer
//   "orders/refused"        list of {"orderid", "cancel_reason"} refused
#include "devserver/DevServer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace devserver {

namespace {

constexpr const char *kPendingKey = "orders/pending";
constexpr const char *kSeenKey = "orders/seen";
constexpr const char *kContactRepliesKey = "orders/contactReplies";
constexpr const char *kRefuseReplyKey = "orders/refuseReply";
constexpr const char *kRefusedKey = "orders/refused";

QString pullPath() { return DevServer::path('~', QStringLiteral("/api/registrationOrder/getInfoByUserId")); }

QString idOf(const QVariant &order)
{
    const QVariant id = order.toMap().value(QStringLiteral("orderid"));
    return id.typeId() == QMetaType::QString ? id.toString()
                                             : QString::number(id.toLongLong());
}

// The pending list, first taken from the demo fixture when the state has none yet.
QVariantList pending(DevServer &server, QVariantMap &state)
{
    if (!state.contains(QLatin1String(kPendingKey))) {
        QVariantList demo;
        if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), pullPath())) {
            const QJsonObject body = QJsonDocument::fromJson(fixture->body).object();
            demo = body.value(QStringLiteral("data")).toArray().toVariantList();
        }
        state[QLatin1String(kPendingKey)] = demo;
    }
    return state.value(QLatin1String(kPendingKey)).toList();
}

bool isPending(const QVariantList &orders, const QString &orderId)
{
    for (const QVariant &o : orders) {
        if (idOf(o) == orderId)
            return true;
    }
    return false;
}

Reply forced(const QVariant &reply)
{
    const QVariantMap r = reply.toMap();
    return Reply::envelope(QString(), r.value(QStringLiteral("code")).toInt(),
                           r.value(QStringLiteral("msg")).toString());
}

}  // namespace

void installOrdersHandlers(DevServer &server)
{
    server.route(QStringLiteral("POST"), pullPath(), [&server](const Request &request) {
        const QJsonObject data = request.data().toObject();
        if (data.value(QStringLiteral("userId")).toString().isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        QVariantList orders;
        server.withState([&](QVariantMap &state) { orders = pending(server, state); });
        return Reply::envelope(QJsonArray::fromVariantList(orders));
    });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/update/yuyue/iscontact")),
                 [&server](const Request &request) {
                     const QString ids =
                         request.data().toObject().value(QStringLiteral("orderid")).toString();
                     if (ids.isEmpty())
                         return Reply::failure(5001, QStringLiteral("参数错误"));
                     server.withState([&](QVariantMap &state) {
                         QVariantList seen = state.value(QLatin1String(kSeenKey)).toList();
                         for (const QString &id : ids.split(QLatin1Char(',')))
                             seen.append(id);
                         state[QLatin1String(kSeenKey)] = seen;
                     });
                     return Reply::envelope(QString());
                 });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/update/yuyue/contact")),
                 [&server](const Request &request) {
                     const QString orderId = request.data().toString();
                     QVariant forcedReply;
                     bool open = false;
                     server.withState([&](QVariantMap &state) {
                         forcedReply = state.value(QLatin1String(kContactRepliesKey)).toMap().value(orderId);
                         open = isPending(pending(server, state), orderId);
                     });
                     if (forcedReply.isValid())
                         return forced(forcedReply);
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
                     std::optional<Reply> reply;
                     server.withState([&](QVariantMap &state) {
                         if (state.contains(QLatin1String(kRefuseReplyKey))) {
                             reply = forced(state.value(QLatin1String(kRefuseReplyKey)));
                             return;
                         }
                         QVariantList orders = pending(server, state);
                         if (reason.trimmed().isEmpty()) {
                             reply = Reply::failure(5001, QStringLiteral("请填写拒绝理由"));
                             return;
                         }
                         if (!isPending(orders, orderId)) {
                             reply = Reply::failure(5001, QStringLiteral("该订单已失效"));
                             return;
                         }
                         orders.erase(std::remove_if(orders.begin(), orders.end(),
                                                     [&](const QVariant &o) { return idOf(o) == orderId; }),
                                      orders.end());
                         state[QLatin1String(kPendingKey)] = orders;
                         QVariantList refused = state.value(QLatin1String(kRefusedKey)).toList();
                         refused.append(QVariantMap{{QStringLiteral("orderid"), orderId},
                                                    {QStringLiteral("cancel_reason"), reason}});
                         state[QLatin1String(kRefusedKey)] = refused;
                         reply = Reply::envelope(QString());
                     });
                     return *reply;
                 });
}

}  // namespace devserver
