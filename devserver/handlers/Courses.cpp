// The courses tab and the acceptance of an order: the teacher's course cards (paged), the order
// messages, the teaching-plan states, the order to accept with its hour options, the reward
// tiers, and the save that turns an order into a course card.
//
// State (in the server's shared state):
//   "courses/cards"      list of course-card records, newest first; when unset, the "data" of a
//                        loaded fixture of the card list (the demo data), else none
//   "courses/messages"   list of order-message records; seeded the same way. Messages of an
//                        order that was refused ("orders/refused") or saved are not listed.
//   "courses/plans"      order id → {"planStatus", "planId"}; seeded from a fixture of the
//                        plan-state request. An ask for orders without a plan answers ["null"].
//   "courses/tiers"      list of reward tiers; when unset, three demo tiers
//   "courses/orders"     order id → order record to accept (with "list" → "list" options);
//                        an order not there is made from a pending order or an order message
//   "courses/saved"      list of the saves received ("data" of each)
//   "courses/visits"     list of the first-visit reports received: {"order_id", "success"
//                        (true or false), "reason", "user_id"}. A visit done turns the booked
//                        visit's message into one whose parent still pays ("issuccess" "1");
//                        a failed visit takes the message off the list.
//   "courses/forced"     request name → {"code", "msg"}: forces that request's answer
//                        ("cards", "messages", "plans", "order", "tiers", "save",
//                        "visitSuccess", "visitFailure")
#include "devserver/DevServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace devserver {

namespace {

constexpr const char *kCardsKey = "courses/cards";
constexpr const char *kMessagesKey = "courses/messages";
constexpr const char *kPlansKey = "courses/plans";
constexpr const char *kTiersKey = "courses/tiers";
constexpr const char *kOrdersKey = "courses/orders";
constexpr const char *kSavedKey = "courses/saved";
constexpr const char *kForcedKey = "courses/forced";
constexpr const char *kVisitsKey = "courses/visits";

QString cardsPath() { return DevServer::path('~', QStringLiteral("/api/user/coursecard/student/lists")); }
QString messagesPath() { return DevServer::path('~', QStringLiteral("/api/propose/list/version4")); }
QString plansPath() { return DevServer::path('#', QStringLiteral("/teachplan/order/detail")); }
QString pullPath() { return DevServer::path('~', QStringLiteral("/api/registrationOrder/getInfoByUserId")); }

QString text(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
        v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    return v.toString();
}

QVariantList fixtureData(DevServer &server, const QString &path)
{
    if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), path))
        return QJsonDocument::fromJson(fixture->body).object().value(QStringLiteral("data"))
            .toArray().toVariantList();
    return {};
}

// A list in the state, first taken from the demo fixture of `path` when the state has none.
QVariantList seeded(DevServer &server, QVariantMap &state, const char *key, const QString &path)
{
    if (!state.contains(QLatin1String(key)))
        state[QLatin1String(key)] = fixtureData(server, path);
    return state.value(QLatin1String(key)).toList();
}

QVariantMap plans(DevServer &server, QVariantMap &state)
{
    if (!state.contains(QLatin1String(kPlansKey))) {
        QVariantMap byOrder;
        for (const QVariant &v : fixtureData(server, plansPath())) {
            const QVariantMap p = v.toMap();
            if (p.contains(QStringLiteral("orderId")))
                byOrder.insert(text(p.value(QStringLiteral("orderId"))), p);
        }
        state[QLatin1String(kPlansKey)] = byOrder;
    }
    return state.value(QLatin1String(kPlansKey)).toMap();
}

QVariantList tiers(const QVariantMap &state)
{
    if (state.contains(QLatin1String(kTiersKey)))
        return state.value(QLatin1String(kTiersKey)).toList();
    return {
        QVariantMap{{"unit_reward", 20}, {"ifbig", 0}, {"min_hours", 2}, {"max_hours", 9},
                    {"min_hour", 2}},
        QVariantMap{{"unit_reward", "22.5"}, {"ifbig", 0}, {"min_hours", 10}, {"max_hours", 19}},
        QVariantMap{{"unit_reward", 25}, {"ifbig", 1}, {"min_hours", 20}},
    };
}

std::optional<Reply> forced(const QVariantMap &state, const char *name)
{
    const QVariant f = state.value(QLatin1String(kForcedKey)).toMap().value(QLatin1String(name));
    if (!f.isValid())
        return std::nullopt;
    const QVariantMap r = f.toMap();
    return Reply::envelope(QJsonValue(QJsonValue::Undefined), r.value(QStringLiteral("code")).toInt(),
                           r.value(QStringLiteral("msg")).toString());
}

