// The hours of a course card and the reminders to confirm or to continue. (The student's
// profile that the card's chat asks for is the students' route: Students.cpp.)
//
// State (in the server's shared state):
//   "coursecard/hours"      order id → list of hour records. An order not there is seeded from
//                           the demo fixture of the hour list (records carry their "order_id"),
//                           else made from its course card ("courses/cards"): the hours used so
//                           far in a mix of states (1 confirmed, 3 reminded, 2 refunded, 5 refund
//                           running, 6 lesson changed), the hours left pending (0), and "istip" 2
//                           for a spent card, 1 when at most 4 hours are left, else 0.
//   "coursecard/reminders"  list of the reminders received ("data" of each)
//   "coursecard/forced"     request name → {"code", "msg"}: forces that request's answer
//                           ("hours", "remind")
//
// A teacher reads and reminds no hours of another teacher's card ("课时卡不存在").
// A reminder to confirm marks its hours as reminded (status 3): the chosen ids, or the first
// "hours" pending hours. More hours than are pending, an id that is not pending, or a reminder
// without its student or teacher is refused.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Courses.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

#include <iterator>

namespace devserver {

namespace {

constexpr const char *kHoursKey = "coursecard/hours";
constexpr const char *kRemindersKey = "coursecard/reminders";
constexpr const char *kHoursForcedKey = "coursecard/forced";

QString hoursPath() { return DevServer::path('~', QStringLiteral("/api/user/coursecarditem/list")); }
QString remindPath() { return DevServer::path('~', QStringLiteral("/api/user/coursecard/msg/student")); }
QString hoursCardsPath() { return DevServer::path('~', QStringLiteral("/api/user/coursecard/student/lists")); }

QString hoursValueText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
        v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    return v.toString();
}

QVariantList hoursFixtureData(DevServer &server, const QString &path)
{
    if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), path))
        return QJsonDocument::fromJson(fixture->body).object().value(QStringLiteral("data"))
            .toArray().toVariantList();
    return {};
}

std::optional<Reply> forcedHoursAnswer(const QVariantMap &state, const char *name)
{
    const QVariant f = state.value(QLatin1String(kHoursForcedKey)).toMap().value(QLatin1String(name));
    if (!f.isValid())
        return std::nullopt;
    const QVariantMap r = f.toMap();
    return Reply::envelope(QJsonValue(QJsonValue::Undefined), r.value(QStringLiteral("code")).toInt(),
                           r.value(QStringLiteral("msg")).toString());
}

// Every course card the stand-in holds: the shared list (or the demo's) and the lists of the
// teachers registered on the stand-in ("courses/cards@<user id>").
QVariantList allCards(DevServer &server, const QVariantMap &state)
{
    QVariantList all = state.contains(QStringLiteral("courses/cards"))
                           ? state.value(QStringLiteral("courses/cards")).toList()
                           : hoursFixtureData(server, hoursCardsPath());
    for (auto it = state.constBegin(); it != state.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1String("courses/cards@")))
            all += it.value().toList();
    }
    return all;
}

std::optional<QVariantMap> cardOf(DevServer &server, const QVariantMap &state,
                                  const QString &key, const QString &value)
{
    for (const QVariant &v : allCards(server, state)) {
        const QVariantMap c = v.toMap();
        if (hoursValueText(c.value(key)) == value)
            return c;
    }
    return std::nullopt;
}

// The hours of a card that nobody wrote down: a mix of states for the hours used, the rest
// pending.
QVariantList madeHours(const QVariantMap &card)
{
    static const char *usedStates[] = {"1", "3", "1", "2", "1", "5", "1", "6", "1", "1"};
    const QString orderId = hoursValueText(card.value(QStringLiteral("order_id")));
    const int total = qMax(0, hoursValueText(card.value(QStringLiteral("total_hours"))).toInt());
    const int left = qBound(0, hoursValueText(card.value(QStringLiteral("sy_hours"))).toInt(), total);
    const int istip = left == 0 ? 2 : (left <= 4 ? 1 : 0);
    const QString name = card.value(QStringLiteral("nickname")).toString();
    // Dates before today: the card opened two months ago, an hour used each day from then on.
    const QDate created = QDate::currentDate().addDays(-60);
    const QDate confirmed = QDate::currentDate().addDays(-qMax(1, total - left));
    QVariantList hours;
    for (int k = 0; k < total; ++k) {
        const QString status = k < total - left
                                   ? QString::fromLatin1(usedStates[k % std::size(usedStates)])
                                   : QStringLiteral("0");
        QVariantMap h{{"id", QStringLiteral("%1%2").arg(orderId).arg(k + 1, 3, 10, QLatin1Char('0'))},
                      {"teacher_id", hoursValueText(card.value(QStringLiteral("teacher_id")))},
                      {"student_id", hoursValueText(card.value(QStringLiteral("student_id")))},
                      {"student_card_id", QStringLiteral("6%1").arg(orderId)},
                      {"order_id", orderId},
                      {"hours", "1"},
                      {"status", status},
                      {"confirm_time", status == QLatin1String("1")
                                           ? confirmed.addDays(k).toString(QStringLiteral("MM-dd 17:00"))
                                           : QString()},
                      {"create_time", created.toString(QStringLiteral("yyyy-MM-dd 09:00"))},
                      {"door_time", card.value(QStringLiteral("door_time"), QString())},
                      {"address", card.value(QStringLiteral("address"), QString())},
                      {"student_mobile", card.value(QStringLiteral("phone"), QString())},
                      {"nickname", name},
                      {"total_hours", QString::number(total)},
                      {"txxkhours", 10},
                      {"txxkcontents", QStringLiteral("%1的课时快用完了，提醒学生续课吧").arg(name)},
                      {"istip", istip}};
        hours.append(h);
    }
    return hours;
}

