// The teacher's students on the loopback marketplace (see Students.h).
//
// State (in the server's shared state):
//   "students/contacts"     the contact entries (QJsonArray)
//   "students/list"         the students list (QJsonArray)
//   "students/profiles"     user id → profile (QJsonObject)
//   "students/evaluations"  the evaluations (QJsonArray)
//   "students/followed"     user ids of the teachers the teacher follows (QJsonArray); until
//                           set, every teacher counts as followed
//   "students/forced"       request name → {"code", "msg"}: forces that request's answer
//                           ("profile")
// A list not set yet starts from the demo fixture of its path, else empty. A teacher registered
// on the stand-in has its own contacts, students, evaluations and followed teachers ("<key>@<user
// id>", started empty; Account.h). The students list follows the teacher's course cards: the student of a
// card the list does not hold (an order accepted since) is answered first, made from the card.
//
// A student's profile (the one route that answers it, for the students' screens and the course
// cards' chat alike): one set for the student, else the demo profile with the student's own
// fields from the students list, else what the teacher's course cards ("courses/cards", or the
// demo cards) say of the student, else "学生不存在".
#include "devserver/handlers/Students.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"

#include <QJsonDocument>
#include <QSet>

namespace devserver {

namespace {

constexpr const char *kContactsKey = "students/contacts";
constexpr const char *kStudentsKey = "students/list";
constexpr const char *kProfilesKey = "students/profiles";
constexpr const char *kEvaluationsKey = "students/evaluations";
constexpr const char *kFollowedKey = "students/followed";
constexpr const char *kStudentForcedKey = "students/forced";

const QString kContactsPath = DevServer::path('~', QStringLiteral("/api/info/contact/list"));
const QString kStudentsPath = DevServer::path('~', QStringLiteral("/api/user/student/list/"));
const QString kProfilePath = DevServer::path('~', QStringLiteral("/api/student/profile/seconde/get/"));
const QString kProfileEditPath =
    DevServer::path('~', QStringLiteral("/api/student/profile/seconde/edit/"));
const QString kEvaluationsPath =
    DevServer::path('~', QStringLiteral("/api/second/user/snrating/list/"));
const QString kEvaluationDeletePath =
    DevServer::path('~', QStringLiteral("/api/second/user/snrating/del/"));
const QString kUnfollowPath = DevServer::path('~', QStringLiteral("/api/user/unfollowTeacher/"));
const QString kCardsPath = DevServer::path('~', QStringLiteral("/api/user/coursecard/student/lists"));

QJsonValue studentFixtureData(const DevServer &server, const QString &path)
{
    if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), path))
        return QJsonDocument::fromJson(fixture->body).object().value(QStringLiteral("data"));
    return QJsonValue(QJsonValue::Undefined);
}

// The list under `key`, started from the demo fixture the first time (call inside withState).
QJsonArray studentListOf(const DevServer &, QVariantMap &state, const QString &key, const QJsonArray &demo)
{
    if (!state.contains(key))
        state.insert(key, QVariant::fromValue(demo));
    return state.value(key).value<QJsonArray>();
}

QJsonArray demoEvaluations(const DevServer &server)
{
    return studentFixtureData(server, kEvaluationsPath).toObject().value(QStringLiteral("snRatingList")).toArray();
}

// Text of a JSON value as the client may send it: "12", 12 or 12.0 are all "12".
QString studentValueText(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return v.toString();
}

int pageNumber(const QJsonValue &v)
{
    const int page = v.isDouble() ? v.toInt() : v.toString().toInt();
    return page < 1 ? 1 : page;
}

QJsonArray slice(const QJsonArray &all, int page, int size)
{
    QJsonArray out;
    for (int i = (page - 1) * size; i < all.size() && i < page * size; ++i)
        out.append(all.at(i));
    return out;
}

void setList(DevServer &server, const char *key, const QJsonArray &list)
{
    server.withState([&](QVariantMap &state) { state.insert(QLatin1String(key), QVariant::fromValue(list)); });
}

// The demo data of a list (the evaluations' fixture holds them under "snRatingList").
QJsonArray demoList(const DevServer &server, const char *key, const QString &path)
{
    return key == kEvaluationsKey ? demoEvaluations(server) : studentFixtureData(server, path).toArray();
}

// The state key of `teacher`'s list (see teacherKey()): a teacher registered on the stand-in
// has its own, started empty; the others share one, started from the demo data.
QString keyOf(DevServer &server, const char *key, const QString &teacher)
{
    return teacherKey(server, QLatin1String(key), teacher);
}

QJsonArray readList(DevServer &server, const char *key, const QString &path, const QString &teacher = {})
{
    const QString k = keyOf(server, key, teacher);
    QJsonArray out;
    server.withState([&](QVariantMap &state) {
        out = studentListOf(server, state, k, k == QLatin1String(key) ? demoList(server, key, path) : QJsonArray());
    });
    return out;
}

