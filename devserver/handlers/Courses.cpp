// The courses tab and the acceptance of an order: the teacher's course cards (paged), the order
// messages, the teaching-plan states, the order to accept with its hour options, the reward
// tiers, and the save that turns an order into a course card.
//
// State (in the server's shared state):
//   "courses/cards"      list of course-card records, newest first; when unset, the "data" of a
//                        loaded fixture of the card list (the demo data), else none. A teacher
//                        registered on the stand-in has its own cards, messages and pending
//                        orders, started empty (teacherKey(), Account.h)
//   "courses/messages"   list of order-message records; seeded the same way. Messages of an
//                        order that was refused ("orders/refused") or saved are not listed.
//   "courses/plans"      order id → {"planStatus", "planId"}; seeded from a fixture of the
//                        plan-state request. An ask for orders without a plan answers ["null"].
//   "courses/tiers"      list of reward tiers; when unset, the demo tiers. The hour options of an
//                        order to accept take their rewards from the same tiers, so a card and
//                        the hours typed in agree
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
#include "devserver/handlers/Courses.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace devserver {

namespace {

// Serves the courses requests from lists kept in the server's shared state. Every route reads or
// edits that state inside server.withState, seeding a shared list from its demo fixture the first
// time it is read, and gives a forced reply instead when "courses/forced" names the request. The
// order route and the save route both go through findOrder, which builds an order record from an
// explicit entry, a pending order or a message, with hour options priced by the same tiers the
// tier route returns. A save prepends a card, drops the pending order and appends to the saved
// list; closedOrders then uses that list to hide the order from the messages list and from later
// lookups. The public functions at the end let other handlers ask which subjects a teacher has,
// whether an order is this teacher's or another's, and what the highest order id in use is.
constexpr const char *kCardsKey = "courses/cards";
constexpr const char *kMessagesKey = "courses/messages";
constexpr const char *kPlansKey = "courses/plans";
constexpr const char *kTiersKey = "courses/tiers";
constexpr const char *kCourseOrdersKey = "courses/orders";
constexpr const char *kSavedKey = "courses/saved";
constexpr const char *kCourseForcedKey = "courses/forced";
constexpr const char *kVisitsKey = "courses/visits";

QString courseCardsPath() { return DevServer::path('~', QStringLiteral("/api/user/coursecard/student/lists")); }
QString messagesPath() { return DevServer::path('~', QStringLiteral("/api/propose/list/version4")); }
QString plansPath() { return DevServer::path('#', QStringLiteral("/teachplan/order/detail")); }
QString coursePullPath() { return DevServer::path('~', QStringLiteral("/api/registrationOrder/getInfoByUserId")); }

// Ids reach the state either as JSON numbers (stored as Double) or as text. Numbers are printed as
// whole numbers, so an id sent as 1001 and one sent as "1001" compare equal everywhere this is
// used for matching.
QString courseValueText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
        v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    return v.toString();
}

// The "data" array of the canned POST reply for `path`. The result is empty when there is no
// fixture, when the body is not a JSON object, or when it has no "data" array.
QVariantList courseFixtureData(DevServer &server, const QString &path)
{
    if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), path))
        return QJsonDocument::fromJson(fixture->body).object().value(QStringLiteral("data"))
            .toArray().toVariantList();
    return {};
}

// A list in the state, the shared one (`key` without a teacher, see teacherKey()) first taken
// from the demo fixture of `path` when the state has none; a new teacher's starts empty.
QVariantList seeded(DevServer &server, QVariantMap &state, const QString &key, const QString &path)
{
    // The seed is written back into the state, so the first read pins the list. Later edits, such
    // as a save prepending a card, build on it instead of on a fresh copy of the fixture.
    if (!state.contains(key))
        state[key] = key.contains(QLatin1Char('@')) ? QVariantList() : courseFixtureData(server, path);
    return state.value(key).toList();
}