// The index of the booked visit of `id` still waiting for its first visit, or -1.
qsizetype awaitingVisit(const QVariantList &messages, const QString &id)
{
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const QVariantMap m = messages.at(i).toMap();
        if (text(m.value(QStringLiteral("order_id"))) == id &&
            m.value(QStringLiteral("status_code")).toString() == QLatin1String("3") &&
            m.value(QStringLiteral("issuccess")).toString() == QLatin1String("0"))
            return i;
    }
    return -1;
}

void recordVisit(QVariantMap &state, const QVariantMap &visit)
{
    QVariantList visits = state.value(QLatin1String(kVisitsKey)).toList();
    visits.append(visit);
    state[QLatin1String(kVisitsKey)] = visits;
}

QSet<QString> closedOrders(const QVariantMap &state)
{
    QSet<QString> closed;
    for (const QVariant &v : state.value(QStringLiteral("orders/refused")).toList())
        closed.insert(text(v.toMap().value(QStringLiteral("orderid"))));
    for (const QVariant &v : state.value(QLatin1String(kSavedKey)).toList())
        closed.insert(text(v.toMap().value(QStringLiteral("orderid"))));
    return closed;
}

QVariantList pendingOrders(DevServer &server, QVariantMap &state)
{
    if (state.contains(QStringLiteral("orders/pending")))
        return state.value(QStringLiteral("orders/pending")).toList();
    return fixtureData(server, pullPath());
}

QVariantList defaultOptions()
{
    return {
        QVariantMap{{"total_hours", "10"}, {"reward_money", 0}, {"tag", QStringLiteral("推荐")},
                    {"isselect", 1}},
        QVariantMap{{"total_hours", "20"}, {"reward_money", "25"}, {"tag", QStringLiteral("常用")},
                    {"isselect", 0}},
        QVariantMap{{"total_hours", "30"}, {"reward_money", "27.5"}, {"tag", QStringLiteral("超值")},
                    {"isselect", 0}},
        QVariantMap{{"total_hours", "40"}, {"reward_money", "30"}, {"isselect", 0}},
    };
}

QVariantMap orderRecord(const QString &id, const QString &name, const QString &address,
                        const QString &mobile, const QString &studentId, const QVariantMap &from)
{
    QVariantMap o{{"orderid", id},
                  {"student_nick_name", name},
                  {"address", address},
                  {"student_mobile", mobile},
                  {"student_id", studentId},
                  {"student_avatar", from.value(QStringLiteral("student_avatar"), from.value(QStringLiteral("avatar")))},
                  {"student_avatar_new", from.value(QStringLiteral("student_avatar_new"), from.value(QStringLiteral("avatar_new")))},
                  {"student_gender", from.value(QStringLiteral("student_gender"), QStringLiteral("U"))},
                  {"grade_code", from.value(QStringLiteral("grade_code"), QStringLiteral("8"))},
                  {"subject_code", from.value(QStringLiteral("subject_code"), QStringLiteral("SX"))},
                  {"subject_name", from.value(QStringLiteral("subject_name"), QStringLiteral("数学"))},
                  {"fdsubject", from.value(QStringLiteral("fdsubject"), QStringLiteral("初二数学"))},
                  {"userId", studentId},
                  {"rank", QStringLiteral("1")},
                  {"list", QVariantMap{{"list", defaultOptions()}}}};
    return o;
}

// The order to accept: an explicit one, else made from a pending order or an order message.
std::optional<QVariantMap> findOrder(DevServer &server, QVariantMap &state, const QString &id)
{
    const QVariantMap explicitOrders = state.value(QLatin1String(kOrdersKey)).toMap();
    if (explicitOrders.contains(id))
        return explicitOrders.value(id).toMap();
    for (const QVariant &v : pendingOrders(server, state)) {
        const QVariantMap p = v.toMap();
        if (text(p.value(QStringLiteral("orderid"))) == id)
            return orderRecord(id, p.value(QStringLiteral("student_nick_name")).toString(),
                               p.value(QStringLiteral("address")).toString(),
                               p.value(QStringLiteral("student_mobile")).toString(),
                               text(p.value(QStringLiteral("student_id"))), p);
    }
    for (const QVariant &v : seeded(server, state, kMessagesKey, messagesPath())) {
        const QVariantMap m = v.toMap();
        if (text(m.value(QStringLiteral("order_id"))) == id)
            return orderRecord(id, m.value(QStringLiteral("nickname")).toString(),
                               m.value(QStringLiteral("address")).toString(),
                               m.value(QStringLiteral("phone")).toString(),
                               text(m.value(QStringLiteral("student_id"))), m);
    }
    return std::nullopt;
}