// The name of a grade (1 to 12) as a student's profile writes it ("初中一年级").
QString studentGradeName(int grade)
{
    static const char *const numbers[] = {"一", "二", "三", "四", "五", "六"};
    if (grade >= 1 && grade <= 6)
        return QStringLiteral("小学%1年级").arg(QString::fromUtf8(numbers[grade - 1]));
    if (grade >= 7 && grade <= 9)
        return QStringLiteral("初中%1年级").arg(QString::fromUtf8(numbers[grade - 7]));
    if (grade >= 10 && grade <= 12)
        return QStringLiteral("高中%1年级").arg(QString::fromUtf8(numbers[grade - 10]));
    return {};
}

// The grade number (1 to 12) of a card's grade text ("五年级", "初二", "高三"); 0 when unknown.
int gradeOfCardText(const QString &text)
{
    static const QString numbers = QStringLiteral("一二三四五六");
    if (text.size() < 2)
        return 0;
    const int n = int(numbers.indexOf(text.at(1))) + 1;
    if (text.startsWith(QStringLiteral("初")) && n >= 1 && n <= 3)
        return 6 + n;
    if (text.startsWith(QStringLiteral("高")) && n >= 1 && n <= 3)
        return 9 + n;
    const int primary = int(numbers.indexOf(text.at(0))) + 1;
    return text.endsWith(QStringLiteral("年级")) && primary >= 1 ? primary : 0;
}

// The teacher's students: the list held for the teacher, and before it the student of every
// course card of the teacher's that the list does not hold yet (an order accepted since), the
// newest card first. Inside withState.
QJsonArray studentsOf(DevServer &server, QVariantMap &state, const QString &teacher)
{
    const QString key = keyOf(server, kStudentsKey, teacher);
    const QJsonArray listed = studentListOf(
        server, state, key,
        key == QLatin1String(kStudentsKey) ? demoList(server, kStudentsKey, kStudentsPath) : QJsonArray());
    QSet<QString> known;
    for (const QJsonValue &v : listed)
        known.insert(studentValueText(v.toObject().value(QStringLiteral("user_id"))));
    const QString cardsKey = teacherKey(server, QStringLiteral("courses/cards"), teacher);
    const QJsonArray cards =
        state.contains(cardsKey) ? QJsonArray::fromVariantList(state.value(cardsKey).toList())
        : cardsKey == QLatin1String("courses/cards") ? studentFixtureData(server, kCardsPath).toArray()
                                                      : QJsonArray();
    QJsonArray out;
    for (const QJsonValue &v : cards) {
        const QJsonObject c = v.toObject();
        const QString id = studentValueText(c.value(QStringLiteral("student_id")));
        if (id.isEmpty() || known.contains(id))
            continue;
        known.insert(id);
        const int grade = gradeOfCardText(c.value(QStringLiteral("grade")).toString());
        out.append(QJsonObject{{"id", QStringLiteral("card-%1").arg(studentValueText(c.value(QStringLiteral("order_id"))))},
                               {"user_id", id},
                               {"nickname", c.value(QStringLiteral("nickname")).toString()},
                               {"gender", c.value(QStringLiteral("gender")).toString(QStringLiteral("U"))},
                               {"avatar", c.value(QStringLiteral("avatar")).toString()},
                               {"avatar_new", c.value(QStringLiteral("avatar_new")).toString()},
                               {"current_grade", grade > 0 ? QString::number(grade) : QString()},
                               {"geo_hash", c.value(QStringLiteral("address")).toString()},
                               {"pri_mobile", c.value(QStringLiteral("phone")).toString()},
                               {"role", "1"},
                               {"status", "1"},
                               {"chatusername", id}});
    }
    for (const QJsonValue &v : listed)
        out.append(v);
    return out;
}

QJsonArray studentsOf(DevServer &server, const QString &teacher)
{
    QJsonArray out;
    server.withState([&](QVariantMap &state) { out = studentsOf(server, state, teacher); });
    return out;
}

