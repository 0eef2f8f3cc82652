// The phone no-disturb periods and the trusteeship switch (see NoDisturb.h).
//
// State (in the server's shared state):
//   "nodisturb/teachers" user id → {"periods": the period records, "trusteeship": "0" | "1"}
//   "nodisturb/nextId"   the id of the next period
// An older stand-in kept one list for every teacher ("nodisturb/periods") and one switch
// ("nodisturb/trusteeship"): the list is shared out by the teacher each period names, the switch
// (whose teacher nobody knows) is dropped.
#include "devserver/handlers/NoDisturb.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"

#include <QJsonObject>

namespace devserver {

namespace {

// Maps each user id to that teacher's record, a map holding "periods" (the list of period records)
// and "trusteeship" (the switch text).
const QString kNoDisturbTeachersKey = QStringLiteral("nodisturb/teachers");
// One counter shared by every teacher, so period ids stay unique across teachers; when it is
// absent, numbering starts at 100.
const QString kPeriodNextIdKey = QStringLiteral("nodisturb/nextId");
// Only noDisturbTeachers reads these two keys, and it removes both from the state whenever it
// runs.
const QString kSharedPeriodsKey = QStringLiteral("nodisturb/periods");
const QString kSharedTrusteeshipKey = QStringLiteral("nodisturb/trusteeship");

// Ids can arrive as JSON numbers or strings, so both sides of a comparison go through this; 105
// becomes "105", a string stays as it is, and null or an object gives an empty string.
QString periodIdText(const QJsonValue &v)
{
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

// Every teacher's record, the shared list of an older stand-in shared out first. Inside
// withState.
QVariantMap noDisturbTeachers(QVariantMap &state)
{
    // Runs under the state lock held by the caller, since it can rewrite the state it reads.
    QVariantMap all = state.value(kNoDisturbTeachersKey).toMap();
    if (state.contains(kSharedPeriodsKey)) {
        // take() removes the list as it is read, so the periods are shared out at most once; later
        // calls find the key gone.
        for (const QVariant &v : state.take(kSharedPeriodsKey).toList()) {
            const QString teacher = periodIdText(QJsonValue::fromVariant(v.toMap().value("teacher_id")));
            // A period with no teacher_id has no owner, so it is discarded along with the taken
            // list.
            if (teacher.isEmpty())
                continue;
            QVariantMap own = all.value(teacher).toMap();
            QVariantList periods = own.value("periods").toList();
            periods.append(v);
            own.insert("periods", periods);
            all.insert(teacher, own);
        }
        // The merged map is written back only when something was folded in; otherwise the state
        // already holds `all`.
        state.insert(kNoDisturbTeachersKey, all);
    }
    state.remove(kSharedTrusteeshipKey);
    return all;
}

// An unknown user gives an empty map, which callers treat as no periods and a switch of "0".
QVariantMap noDisturbTeacher(QVariantMap &state, const QString &userId)
{
    return noDisturbTeachers(state).value(userId).toMap();
}

// Reads through noDisturbTeachers so the fold-in happens before this one entry is overwritten; the
// other teachers' entries are kept.
void storeNoDisturbTeacher(QVariantMap &state, const QString &userId, const QVariantMap &own)
{
    QVariantMap all = noDisturbTeachers(state);
    all.insert(userId, own);
    state.insert(kNoDisturbTeachersKey, all);
}

// Gives an empty array for a teacher with no record or no "periods".
QJsonArray periodsOf(QVariantMap &state, const QString &userId)
{
    return QJsonArray::fromVariantList(noDisturbTeacher(state, userId).value("periods").toList());
}

// Read-modify-write of the teacher's record, so the "trusteeship" value survives a change of
// periods.
void storePeriods(QVariantMap &state, const QString &userId, const QJsonArray &records)
{
    QVariantMap own = noDisturbTeacher(state, userId);
    own.insert("periods", records.toVariantList());
    storeNoDisturbTeacher(state, userId, own);
}

// The flat replies of these routes: the envelope's keys with "status": "ok".
Reply noDisturbOk(const QJsonObject &extra = {})
{
    // Any key in `extra` overrides the defaults of the same name, so passing "status" would
    // replace "ok".
    QJsonObject o{{QStringLiteral("code"), 2001}, {QStringLiteral("msg"), QStringLiteral("成功")},
                  {QStringLiteral("status"), QStringLiteral("ok")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return Reply::json(o);
}

// Every route here answers with code 3000 when the request's token resolves to no teacher.
Reply noDisturbSignedOut() { return Reply::failure(3000, QStringLiteral("登录已失效，请重新登录")); }

// Runs `fn` on the token's teacher's periods, locked, and stores what it leaves in them.
Reply withOwnPeriods(DevServer &server, const Request &request,
                  const std::function<Reply(QVariantMap &state, const QString &teacher,
                                            QJsonArray &periods)> &fn)
{
    // The teacher is resolved before the lock is taken, so a signed-out request never touches the
    // state.
    const QString teacher = teacherOfRequest(server, request);
    if (teacher.isEmpty())
        return noDisturbSignedOut();
    Reply reply;
    server.withState([&](QVariantMap &state) {
        QJsonArray periods = periodsOf(state, teacher);
        reply = fn(state, teacher, periods);
        // The list is stored back whatever `fn` returned, an error reply included, and even when
        // it is unchanged; a teacher with no record gets one holding an empty list.
        storePeriods(state, teacher, periods);
    });
    return reply;
}

}  // namespace

QJsonArray noDisturbPeriods(DevServer &server, const QString &userId)
{
    QJsonArray out;
    // Locks only for the read; the caller gets a copy, and changing it does not change the state.
    server.withState([&](QVariantMap &state) { out = periodsOf(state, userId); });
    return out;
}

void setNoDisturbPeriods(DevServer &server, const QString &userId, const QJsonArray &records)
{
    // Replaces the teacher's whole list; use it, not an append, when records must be merged.
    server.withState([&](QVariantMap &state) { storePeriods(state, userId, records); });
}

QString trusteeship(DevServer &server, const QString &userId)
{
    QString status;
    server.withState([&](QVariantMap &state) {
        // "0" when the teacher has no record or has never set the switch.
        status = noDisturbTeacher(state, userId).value("trusteeship", QStringLiteral("0")).toString();
    });
    return status;
}

void setTrusteeship(DevServer &server, const QString &userId, const QString &status)
{
    server.withState([&](QVariantMap &state) {
        // Keeps the teacher's periods; only the switch text is replaced.
        QVariantMap own = noDisturbTeacher(state, userId);
        own.insert("trusteeship", status);
        storeNoDisturbTeacher(state, userId, own);
    });
}

void installNoDisturbHandlers(DevServer &server)
{
    DevServer *s = &server;
    const QString post = QStringLiteral("POST");
    server.route(post, DevServer::path('~', QStringLiteral("/ubus/services/userinfo/getNoDisturbHour/")),
                 [s](const Request &request) {
                     return withOwnPeriods(*s, request, [](QVariantMap &, const QString &, QJsonArray &periods) {
                         // An empty list is answered as the string "[]", not as an empty array; a
                         // non-empty list is sent as an array.
                         if (periods.isEmpty())
                             return noDisturbOk({{QStringLiteral("data"), QStringLiteral("[]")}});
                         return noDisturbOk({{QStringLiteral("data"), periods}});
                     });
                 });
    server.route(post, DevServer::path('~', QStringLiteral("/ubus/services/userinfo/getMdrStatus/")),
                 [s](const Request &request) {
                     const QString teacher = teacherOfRequest(*s, request);
                     if (teacher.isEmpty())
                         return noDisturbSignedOut();
                     return Reply::envelope(QJsonObject{{QStringLiteral("status"), trusteeship(*s, teacher)}});
                 });
    server.route(post, DevServer::path('~', QStringLiteral("/api/user/app/trusteeshipPhone/")),
                 [s](const Request &request) {
                     const QString teacher = teacherOfRequest(*s, request);
                     if (teacher.isEmpty())
                         return noDisturbSignedOut();
                     // Stores the body's "type" as sent, with no check that it is "0" or "1"; a
                     // missing or non-string value stores "".
                     setTrusteeship(*s, teacher, request.data().toObject().value(QStringLiteral("type")).toString());
                     return Reply::envelope(QJsonValue(QJsonValue::Undefined));
                 });
    server.route(post, DevServer::path('~', QStringLiteral("/ubus/services/userinfo/status/")),
                 [s](const Request &request) {
                     return withOwnPeriods(*s, request, [&request](QVariantMap &, const QString &, QJsonArray &periods) {
                         const QJsonObject data = request.data().toObject();
                         // "ids" is one comma-separated string, for example "101,102"; ids naming
                         // no period of this teacher are ignored.
                         const QStringList ids = data.value(QStringLiteral("ids")).toString().split(QLatin1Char(','));
                         for (qsizetype i = 0; i < periods.size(); ++i) {
                             QJsonObject r = periods.at(i).toObject();
                             // Matching by text lets a stored number id 101 match the requested
                             // "101".
                             if (ids.contains(periodIdText(r.value(QStringLiteral("id"))))) {
                                 // The body's "status" is copied as sent, whatever its JSON type;
                                 // an absent one is stored as undefined.
                                 r.insert(QStringLiteral("status"), data.value(QStringLiteral("status")));
                                 periods.replace(i, r);
                             }
                         }
                         return Reply::envelope(QJsonValue(QJsonValue::Undefined));
                     });
                 });
    server.route(post, DevServer::path('~', QStringLiteral("/ubus/services/userinfo/delNoDisturbHour/")),
                 [s](const Request &request) {
                     return withOwnPeriods(*s, request, [&request](QVariantMap &, const QString &, QJsonArray &periods) {
                         // This route reads "id" from jsonObject(), while the status route reads
                         // "ids" from data(); an empty string splits to [""], which matches only a
                         // period whose id text is empty.
                         const QStringList ids =
                             request.jsonObject().value(QStringLiteral("id")).toString().split(QLatin1Char(','));
                         QJsonArray kept;
                         for (const QJsonValue &v : std::as_const(periods))
                             if (!ids.contains(periodIdText(v.toObject().value(QStringLiteral("id")))))
                                 kept.append(v);
                         periods = kept;
                         return noDisturbOk();
                     });
                 });
    server.route(post, DevServer::path('~', QStringLiteral("/ubus/services/userinfo/setNoDisturbHour/")),
                 [s](const Request &request) {
                     return withOwnPeriods(*s, request, [&request](QVariantMap &state, const QString &teacher,
                                                                QJsonArray &periods) {
                         const QJsonArray entries = request.jsonObject().value(QStringLiteral("data")).toArray();
                         // With no entries the reply carries code 5001 and status "error"; the
                         // list is still stored back unchanged.
                         if (entries.isEmpty())
                             return Reply::json(QJsonObject{{QStringLiteral("code"), 5001},
                                                            {QStringLiteral("msg"), QStringLiteral("请选择日期")},
                                                            {QStringLiteral("status"), QStringLiteral("error")}});
                         QJsonArray saved;
                         // Worked example: with the counter at 100 and two entries, the periods
                         // get ids 100 and 101, and 102 is stored for the next call.
                         qint64 next = state.value(kPeriodNextIdKey, 100).toLongLong();
                         for (const QJsonValue &v : entries) {
                             const QJsonObject e = v.toObject();
                             // The period is the token's teacher's, whoever the body names.
                             const QJsonObject r{{QStringLiteral("id"), next++},
                                                 {QStringLiteral("week"), e.value(QStringLiteral("week")).toInt()},
                                                 {QStringLiteral("start_dt"), e.value(QStringLiteral("startdt"))},
                                                 {QStringLiteral("finish_dt"), e.value(QStringLiteral("finishdt"))},
                                                 {QStringLiteral("status"), e.value(QStringLiteral("status"))},
                                                 {QStringLiteral("teacher_id"), teacher},
                                                 {QStringLiteral("remark"), QString()}};
                             periods.append(r);
                             saved.append(r);
                         }
                         // The counter is written inside the same lock as the periods, so two
                         // concurrent calls cannot hand out the same id.
                         state.insert(kPeriodNextIdKey, next);
                         // The echo holds only the records created by this call, not the teacher's
                         // whole list.
                         return noDisturbOk({{QStringLiteral("echo"), QJsonObject{{QStringLiteral("data"), saved}}}});
                     });
                 });
}

}  // namespace devserver