QString teacherIdFor(const QVariantMap &state, const QString &token)
{
    const QString account = state.value(QStringLiteral("account/tokens")).toMap().value(token).toString();
    const QVariantMap record = state.value(QStringLiteral("account/teachers")).toMap().value(account)
                                   .toMap().value(QStringLiteral("record")).toMap();
    return text(record.value(QStringLiteral("user_id")));
}

}  // namespace

void installCoursesHandlers(DevServer &server)
{
    server.route(QStringLiteral("POST"), cardsPath(), [&server](const Request &request) {
        const QJsonObject data = request.data().toObject();
        if (data.value(QStringLiteral("userId")).toString().isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        const int page = qMax(1, data.value(QStringLiteral("page")).toString().toInt());
        const int size = qMax(1, data.value(QStringLiteral("pageSize")).toString().toInt());
        std::optional<Reply> reply;
        QVariantList cards;
        server.withState([&](QVariantMap &state) {
            reply = forced(state, "cards");
            cards = seeded(server, state, kCardsKey, cardsPath());
        });
        if (reply)
            return *reply;
        return Reply::envelope(QJsonArray::fromVariantList(cards.mid((page - 1) * size, size)));
    });

    server.route(QStringLiteral("POST"), messagesPath(), [&server](const Request &request) {
        if (request.data().toString().isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        std::optional<Reply> reply;
        QVariantList shown;
        server.withState([&](QVariantMap &state) {
            reply = forced(state, "messages");
            const QSet<QString> closed = closedOrders(state);
            for (const QVariant &v : seeded(server, state, kMessagesKey, messagesPath())) {
                if (!closed.contains(text(v.toMap().value(QStringLiteral("order_id")))))
                    shown.append(v);
            }
        });
        if (reply)
            return *reply;
        return Reply::envelope(QJsonArray::fromVariantList(shown));
    });

    server.route(QStringLiteral("POST"), plansPath(), [&server](const Request &request) {
        std::optional<Reply> reply;
        QJsonArray states;
        server.withState([&](QVariantMap &state) {
            reply = forced(state, "plans");
            const QVariantMap byOrder = plans(server, state);
            for (const QJsonValue &id : request.data().toArray()) {
                const QVariantMap p = byOrder.value(id.toString()).toMap();
                if (p.isEmpty())
                    continue;
                states.append(QJsonObject{{"orderId", id.toString()},
                                          {"planStatus", p.value(QStringLiteral("planStatus")).toString()},
                                          {"planId", text(p.value(QStringLiteral("planId")))}});
            }
        });
        if (reply)
            return *reply;
        // The plan server says "no plans" with a list whose one element is the text "null".
        if (states.isEmpty())
            states.append(QStringLiteral("null"));
        return Reply::envelope(states);
    });

    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("api/registrationOrders/getInfoByOrderId")),
                 [&server](const Request &request) {
                     const QString id = request.data().toString();
                     std::optional<Reply> reply;
                     std::optional<QVariantMap> order;
                     server.withState([&](QVariantMap &state) {
                         reply = forced(state, "order");
                         if (!closedOrders(state).contains(id))
                             order = findOrder(server, state, id);
                     });
                     if (reply)
                         return *reply;
                     if (!order)
                         return Reply::failure(5001, QStringLiteral("订单不存在"));
                     return Reply::envelope(QJsonArray{QJsonObject::fromVariantMap(*order)});
                 });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/tsale/getSale")),
                 [&server](const Request &request) {
                     if (request.data().toObject().value(QStringLiteral("area_id")).toString().isEmpty())
                         return Reply::failure(5001, QStringLiteral("地区不能为空"));
                     std::optional<Reply> reply;
                     QVariantList list;
                     server.withState([&](QVariantMap &state) {
                         reply = forced(state, "tiers");
                         list = tiers(state);
                     });
                     if (reply)
                         return *reply;
                     return Reply::envelope(QJsonArray::fromVariantList(list));
                 });

    server.route(
        QStringLiteral("POST"),
        DevServer::path('~', QStringLiteral("/api/registrationOrders/saveCourseCardInfo")),
        [&server](const Request &request) {
            const QVariantMap data = request.data().toObject().toVariantMap();
            const QString id = text(data.value(QStringLiteral("orderid")));
            const int hours = data.value(QStringLiteral("total_hours")).toString().toInt();
            const QString token = request.jsonObject().value(QStringLiteral("token")).toString();
            std::optional<Reply> reply;
            server.withState([&](QVariantMap &state) {
                if ((reply = forced(state, "save")))
                    return;
                if (hours < 1) {
                    reply = Reply::failure(5001, QStringLiteral("课时数不正确"));
                    return;
                }
                if (data.value(QStringLiteral("door_time")).toString().isEmpty()) {
                    reply = Reply::failure(5001, QStringLiteral("请选择上门时间"));
                    return;
                }
                if (closedOrders(state).contains(id)) {
                    reply = Reply::failure(5001, QStringLiteral("该订单已处理"));
                    return;
                }
                const std::optional<QVariantMap> order = findOrder(server, state, id);
                if (!order) {
                    reply = Reply::failure(5001, QStringLiteral("订单不存在"));
                    return;
                }
                QVariantList cards = seeded(server, state, kCardsKey, cardsPath());
                cards.prepend(QVariantMap{
                    {"order_id", id},
                    {"nickname", order->value(QStringLiteral("student_nick_name"))},
                    {"total_hours", hours},
                    {"sy_hours", QString::number(hours)},
                    {"student_id", order->value(QStringLiteral("student_id"))},
                    {"teacher_id", teacherIdFor(state, token)},
                    {"avatar", order->value(QStringLiteral("student_avatar"))},
                    {"avatar_new", order->value(QStringLiteral("student_avatar_new"))},
                    {"subject", order->value(QStringLiteral("subject_code"))},
                    {"grade", order->value(QStringLiteral("fdsubject")).toString().left(2)},
                    {"type", "1"},
                    {"tag", ""},
                    {"door_time", data.value(QStringLiteral("door_time"))},
                    {"address", order->value(QStringLiteral("address"))},
                    {"phone", order->value(QStringLiteral("student_mobile"))},
                    {"gender", order->value(QStringLiteral("student_gender"))},
                });
                state[QLatin1String(kCardsKey)] = cards;
                // The order is no longer pending: the next pull does not offer it again.
                QVariantList pending = pendingOrders(server, state);
                pending.erase(std::remove_if(pending.begin(), pending.end(),
                                             [&](const QVariant &o) {
                                                 return text(o.toMap().value(QStringLiteral("orderid"))) == id;
                                             }),
                              pending.end());
                state[QStringLiteral("orders/pending")] = pending;
                QVariantList saved = state.value(QLatin1String(kSavedKey)).toList();
                saved.append(data);
                state[QLatin1String(kSavedKey)] = saved;
                reply = Reply::envelope(QString());
            });
            return *reply;
        });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/update/yuyue/success")),
                 [&server](const Request &request) {
                     const QString id = request.data().toString();
                     std::optional<Reply> reply;
                     server.withState([&](QVariantMap &state) {
                         if ((reply = forced(state, "visitSuccess")))
                             return;
                         QVariantList messages = seeded(server, state, kMessagesKey, messagesPath());
                         const qsizetype i = awaitingVisit(messages, id);
                         if (i < 0) {
                             reply = Reply::failure(5001, QStringLiteral("该订单已不在等待上门"));
                             return;
                         }
                         QVariantMap m = messages.at(i).toMap();
                         m.insert(QStringLiteral("issuccess"), QStringLiteral("1"));
                         m.insert(QStringLiteral("status"), QStringLiteral("待家长确认"));
                         messages[i] = m;
                         state[QLatin1String(kMessagesKey)] = messages;
                         recordVisit(state, {{"order_id", id}, {"success", true}});
                         reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001,
                                                 QStringLiteral("上门成功，已通知家长"));
                     });
                     return *reply;
                 });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/update/table/content")),
                 [&server](const Request &request) {
                     const QJsonObject data = request.data().toObject();
                     const QString id = data.value(QStringLiteral("id")).toString();
                     const QString reason = data.value(QStringLiteral("value")).toString();
                     std::optional<Reply> reply;
                     server.withState([&](QVariantMap &state) {
                         if ((reply = forced(state, "visitFailure")))
                             return;
                         if (reason.trimmed().isEmpty()) {
                             reply = Reply::failure(5001, QStringLiteral("理由不能为空"));
                             return;
                         }
                         QVariantList messages = seeded(server, state, kMessagesKey, messagesPath());
                         const qsizetype i = awaitingVisit(messages, id);
                         if (i < 0) {
                             reply = Reply::failure(5001, QStringLiteral("该订单已不在等待上门"));
                             return;
                         }
                         messages.removeAt(i);
                         state[QLatin1String(kMessagesKey)] = messages;
                         recordVisit(state, {{"order_id", id},
                                             {"success", false},
                                             {"reason", reason},
                                             {"user_id", data.value(QStringLiteral("user_id")).toString()}});
                         reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001,
                                                 QStringLiteral("提交成功"));
                     });
                     return *reply;
                 });
}

}  // namespace devserver