// The profile of a user (see the top of this file); empty when the stand-in knows no such
// student.
QJsonObject profileOf(const DevServer &server, QVariantMap &state, const QString &userId)
{
    const QVariantMap profiles = state.value(QLatin1String(kProfilesKey)).toMap();
    if (profiles.contains(userId))
        return profiles.value(userId).value<QJsonObject>();
    if (userId.isEmpty())
        return {};
    const QJsonArray students =
        studentListOf(server, state, QLatin1String(kStudentsKey), studentFixtureData(server, kStudentsPath).toArray());
    for (const QJsonValue &v : students) {
        const QJsonObject s = v.toObject();
        if (studentValueText(s.value(QStringLiteral("user_id"))) != userId)
            continue;
        QJsonObject profile = studentFixtureData(server, kProfilePath).toObject();
        for (const char *key : {"nickname", "gender", "avatar", "avatar_new", "pri_mobile", "geo_hash",
                                "current_grade"})
            if (s.contains(QLatin1String(key)))
                profile.insert(QLatin1String(key), s.value(QLatin1String(key)));
        if (s.contains(QStringLiteral("current_grade")))
            profile.insert(QStringLiteral("grade_name"),
                           studentGradeName(studentValueText(s.value(QStringLiteral("current_grade"))).toInt()));
        profile.insert(QStringLiteral("chatUsername"), userId);
        profile.insert(QStringLiteral("user_id"), userId);
        return profile;
    }
    // Every course card the stand-in holds: the shared list (or the demo's) and those of the
    // teachers registered on the stand-in.
    QJsonArray cards = state.contains(QStringLiteral("courses/cards"))
                           ? QJsonArray::fromVariantList(state.value(QStringLiteral("courses/cards")).toList())
                           : studentFixtureData(server, kCardsPath).toArray();
    for (auto it = state.constBegin(); it != state.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1String("courses/cards@")))
            for (const QVariant &c : it.value().toList())
                cards.append(QJsonObject::fromVariantMap(c.toMap()));
    }
    for (const QJsonValue &v : std::as_const(cards)) {
        const QJsonObject c = v.toObject();
        if (studentValueText(c.value(QStringLiteral("student_id"))) != userId)
            continue;
        return QJsonObject{{"user_id", userId},
                           {"nickname", c.value(QStringLiteral("nickname"))},
                           {"gender", c.value(QStringLiteral("gender")).toString(QStringLiteral("U"))},
                           {"avatar", c.value(QStringLiteral("avatar")).toString()},
                           {"avatar_new", c.value(QStringLiteral("avatar_new")).toString()},
                           {"grade", c.value(QStringLiteral("grade")).toString()},
                           {"chatUsername", userId}};
    }
    return {};
}

// Whether the token's teacher may read and change this user's profile: the teacher's own (the
// student centre), or a student of the teacher's (the list and the course cards). Inside
// withState.
bool mayReachStudent(DevServer &server, QVariantMap &state, const QString &teacher, const QString &userId)
{
    if (teacher.isEmpty() || userId.isEmpty())
        return false;
    if (teacher == userId)
        return true;
    for (const QJsonValue &v : studentsOf(server, state, teacher))
        if (studentValueText(v.toObject().value(QStringLiteral("user_id"))) == userId)
            return true;
    return false;
}

}  // namespace

void setContacts(DevServer &server, const QJsonArray &contacts) { setList(server, kContactsKey, contacts); }
void setStudents(DevServer &server, const QJsonArray &students) { setList(server, kStudentsKey, students); }
void setEvaluations(DevServer &server, const QJsonArray &list) { setList(server, kEvaluationsKey, list); }
QJsonArray evaluations(DevServer &server) { return readList(server, kEvaluationsKey, kEvaluationsPath); }
QJsonArray evaluations(DevServer &server, const QString &teacherId)
{
    return readList(server, kEvaluationsKey, kEvaluationsPath, teacherId);
}
void setFollowedTeachers(DevServer &server, const QJsonArray &ids) { setList(server, kFollowedKey, ids); }
QJsonArray followedTeachers(DevServer &server) { return readList(server, kFollowedKey, QString()); }
int studentCount(DevServer &server, const QString &teacherId)
{
    return int(studentsOf(server, teacherId).size());
}
int evaluationCount(DevServer &server, const QString &teacherId)
{
    return int(evaluations(server, teacherId).size());
}

void setStudentProfile(DevServer &server, const QString &userId, const QJsonObject &profile)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap profiles = state.value(QLatin1String(kProfilesKey)).toMap();
        profiles.insert(userId, QVariant::fromValue(profile));
        state.insert(QLatin1String(kProfilesKey), profiles);
    });
}

QJsonObject studentProfile(DevServer &server, const QString &userId)
{
    QJsonObject out;
    server.withState([&](QVariantMap &state) { out = profileOf(server, state, userId); });
    return out;
}