// The keys of a teacher's lists.
struct TeacherLists {
    // Keys of this teacher's cards, messages and pending orders, each built by teacherKey from the
    // shared key and the user id.
    QString cards, messages, pending;
    TeacherLists(DevServer &server, const QString &userId)
        : cards(teacherKey(server, QLatin1String(kCardsKey), userId)),
          messages(teacherKey(server, QLatin1String(kMessagesKey), userId)),
          pending(teacherKey(server, QStringLiteral("orders/pending"), userId))
    {
    }
};

// Builds the order-id index once and caches it under kPlansKey. Fixture rows without "orderId" are
// dropped, and a repeated orderId keeps the later row, because insert replaces.
QVariantMap plans(DevServer &server, QVariantMap &state)
{
    if (!state.contains(QLatin1String(kPlansKey))) {
        QVariantMap byOrder;
        for (const QVariant &v : courseFixtureData(server, plansPath())) {
            const QVariantMap p = v.toMap();
            if (p.contains(QStringLiteral("orderId")))
                byOrder.insert(courseValueText(p.value(QStringLiteral("orderId"))), p);
        }
        state[QLatin1String(kPlansKey)] = byOrder;
    }
    return state.value(QLatin1String(kPlansKey)).toMap();
}

// Tiers set in the state replace the defaults whole. The default rewards mix ints and text
// ("22.5"), and rewardFor keeps the text form as written. The last tier has "ifbig" 1 and no
// "max_hours", so it holds every count from 40 up.
QVariantList tiers(const QVariantMap &state)
{
    if (state.contains(QLatin1String(kTiersKey)))
        return state.value(QLatin1String(kTiersKey)).toList();
    return {
        QVariantMap{{"unit_reward", 20}, {"ifbig", 0}, {"min_hours", 2}, {"max_hours", 9},
                    {"min_hour", 2}},
        QVariantMap{{"unit_reward", "22.5"}, {"ifbig", 0}, {"min_hours", 10}, {"max_hours", 19}},
        QVariantMap{{"unit_reward", 25}, {"ifbig", 0}, {"min_hours", 20}, {"max_hours", 29}},
        QVariantMap{{"unit_reward", "27.5"}, {"ifbig", 0}, {"min_hours", 30}, {"max_hours", 39}},
        QVariantMap{{"unit_reward", 30}, {"ifbig", 1}, {"min_hours", 40}},
    };
}

// The reward per hour for `hours` as the first tier that holds them says it, as the client
// reads a tier; "0" when none does.
QString rewardFor(const QVariantList &tiers, int hours)
{
    // Tiers are tried in list order and the first that holds `hours` wins. With the default tiers,
    // 10 hours gives "22.5", 25 gives "25", 40 or 100 give "30", and 1 is below every "min_hours"
    // and gives "0".
    for (const QVariant &v : tiers) {
        const QVariantMap t = v.toMap();
        const int low = courseValueText(t.value(QStringLiteral("min_hours"))).toInt();
        const bool open = courseValueText(t.value(QStringLiteral("ifbig"))).toInt() != 0;
        // A closed tier without "max_hours" reads 0 here, so it can only hold counts from
        // "min_hours" up to 0.
        const int high = courseValueText(t.value(QStringLiteral("max_hours"))).toInt();
        if (hours >= low && (open || hours <= high)) {
            const QVariant reward = t.value(QStringLiteral("unit_reward"));
            // A numeric reward goes through QString::number, so 20 becomes "20".
            return reward.typeId() == QMetaType::QString ? reward.toString()
                                                         : QString::number(reward.toDouble());
        }
    }
    return QStringLiteral("0");
}

