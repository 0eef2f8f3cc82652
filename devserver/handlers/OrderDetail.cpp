// Orders of lesson hours as the order-detail screens read them, further hours of a card, and a
// student's complaint about the lessons of an order. An order of another teacher's course cards
// or order messages is "订单不存在" to all three.
//
// State (in the server's shared state):
//   "orderDetail/details"    order id → the "data" object of its detail; an order not there
//                            gets a demo detail ({"bodyStr", "way" "1,7"})
//   "orderDetail/continued"  list of the further-hours orders received ({"order_id",
//                            "total_hours"})
//   "orderDetail/complaints" list of the complaints received ("data" of each)
//   "orderDetail/forced"     request name → {"code", "msg"}: forces that request's answer
//                            ("detail", "continue", "complaint")
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Courses.h"

#include <QJsonObject>
#include <QVariantList>

namespace devserver {

namespace {

// Looks up the forced answer stored for request `name` under "orderDetail/forced". An absent name
// gives nullopt, so the route goes on with its own checks. A present one becomes an envelope with
// no data and the stored code and msg; a missing "code" reads as 0. For example, {"detail":
// {"code": 5001, "msg": "x"}} makes every detail request answer 5001 "x".
std::optional<Reply> forcedOrderDetailAnswer(const QVariantMap &state, const char *name)
{
    const QVariant f = state.value(QStringLiteral("orderDetail/forced")).toMap().value(QLatin1String(name));
    if (!f.isValid())
        return std::nullopt;
    const QVariantMap r = f.toMap();
    return Reply::envelope(QJsonValue(QJsonValue::Undefined), r.value(QStringLiteral("code")).toInt(),
                           r.value(QStringLiteral("msg")).toString());
}

// Copies the list under `key`, appends and stores it back. An unset key starts as an empty list,
// so the first call leaves a one-entry list. It takes the state map, so it runs only inside
// withState.
void append(QVariantMap &state, const char *key, const QVariant &entry)
{
    QVariantList list = state.value(QLatin1String(key)).toList();
    list.append(entry);
    state[QLatin1String(key)] = list;
}

}  // namespace

// In each of the three routes a forced answer comes first. It wins even over an empty or foreign
// order id.
void installOrderDetailHandlers(DevServer &server)
{
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/second/payorder/detail")),
                 [&server](const Request &request) {
                     // payOrderId must arrive as JSON text. A numeric id reads as an empty string
                     // here and so answers "订单不存在".
                     const QString id = request.data().toObject().value(QStringLiteral("payOrderId")).toString();
                     // The ownership check runs before withState, on the server rather than the
                     // state map.
                     const bool another = isAnotherTeachersOrder(server, teacherOfRequest(server, request), id);
                     std::optional<Reply> reply;
                     QVariantMap detail;
                     // The forced answer and the stored detail are read under one withState. The
                     // reply is built after it returns.
                     server.withState([&](QVariantMap &state) {
                         reply = forcedOrderDetailAnswer(state, "detail");
                         detail = state.value(QStringLiteral("orderDetail/details")).toMap().value(id).toMap();
                     });
                     if (reply)
                         return *reply;
                     if (id.isEmpty() || another)
                         return Reply::failure(5001, QStringLiteral("订单不存在"));
                     // An order of this teacher with no stored detail gets the demo detail,
                     // echoing the id asked for. So any id that passes the checks above has a
                     // detail.
                     if (detail.isEmpty())
                         detail = {{"bodyStr", QStringLiteral("每次上门2小时，按课时扣费")},
                                   {"way", "1,7"},
                                   {"payOrderId", id}};
                     return Reply::envelope(QJsonObject::fromVariantMap(detail));
                 });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/xuke/saveorder")),
                 [&server](const Request &request) {
                     const QJsonObject data = request.data().toObject();
                     const QString id = data.value(QStringLiteral("order_id")).toString();
                     bool ok = false;
                     // total_hours must arrive as text. A JSON number converts to an empty string,
                     // fails toInt and is refused like a count below 2: "3" is accepted, while "1"
                     // and the number 3 are refused.
                     const int hours = data.value(QStringLiteral("total_hours")).toString().toInt(&ok);
                     const bool another = isAnotherTeachersOrder(server, teacherOfRequest(server, request), id);
                     std::optional<Reply> reply;
                     // The checks and the append share one withState. Every path inside sets
                     // `reply`, so the dereference below always has a value.
                     server.withState([&](QVariantMap &state) {
                         if ((reply = forcedOrderDetailAnswer(state, "continue")))
                             return;
                         if (id.isEmpty() || another) {
                             reply = Reply::failure(5001, QStringLiteral("订单不存在"));
                             return;
                         }
                         if (!ok || hours < 2) {
                             reply = Reply::failure(5001, QStringLiteral("课时数不能小于2小时"));
                             return;
                         }
                         // The hours are stored as an int, not as the text received.
                         append(state, "orderDetail/continued",
                                QVariantMap{{"order_id", id}, {"total_hours", hours}});
                         reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001,
                                                 QStringLiteral("续课订单已生成"));
                     });
                     return *reply;
                 });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/save/complain")),
                 [&server](const Request &request) {
                     // The whole request data is kept, and every field given is stored with the
                     // complaint, not only the five checked.
                     const QVariantMap data = request.data().toObject().toVariantMap();
                     const bool another = isAnotherTeachersOrder(server, teacherOfRequest(server, request),
                                                                 data.value(QStringLiteral("order_id")).toString());
                     std::optional<Reply> reply;
                     server.withState([&](QVariantMap &state) {
                         if ((reply = forcedOrderDetailAnswer(state, "complaint")))
                             return;
                         // Each of the five fields must be non-blank after trimming. A JSON number
                         // converts to its digits through QVariant and passes. Missing fields are
                         // reported before ownership, unlike the other two routes.
                         for (const char *key : {"hours", "contents", "order_id", "teacher_user_id",
                                                 "student_user_id"}) {
                             if (data.value(QLatin1String(key)).toString().trimmed().isEmpty()) {
                                 reply = Reply::failure(5001, QStringLiteral("参数不完整"));
                                 return;
                             }
                         }
                         if (another) {
                             reply = Reply::failure(5001, QStringLiteral("订单不存在"));
                             return;
                         }
                         append(state, "orderDetail/complaints", data);
                         reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001,
                                                 QStringLiteral("提交成功"));
                     });
                     return *reply;
                 });
}

}  // namespace devserver