void installStudentsHandlers(DevServer &server)
{
    DevServer *s = &server;
    const QString post = QStringLiteral("POST");

    // Contacts: ten a page; a page past the end is empty.
    server.route(post, kContactsPath, [s](const Request &request) {
        const int page = pageNumber(request.data().toObject().value(QStringLiteral("page")));
        return Reply::envelope(
            slice(readList(*s, kContactsKey, kContactsPath, teacherOfRequest(*s, request)), page, 10));
    });

    server.route(post, kStudentsPath, [s](const Request &request) {
        return Reply::envelope(studentsOf(*s, teacherOfRequest(*s, request)));
    });

    server.route(post, kProfilePath, [s](const Request &request) {
        const QString userId = studentValueText(request.data().toObject().value(QStringLiteral("user_id")));
        const QString teacher = teacherOfRequest(*s, request);
        QVariantMap forced;
        QJsonObject profile;
        s->withState([&](QVariantMap &state) {
            forced = state.value(QLatin1String(kStudentForcedKey)).toMap().value(QStringLiteral("profile")).toMap();
            if (forced.isEmpty() && mayReachStudent(*s, state, teacher, userId))
                profile = profileOf(*s, state, userId);
        });
        if (!forced.isEmpty())
            return Reply::failure(forced.value(QStringLiteral("code")).toInt(),
                                  forced.value(QStringLiteral("msg")).toString());
        if (profile.isEmpty())
            return Reply::failure(5001, QStringLiteral("学生不存在"));
        return Reply::envelope(profile);
    });

    // Saving keeps the fields sent: what the client sends empty is stored empty, as the
    // marketplace does.
    server.route(post, kProfileEditPath, [s](const Request &request) {
        const QJsonObject data = request.data().toObject();
        const QString userId = studentValueText(data.value(QStringLiteral("user_id")));
        if (userId.isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        const QString teacher = teacherOfRequest(*s, request);
        bool reached = false;
        s->withState([&](QVariantMap &state) {
            if (!(reached = mayReachStudent(*s, state, teacher, userId)))
                return;
            QJsonObject profile = profileOf(*s, state, userId);
            for (auto it = data.begin(); it != data.end(); ++it)
                profile.insert(it.key(), it.value());
            QVariantMap profiles = state.value(QLatin1String(kProfilesKey)).toMap();
            profiles.insert(userId, QVariant::fromValue(profile));
            state.insert(QLatin1String(kProfilesKey), profiles);
        });
        if (!reached)
            return Reply::failure(5001, QStringLiteral("学生不存在"));
        return Reply::envelope();
    });

    server.route(post, kEvaluationsPath, [s](const Request &request) {
        const QJsonObject data = request.data().toObject();
        const int page = pageNumber(data.value(QStringLiteral("currentPage")));
        int size = data.value(QStringLiteral("pageSize")).toInt();
        if (size < 1)
            size = 10;
        const QJsonArray all = readList(*s, kEvaluationsKey, kEvaluationsPath, teacherOfRequest(*s, request));
        return Reply::envelope(QJsonObject{{QStringLiteral("snRatingList"), slice(all, page, size)},
                                           {QStringLiteral("total"), all.size()}});
    });

    server.route(post, kEvaluationDeletePath, [s](const Request &request) {
        const QString id = studentValueText(request.data().toObject().value(QStringLiteral("snIds")));
        const QString key = keyOf(*s, kEvaluationsKey, teacherOfRequest(*s, request));
        bool removed = false;
        s->withState([&](QVariantMap &state) {
            QJsonArray list = studentListOf(*s, state, key,
                                     key == QLatin1String(kEvaluationsKey) ? demoEvaluations(*s) : QJsonArray());
            for (int i = 0; i < list.size(); ++i) {
                if (!id.isEmpty() && studentValueText(list.at(i).toObject().value(QStringLiteral("SN_rid"))) == id) {
                    list.removeAt(i);
                    removed = true;
                    break;
                }
            }
            state.insert(key, QVariant::fromValue(list));
        });
        return removed ? Reply::envelope() : Reply::failure(5001, QStringLiteral("评价不存在"));
    });

    server.route(post, kUnfollowPath, [s](const Request &request) {
        const QString teacher = studentValueText(request.data().toObject().value(QStringLiteral("userId")));
        // The token's teacher unfollows, whoever the body names as the follower.
        const QString key = keyOf(*s, kFollowedKey, teacherOfRequest(*s, request));
        bool removed = false;
        s->withState([&](QVariantMap &state) {
            // Until a test sets whom the stand-in's own teachers follow (the demo), every teacher
            // counts as followed; a new teacher follows nobody yet.
            if (key == QLatin1String(kFollowedKey) && !state.contains(key)) {
                removed = !teacher.isEmpty();
                return;
            }
            QJsonArray list = studentListOf(*s, state, key, {});
            for (int i = 0; i < list.size(); ++i) {
                if (studentValueText(list.at(i)) == teacher) {
                    list.removeAt(i);
                    removed = true;
                    break;
                }
            }
            state.insert(key, QVariant::fromValue(list));
        });
        return removed ? Reply::envelope() : Reply::failure(5001, QStringLiteral("未关注该老师"));
    });
}

}  // namespace devserver