std::optional<Reply> forcedCourseAnswer(const QVariantMap &state, const char *name)
{
    // Only the presence of the entry counts. A missing "code" gives code 0 and a missing "msg"
    // gives an empty message. The answer's data is left undefined.
    const QVariant f = state.value(QLatin1String(kCourseForcedKey)).toMap().value(QLatin1String(name));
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
        // The message must be booked ("status_code" "3") and its first visit not yet done
        // ("issuccess" "0"). Both are compared as text, and the first match wins. Once the
        // visit-success route sets "issuccess" to "1", this no longer finds the message.
        if (courseValueText(m.value(QStringLiteral("order_id"))) == id &&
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

// The orders whose messages the tab no longer lists: refused as messages, or saved.
QSet<QString> closedOrders(const QVariantMap &state)
{
    // A saved order's id comes from the "orderid" of the saved request data.
    QSet<QString> closed = refusedMessageOrders(state);
    for (const QVariant &v : state.value(QLatin1String(kSavedKey)).toList())
        closed.insert(courseValueText(v.toMap().value(QStringLiteral("orderid"))));
    return closed;
}

// The order id of a card or message ("order_id"), a pending order or a save ("orderid"), or a
// plan state ("orderId").
QString rowOrderId(const QVariantMap &row)
{
    // The keys are tried in this order and the first one present decides. A row with none of them
    // gives an empty id.
    for (const char *key : {"order_id", "orderid", "orderId"}) {
        const auto it = row.constFind(QLatin1String(key));
        if (it != row.constEnd())
            return courseValueText(*it);
    }
    return {};
}

QVariantList pendingOrders(DevServer &server, QVariantMap &state, const QString &key)
{
    // Unlike seeded(), this does not write the fixture into the state. The pending list is only
    // pinned once a save stores it after removing the saved order.
    if (state.contains(key))
        return state.value(key).toList();
    return key.contains(QLatin1Char('@')) ? QVariantList() : courseFixtureData(server, coursePullPath());
}

// The hour options of an order, each with the reward the tiers give its hours.
QVariantList defaultOptions(const QVariantList &tiers)
{
    // Each option carries its hours as text, the reward from rewardFor, and "isselect" 1 only for
    // the first option. A tag is added only when it is non-empty.
    const auto option = [&](int hours, const QString &tag, bool selected) {
        QVariantMap o{{"total_hours", QString::number(hours)},
                      {"reward_money", rewardFor(tiers, hours)},
                      {"isselect", selected ? 1 : 0}};
        if (!tag.isEmpty())
            o.insert(QStringLiteral("tag"), tag);
        return QVariant(o);
    };
    // Four options: 10 hours (selected), 20, 30 and 40, with the last one untagged. With the
    // default tiers their rewards are "22.5", "25", "27.5" and "30".
    return {option(10, QStringLiteral("推荐"), true), option(20, QStringLiteral("常用"), false),
            option(30, QStringLiteral("超值"), false), option(40, QString(), false)};
}

// What an order's "fdsubject" ("初一语文", "五年级数学") says: the grade's name and code, the
// subject's name and code; empty parts when it says nothing known.
struct GradeAndSubject {
    QString gradeName, gradeCode, subjectName, subjectCode;
};

GradeAndSubject gradeAndSubject(const QString &fdsubject)
{
    static const char *const grades[] = {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级",
                                         "初一", "初二", "初三", "高一", "高二", "高三"};
    static const std::pair<const char *, const char *> subjects[] = {
        {"语文", "YW"}, {"数学", "SX"}, {"英语", "YY"}, {"物理", "WL"}, {"化学", "HX"},
        {"生物", "SW"}, {"历史", "LS"}, {"地理", "DL"}, {"政治", "ZZ"}, {"科学", "KX"}};
    GradeAndSubject out;
    QString rest = fdsubject.trimmed();
    // A grade matches only as a prefix, and its code is its position in `grades` plus one. "初二" is
    // the eighth entry, so "初二数学" gives grade code "8" and leaves "数学" to be read as the subject.
    for (int i = 0; i < int(std::size(grades)); ++i) {
        const QString grade = QString::fromUtf8(grades[i]);
        if (rest.startsWith(grade)) {
            out.gradeName = grade;
            out.gradeCode = QString::number(i + 1);
            rest = rest.mid(grade.size());
            break;
        }
    }
    // The remainder must equal a subject name exactly. Trailing text, or a grade that did not
    // match and so stayed in the remainder, leaves the subject name and code empty.
    for (const auto &[name, code] : subjects) {
        if (rest == QString::fromUtf8(name)) {
            out.subjectName = rest;
            out.subjectCode = QString::fromLatin1(code);
        }
    }
    return out;
}

QVariantMap orderRecord(const QString &id, const QString &name, const QString &address,
                        const QString &mobile, const QString &studentId, const QVariantMap &from,
                        const QVariantList &tiers)
{
    // The order's own grade and subject; a field the order gives wins.
    const QString fdsubject = from.value(QStringLiteral("fdsubject"), QStringLiteral("初二数学")).toString();
    // With "初二数学", `said` holds grade "初二" with code "8" and subject "数学" with code "SX". These
    // are the same values the fallbacks below give.
    const GradeAndSubject said = gradeAndSubject(fdsubject);
    // A field from the source wins when its text is non-empty. Otherwise the value derived from
    // "fdsubject" is used, and when that is empty too, the fixed fallback.
    const auto own = [&](const char *key, const QString &derived, const char *fallback) {
        const QVariant given = from.value(QLatin1String(key));
        if (given.isValid() && !courseValueText(given).isEmpty())
            return given;
        return QVariant(derived.isEmpty() ? QString::fromUtf8(fallback) : derived);
    };
    // The avatar fields try the prefixed key first, then the plain one, and stay invalid when the
    // source has neither. "userId" repeats the student id.
    QVariantMap o{{"orderid", id},
                  {"student_nick_name", name},
                  {"address", address},
                  {"student_mobile", mobile},
                  {"student_id", studentId},
                  {"student_avatar", from.value(QStringLiteral("student_avatar"), from.value(QStringLiteral("avatar")))},
                  {"student_avatar_new", from.value(QStringLiteral("student_avatar_new"), from.value(QStringLiteral("avatar_new")))},
                  {"student_gender", from.value(QStringLiteral("student_gender"), QStringLiteral("U"))},
                  {"grade_code", own("grade_code", said.gradeCode, "8")},
                  {"grade_name", said.gradeName.isEmpty() ? fdsubject.left(2) : said.gradeName},
                  {"subject_code", own("subject_code", said.subjectCode, "SX")},
                  {"subject_name", own("subject_name", said.subjectName, "数学")},
                  {"fdsubject", fdsubject},
                  {"userId", studentId},
                  {"rank", QStringLiteral("1")},
                  {"list", QVariantMap{{"list", defaultOptions(tiers)}}}};
    return o;
}

// The order to accept: an explicit one, else made from a pending order or an order message of
// the teacher.
std::optional<QVariantMap> findOrder(DevServer &server, QVariantMap &state, const QString &id,
                                     const TeacherLists &lists)
{
    // An explicit record is returned as stored. Its options are not rebuilt from the current
    // tiers.
    const QVariantMap explicitOrders = state.value(QLatin1String(kCourseOrdersKey)).toMap();
    if (explicitOrders.contains(id))
        return explicitOrders.value(id).toMap();
    // Pending orders match on "orderid" and name their fields "student_nick_name" and
    // "student_mobile".
    for (const QVariant &v : pendingOrders(server, state, lists.pending)) {
        const QVariantMap p = v.toMap();
        if (courseValueText(p.value(QStringLiteral("orderid"))) == id)
            return orderRecord(id, p.value(QStringLiteral("student_nick_name")).toString(),
                               p.value(QStringLiteral("address")).toString(),
                               p.value(QStringLiteral("student_mobile")).toString(),
                               courseValueText(p.value(QStringLiteral("student_id"))), p, tiers(state));
    }
    // Messages match on "order_id" and use "nickname" and "phone" instead. Reading them through
    // seeded() can write the teacher's message list into the state.
    for (const QVariant &v : seeded(server, state, lists.messages, messagesPath())) {
        const QVariantMap m = v.toMap();
        if (courseValueText(m.value(QStringLiteral("order_id"))) == id)
            return orderRecord(id, m.value(QStringLiteral("nickname")).toString(),
                               m.value(QStringLiteral("address")).toString(),
                               m.value(QStringLiteral("phone")).toString(),
                               courseValueText(m.value(QStringLiteral("student_id"))), m, tiers(state));
    }
    return std::nullopt;
}

// Token to account to the record in "account/teachers" to its "user_id". A missing step at any
// point gives an empty id, because the QVariant conversions along the way yield empty values.
QString teacherIdFor(const QVariantMap &state, const QString &token)
{
    const QString account = accountOfToken(state, token);
    const QVariantMap record = state.value(QStringLiteral("account/teachers")).toMap().value(account)
                                   .toMap().value(QStringLiteral("record")).toMap();
    return courseValueText(record.value(QStringLiteral("user_id")));
}

}  // namespace

// Distinct "subject" codes from the teacher's cards, then messages, in the order they are first
// seen. Empty codes are skipped. Reading the lists seeds them into the state.
QStringList courseSubjectsOf(DevServer &server, const QString &teacherId)
{
    const TeacherLists lists(server, teacherId);
    QStringList out;
    server.withState([&](QVariantMap &state) {
        for (const QVariant &v : seeded(server, state, lists.cards, courseCardsPath()) +
                                     seeded(server, state, lists.messages, messagesPath())) {
            const QString code = courseValueText(v.toMap().value(QStringLiteral("subject")));
            if (!code.isEmpty() && !out.contains(code))
                out.append(code);
        }
    });
    return out;
}

bool isCourseOrderOf(DevServer &server, const QString &teacherId, const QString &orderId)
{
    // An empty teacher id or order id is never a match.
    if (teacherId.isEmpty() || orderId.isEmpty())
        return false;
    const TeacherLists lists(server, teacherId);
    bool found = false;
    server.withState([&](QVariantMap &state) {
        for (const QVariant &v : seeded(server, state, lists.cards, courseCardsPath()) +
                                     seeded(server, state, lists.messages, messagesPath()) +
                                     pendingOrders(server, state, lists.pending))
            found = found || rowOrderId(v.toMap()) == orderId;
    });
    return found;
}

bool isAnotherTeachersOrder(DevServer &server, const QString &teacherId, const QString &orderId)
{
    // An order the teacher holds, or an empty id, is never another teacher's.
    if (orderId.isEmpty() || isCourseOrderOf(server, teacherId, orderId))
        return false;
    bool found = false;
    server.withState([&](QVariantMap &state) {
        // The shared lists (the demo's when unset) and every registered teacher's own.
        const QString pendingKey = QStringLiteral("orders/pending");
        for (const QVariant &v :
             seeded(server, state, QLatin1String(kCardsKey), courseCardsPath()) +
                 seeded(server, state, QLatin1String(kMessagesKey), messagesPath()) +
                 pendingOrders(server, state, pendingKey))
            found = found || rowOrderId(v.toMap()) == orderId;
        // Then every per-teacher copy of the same three lists. A key with no '@' is skipped
        // because the shared lists were already checked above, and the loop stops at the first
        // match.
        for (auto it = state.constBegin(); it != state.constEnd() && !found; ++it) {
            const QString list = it.key().section(QLatin1Char('@'), 0, 0);
            if (list == it.key() || (list != QLatin1String(kCardsKey) &&
                                     list != QLatin1String(kMessagesKey) && list != pendingKey))
                continue;
            for (const QVariant &v : it.value().toList())
                found = found || rowOrderId(v.toMap()) == orderId;
        }
    });
    return found;
}

QSet<QString> refusedMessageOrders(const QVariantMap &state)
{
    QSet<QString> refused;
    // Only refusals whose "of" is not "order" count, including refusals with no "of" at all. These
    // are orders refused as messages.
    for (const QVariant &v : state.value(QStringLiteral("orders/refused")).toList()) {
        const QVariantMap r = v.toMap();
        if (r.value(QStringLiteral("of")).toString() != QLatin1String("order"))
            refused.insert(rowOrderId(r));
    }
    return refused;
}

qint64 highestOrderId(DevServer &server)
{
    qint64 highest = 0;
    // Ids that are not numbers parse as 0 and so never raise the maximum. The result is 0 when no
    // id is found.
    const auto note = [&](const QString &id) { highest = std::max(highest, id.toLongLong()); };
    for (const QString &path : {courseCardsPath(), messagesPath(), coursePullPath(), plansPath()})
        for (const QVariant &v : courseFixtureData(server, path))
            note(rowOrderId(v.toMap()));
    // Lists of records with their order ids, and records filed by order id, of every teacher.
    static const QSet<QString> lists{kCardsKey,        kMessagesKey, "orders/pending",
                                     "orders/refused", kSavedKey,    kVisitsKey};
    static const QSet<QString> byOrder{kCourseOrdersKey, kPlansKey, "orders/contactReplies",
                                       "orderDetail/details", "coursecard/hours"};
    server.withState([&](QVariantMap &state) {
        for (auto it = state.constBegin(); it != state.constEnd(); ++it) {
            // The part of the key before any '@', so each teacher's copy of a list is scanned
            // along with the shared one.
            const QString key = it.key().section(QLatin1Char('@'), 0, 0);
            if (lists.contains(key)) {
                for (const QVariant &v : it.value().toList())
                    note(rowOrderId(v.toMap()));
            } else if (byOrder.contains(key)) {
                // In these maps the keys are the order ids.
                for (const QString &id : it.value().toMap().keys())
                    note(id);
            } else if (key == QLatin1String("orders/seen")) {
                // "orders/seen" is a plain list of ids.
                for (const QVariant &id : it.value().toList())
                    note(courseValueText(id));
            }
        }
    });
    return highest;
}

void installCoursesHandlers(DevServer &server)
{
    server.route(QStringLiteral("POST"), courseCardsPath(), [&server](const Request &request) {
        const QJsonObject data = request.data().toObject();
        // "userId" must be a non-empty JSON string. A number reads as empty here and is refused.
        if (data.value(QStringLiteral("userId")).toString().isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        // Page values are read from JSON strings. Numbers or missing values give 0, which qMax
        // lifts to 1. Page 2 with pageSize 10 returns cards 11 to 20, and a page past the end
        // returns an empty list.
        const int page = qMax(1, data.value(QStringLiteral("page")).toString().toInt());
        const int size = qMax(1, data.value(QStringLiteral("pageSize")).toString().toInt());
        // The token's teacher's cards, whoever the request names.
        const QString key = teacherKey(server, QLatin1String(kCardsKey), teacherOfRequest(server, request));
        std::optional<Reply> reply;
        QVariantList cards;
        server.withState([&](QVariantMap &state) {
            reply = forcedCourseAnswer(state, "cards");
            // The list is seeded even when a forced answer replaces the reply.
            cards = seeded(server, state, key, courseCardsPath());
        });
        if (reply)
            return *reply;
        return Reply::envelope(QJsonArray::fromVariantList(cards.mid((page - 1) * size, size)));
    });

    server.route(QStringLiteral("POST"), messagesPath(), [&server](const Request &request) {
        // The body's "data" must be a non-empty string.
        if (request.data().toString().isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        const QString key = teacherKey(server, QLatin1String(kMessagesKey), teacherOfRequest(server, request));
        std::optional<Reply> reply;
        QVariantList shown;
        server.withState([&](QVariantMap &state) {
            reply = forcedCourseAnswer(state, "messages");
            const QSet<QString> closed = closedOrders(state);
            for (const QVariant &v : seeded(server, state, key, messagesPath())) {
                // Messages of refused or saved orders are left out. The stored list itself is not
                // changed.
                if (!closed.contains(courseValueText(v.toMap().value(QStringLiteral("order_id")))))
                    shown.append(v);
            }
        });
        if (reply)
            return *reply;
        return Reply::envelope(QJsonArray::fromVariantList(shown));
    });

    server.route(QStringLiteral("POST"), plansPath(), [&server](const Request &request) {
        const QString teacher = teacherOfRequest(server, request);
        std::optional<Reply> reply;
        QJsonArray states;
        server.withState([&](QVariantMap &state) {
            reply = forcedCourseAnswer(state, "plans");
            const QVariantMap byOrder = plans(server, state);
            // Ids are read as JSON strings, so a numeric id reads as empty and finds no plan. The
            // answer follows the request's order.
            for (const QJsonValue &id : request.data().toArray()) {
                const QVariantMap p = byOrder.value(id.toString()).toMap();
                // Another teacher's orders have no plan to show.
                if (p.isEmpty() || isAnotherTeachersOrder(server, teacher, id.toString()))
                    continue;
                states.append(QJsonObject{{"orderId", id.toString()},
                                          {"planStatus", p.value(QStringLiteral("planStatus")).toString()},
                                          {"planId", courseValueText(p.value(QStringLiteral("planId")))}});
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
                     const TeacherLists lists(server, teacherOfRequest(server, request));
                     std::optional<Reply> reply;
                     std::optional<QVariantMap> order;
                     server.withState([&](QVariantMap &state) {
                         reply = forcedCourseAnswer(state, "order");
                         // A refused or saved order is reported as not existing.
                         if (!closedOrders(state).contains(id))
                             order = findOrder(server, state, id, lists);
                     });
                     if (reply)
                         return *reply;
                     if (!order)
                         return Reply::failure(5001, QStringLiteral("订单不存在"));
                     // The order is wrapped in a one-element array.
                     return Reply::envelope(QJsonArray{QJsonObject::fromVariantMap(*order)});
                 });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/tsale/getSale")),
                 [&server](const Request &request) {
                     // "area_id" must be a non-empty JSON string. Its value does not change which
                     // tiers are returned.
                     if (request.data().toObject().value(QStringLiteral("area_id")).toString().isEmpty())
                         return Reply::failure(5001, QStringLiteral("地区不能为空"));
                     std::optional<Reply> reply;
                     QVariantList list;
                     server.withState([&](QVariantMap &state) {
                         reply = forcedCourseAnswer(state, "tiers");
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
            const QString id = courseValueText(data.value(QStringLiteral("orderid")));
            // "total_hours" is read as text. A number converts through QVariant, but text like
            // "10.5" fails toInt, gives 0, and is refused below.
            const int hours = data.value(QStringLiteral("total_hours")).toString().toInt();
            // The token is read from the top level of the request body, not from "data".
            const QString token = request.jsonObject().value(QStringLiteral("token")).toString();
            const TeacherLists lists(server, teacherOfRequest(server, request));
            std::optional<Reply> reply;
            server.withState([&](QVariantMap &state) {
                // The checks run in this order: forced answer, hours, visit time, already closed,
                // order exists. So saving the same order twice fails with the already-handled
                // message, not the not-found one.
                if ((reply = forcedCourseAnswer(state, "save")))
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
                const std::optional<QVariantMap> order = findOrder(server, state, id, lists);
                if (!order) {
                    reply = Reply::failure(5001, QStringLiteral("订单不存在"));
                    return;
                }
                QVariantList cards = seeded(server, state, lists.cards, courseCardsPath());
                // The new card goes to the front, keeping the list newest first. "total_hours" is
                // stored as a number and "sy_hours" as the same count in text.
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
                    {"grade", order->value(QStringLiteral("grade_name"),
                                           order->value(QStringLiteral("fdsubject")).toString().left(2))},
                    {"type", "1"},
                    {"tag", ""},
                    {"door_time", data.value(QStringLiteral("door_time"))},
                    {"address", order->value(QStringLiteral("address"))},
                    {"phone", order->value(QStringLiteral("student_mobile"))},
                    {"gender", order->value(QStringLiteral("student_gender"))},
                });
                state[lists.cards] = cards;
                // The order is no longer pending: the next pull does not offer it again.
                QVariantList pending = pendingOrders(server, state, lists.pending);
                // Every pending entry with this "orderid" is removed, and the list is stored even
                // when nothing was removed.
                pending.erase(std::remove_if(pending.begin(), pending.end(),
                                             [&](const QVariant &o) {
                                                 return courseValueText(o.toMap().value(QStringLiteral("orderid"))) == id;
                                             }),
                              pending.end());
                state[lists.pending] = pending;
                QVariantList saved = state.value(QLatin1String(kSavedKey)).toList();
                // Appending the request data closes the order. closedOrders now includes it, so
                // its messages are hidden and the order and save routes turn it away.
                saved.append(data);
                state[QLatin1String(kSavedKey)] = saved;
                // Every path through the lambda sets `reply`, so the dereference below always has
                // a value.
                reply = Reply::envelope(QString());
            });
            return *reply;
        });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/update/yuyue/success")),
                 [&server](const Request &request) {
                     // The order id is the whole "data" string.
                     const QString id = request.data().toString();
                     const TeacherLists lists(server, teacherOfRequest(server, request));
                     std::optional<Reply> reply;
                     server.withState([&](QVariantMap &state) {
                         if ((reply = forcedCourseAnswer(state, "visitSuccess")))
                             return;
                         QVariantList messages = seeded(server, state, lists.messages, messagesPath());
                         const qsizetype i = awaitingVisit(messages, id);
                         if (i < 0) {
                             reply = Reply::failure(5001, QStringLiteral("该订单已不在等待上门"));
                             return;
                         }
                         QVariantMap m = messages.at(i).toMap();
                         // Setting "issuccess" to "1" means awaitingVisit no longer finds this
                         // message, so a second report for the same order fails.
                         m.insert(QStringLiteral("issuccess"), QStringLiteral("1"));
                         m.insert(QStringLiteral("status"), QStringLiteral("待家长确认"));
                         messages[i] = m;
                         state[lists.messages] = messages;
                         recordVisit(state, {{"order_id", id}, {"success", true}});
                         // Success is reported with code 2001 and a message, not with the default
                         // envelope code.
                         reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001,
                                                 QStringLiteral("上门成功，已通知家长"));
                     });
                     return *reply;
                 });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/update/table/content")),
                 [&server](const Request &request) {
                     const QJsonObject data = request.data().toObject();
                     // Both the id and the reason must be JSON strings. Other types read as empty.
                     const QString id = data.value(QStringLiteral("id")).toString();
                     const QString reason = data.value(QStringLiteral("value")).toString();
                     const TeacherLists lists(server, teacherOfRequest(server, request));
                     std::optional<Reply> reply;
                     server.withState([&](QVariantMap &state) {
                         if ((reply = forcedCourseAnswer(state, "visitFailure")))
                             return;
                         // A reason of only spaces counts as empty.
                         if (reason.trimmed().isEmpty()) {
                             reply = Reply::failure(5001, QStringLiteral("理由不能为空"));
                             return;
                         }
                         QVariantList messages = seeded(server, state, lists.messages, messagesPath());
                         const qsizetype i = awaitingVisit(messages, id);
                         if (i < 0) {
                             reply = Reply::failure(5001, QStringLiteral("该订单已不在等待上门"));
                             return;
                         }
                         // Removing the message takes the order off the visible list entirely.
                         // Only the visit record below keeps the reason.
                         messages.removeAt(i);
                         state[lists.messages] = messages;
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