// The hours of `orderId`, written into the state on first use so that reminders can mark them.
std::optional<QVariantList> hoursOf(DevServer &server, QVariantMap &state, const QString &orderId)
{
    QVariantMap byOrder = state.value(QLatin1String(kHoursKey)).toMap();
    if (byOrder.contains(orderId))
        return byOrder.value(orderId).toList();
    QVariantList hours;
    for (const QVariant &v : hoursFixtureData(server, hoursPath())) {
        if (hoursValueText(v.toMap().value(QStringLiteral("order_id"))) == orderId)
            hours.append(v);
    }
    if (hours.isEmpty()) {
        const auto card = cardOf(server, state, QStringLiteral("order_id"), orderId);
        if (!card)
            return std::nullopt;
        hours = madeHours(*card);
    }
    byOrder.insert(orderId, hours);
    state[QLatin1String(kHoursKey)] = byOrder;
    return hours;
}

void storeHours(QVariantMap &state, const QString &orderId, const QVariantList &hours)
{
    QVariantMap byOrder = state.value(QLatin1String(kHoursKey)).toMap();
    byOrder.insert(orderId, hours);
    state[QLatin1String(kHoursKey)] = byOrder;
}

}  // namespace

void installCourseHoursHandlers(DevServer &server)
{
    server.route(QStringLiteral("POST"), hoursPath(), [&server](const Request &request) {
        const QString orderId = hoursValueText(request.data().toObject().value(QStringLiteral("order_id")).toVariant());
        if (orderId.isEmpty())
            return Reply::failure(5001, QStringLiteral("订单号不能为空"));
        // Never the hours of another teacher's card.
        const bool own = !isAnotherTeachersOrder(server, teacherOfRequest(server, request), orderId);
        std::optional<Reply> reply;
        std::optional<QVariantList> hours;
        server.withState([&](QVariantMap &state) {
            reply = forcedHoursAnswer(state, "hours");
            if (!reply && own)
                hours = hoursOf(server, state, orderId);
        });
        if (reply)
            return *reply;
        if (!hours)
            return Reply::failure(5001, QStringLiteral("课时卡不存在"));
        return Reply::envelope(QJsonArray::fromVariantList(*hours));
    });

    server.route(QStringLiteral("POST"), remindPath(), [&server](const Request &request) {
        const QVariantMap data = request.data().toObject().toVariantMap();
        const QString orderId = hoursValueText(data.value(QStringLiteral("order_id")));
        const QString ids = data.value(QStringLiteral("ids")).toString();
        const bool toContinue = data.value(QStringLiteral("type")).toString() == QLatin1String("1");
        const int hours = hoursValueText(data.value(QStringLiteral("hours"))).toInt();
        const bool own = !isAnotherTeachersOrder(server, teacherOfRequest(server, request), orderId);
        std::optional<Reply> reply;
        server.withState([&](QVariantMap &state) {
            if ((reply = forcedHoursAnswer(state, "remind")))
                return;
            if (hoursValueText(data.value(QStringLiteral("student_id"))).isEmpty() ||
                hoursValueText(data.value(QStringLiteral("teacher_id"))).isEmpty()) {
                reply = Reply::failure(5001, QStringLiteral("参数错误"));
                return;
            }
            std::optional<QVariantList> list = own ? hoursOf(server, state, orderId) : std::nullopt;
            if (!list) {
                reply = Reply::failure(5001, QStringLiteral("课时卡不存在"));
                return;
            }
            const auto record = [&] {
                QVariantList reminders = state.value(QLatin1String(kRemindersKey)).toList();
                reminders.append(data);
                state[QLatin1String(kRemindersKey)] = reminders;
            };
            if (toContinue) {
                // The student has been asked: the card stops asking the teacher to.
                for (QVariant &v : *list) {
                    QVariantMap h = v.toMap();
                    h.insert(QStringLiteral("istip"), 0);
                    v = h;
                }
                storeHours(state, orderId, *list);
                record();
                reply = Reply::envelope(QString());
                return;
            }
            QList<int> chosen;
            if (!ids.isEmpty()) {
                const QStringList wanted = ids.split(QLatin1Char(','));
                for (const QString &id : wanted) {
                    int found = -1;
                    for (int i = 0; i < list->size(); ++i) {
                        const QVariantMap h = list->at(i).toMap();
                        if (hoursValueText(h.value(QStringLiteral("id"))) == id &&
                            hoursValueText(h.value(QStringLiteral("status"))) == QLatin1String("0"))
                            found = i;
                    }
                    if (found < 0) {
                        reply = Reply::failure(5001, QStringLiteral("课时状态已变化，请刷新后重试"));
                        return;
                    }
                    chosen.append(found);
                }
            } else {
                for (int i = 0; i < list->size() && chosen.size() < hours; ++i) {
                    if (hoursValueText(list->at(i).toMap().value(QStringLiteral("status"))) == QLatin1String("0"))
                        chosen.append(i);
                }
                if (hours < 1 || chosen.size() < hours) {
                    reply = Reply::failure(5001, QStringLiteral("提醒课时不能大于待确认课时数"));
                    return;
                }
            }
            for (int i : chosen) {
                QVariantMap h = list->at(i).toMap();
                h.insert(QStringLiteral("status"), QStringLiteral("3"));
                (*list)[i] = h;
            }
            storeHours(state, orderId, *list);
            record();
            reply = Reply::envelope(QString());
        });
        return *reply;
    });
}

}  // namespace devserver
