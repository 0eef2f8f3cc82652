// The teaching-plan API of the stand-in; see Plans.h for its state.
#include "devserver/handlers/Plans.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Courses.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace devserver {

namespace {

// Each plan is kept here as compact JSON text keyed by its plan id. docs() seeds the map from the
// "/teachplan/view" fixture only while this key is absent, so any write that makes the key must
// come after that seeding.
constexpr const char *kDocsKey = "plans/docs";
// The counter for plans made here: the first is "7500", then "7501" and so on. It is not checked
// against the ids the fixture seeded.
constexpr const char *kPlanNextIdKey = "plans/nextId";
// Every sent plan id is appended here, so sending a plan twice lists it twice.
constexpr const char *kSentKey = "plans/sent";
// Each mail request is recorded as {receiverMail, courseId}, whatever the answer.
constexpr const char *kMailsKey = "plans/mails";
// The word the mail route answers with: "success" while unset, and an empty list when it is set to
// an empty text.
constexpr const char *kMailAnswerKey = "plans/mailAnswer";
// Route name → {code, msg}. A code of 0, or no entry, lets the route answer normally.
constexpr const char *kPlanForcedKey = "plans/forced";
// Order id → {orderId, planStatus, planId}, the plan states the course tab shows. orderPlans()
// seeds it from the fixture on first use.
constexpr const char *kOrderPlansKey = "courses/plans";
// Plan id → the teacher who made it here. ownsPlan() asks this map only for orders that neither
// this teacher nor another one holds.
constexpr const char *kPlanOwnersKey = "plans/owners";

// Builds a route path from the '#' prefix and the given path.
QString teach(const char *p) { return DevServer::path('#', QLatin1String(p)); }

// Whole numbers become integer text, so 7500.0 gives "7500" and not "7500.0"; 2.5 stays "2.5". A
// value that is neither a number nor a string gives empty text.
QString valueText(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    return v.toString();
}

// --- The catalogue -----------------------------------------------------------------------------
// Grades 7 to 9, two versions each, two volumes each, four units per volume and three contents
// per unit, for each subject. Ids are texts, as the plan server sends them. The teacher's own
// subject has the plain versions ("12" 人教版, "13" 北师大版); the other subjects among the
// teacher's course cards and order messages follow them as versions of their own ("12YW"
// 人教版·语文), so that a card of another subject gets that subject's textbook and units.

struct Grade { const char *id; const char *name; };
// A grade id is the first digit of a unit id's four digits.
constexpr Grade kGrades[] = {{"7", "七年级"}, {"8", "八年级"}, {"9", "九年级"}};
struct Version { const char *id; const char *name; };
// A version's index here (0 or 1), not its id, is the second digit of a unit id.
constexpr Version kVersions[] = {{"12", "人教版"}, {"13", "北师大版"}};
struct Volume { const char *id; const char *name; };
// The client sends the ids "40" and "41". The index (0 or 1) is the third digit of a unit id.
constexpr Volume kVolumes[] = {{"40", "上册"}, {"41", "下册"}};
// Each row is {student level id, its name}, listed in this order.
const char *const kLevels[][2] = {{"1", "基础薄弱"}, {"2", "基础一般"}, {"3", "基础扎实"}};
// units is indexed by the unit number minus one (numbers 1 to 4).
struct Subject { const char *code; const char *name; const char *units[4]; };
// 数学 first: a unit id without a subject is a 数学 unit ("7001").
constexpr Subject kSubjects[] = {
    {"SX", "数学", {"有理数", "整式的加减", "一元一次方程", "几何图形初步"}},
    {"YW", "语文", {"现代文阅读", "古诗文诵读", "名著导读", "写作与表达"}},
    {"YY", "英语", {"词汇与语法", "听力与口语", "阅读理解", "书面表达"}},
    {"WL", "物理", {"机械运动", "声现象", "光现象", "物态变化"}},
    {"HX", "化学", {"走进化学世界", "我们周围的空气", "物质构成的奥秘", "自然界的水"}},
    {"SW", "生物", {"生物和生物圈", "细胞是生命活动的基本单位", "生物体的结构层次", "绿色植物"}},
    {"LS", "历史", {"中国古代史", "中国近代史", "世界古代史", "世界近代史"}},
    {"DL", "地理", {"地球和地图", "陆地和海洋", "天气与气候", "居民与聚落"}},
    {"ZZ", "政治", {"成长的节拍", "友谊的天空", "师长情谊", "生命的思考"}},
    {"KX", "科学", {"观察与测量", "物质的特性", "生命的奥秘", "地球与宇宙"}},
};
// Indexed by the content number minus one, so content numbers run from 1 to 3.
const char *const kContentNames[] = {"概念讲解", "例题精讲", "练习与测评"};

// A linear search by the `id` member, usable with Grade, Version or Volume. It returns nullptr
// when no entry matches.
template <class T, size_t N>
const T *find(const T (&all)[N], const QString &id)
{
    for (const T &t : all)
        if (id == QLatin1String(t.id))
            return &t;
    return nullptr;
}

// Matches a two-letter code such as "YW"; any other text gives nullptr.
const Subject *subjectOf(const QString &code)
{
    for (const Subject &s : kSubjects)
        if (code == QLatin1String(s.code))
            return &s;
    return nullptr;
}

// The subject a unit or version id names by its first two letters; 数学 when it names none.
const Subject *subjectPrefix(const QString &id, QString *rest)
{
    // Only an id that starts with a letter is read as code plus rest. "YW7001" gives 语文 and
    // "7001", "7001" gives 数学 and "7001", and "XX7001" gives nullptr, which callers treat as no
    // such id.
    if (id.size() >= 2 && id.at(0).isLetter()) {
        *rest = id.mid(2);
        return subjectOf(id.left(2));
    }
    *rest = id;
    return &kSubjects[0];
}

// A version id: the publisher's, followed by the subject's code unless it is 数学 ("12",
// "12YW").
struct VersionChoice
{
    const Version *version;
    const Subject *subject;
};

std::optional<VersionChoice> versionById(const QString &id)
{
    // "12" gives 人教版 数学 and "13YW" gives 北师大版 语文. "12SX" is refused, because 数学's versions carry
    // no code. "14" and "12ABC" give no publisher or no subject.
    const Version *v = find(kVersions, id.left(2));
    const Subject *s = id.size() == 2 ? &kSubjects[0] : subjectOf(id.mid(2));
    if (!v || !s || (id.size() > 2 && s == &kSubjects[0]))
        return std::nullopt;
    return VersionChoice{v, s};
}

QString versionId(const Version &v, const Subject *s)
{
    // The inverse of versionById(): 数学 adds no code to the publisher id.
    return QLatin1String(v.id) + (s == &kSubjects[0] ? QString() : QLatin1String(s->code));
}

// Unit ids: the subject (none for 数学), grade, version index, volume index and unit number:
// "7" "0" "0" "1" → "7001", 语文's "YW7001".
struct Unit
{
    QString id, name;
    const Subject *subject;
    const Grade *grade;
    const Version *version;
    const Volume *volume;
    int number;
};

std::optional<Unit> unitById(const QString &id)
{
    // Filled by subjectPrefix() with the part after any subject code, and required to hold exactly
    // four characters.
    QString digits;
    const Subject *subject = subjectPrefix(id, &digits);
    if (!subject || digits.size() != 4)
        return std::nullopt;
    const Grade *g = find(kGrades, digits.left(1));
    const int version = digits.mid(1, 1).toInt(), volume = digits.mid(2, 1).toInt(),
              n = digits.mid(3, 1).toInt();
    // Worked example: "YW8012" gives grade 八年级, version digit 0 (人教版), volume digit 1 (下册) and
    // unit 2, named "第2单元 古诗文诵读".
    if (!g || version > 1 || volume > 1 || n < 1 || n > 4)
        return std::nullopt;
    return Unit{id, QStringLiteral("第%1单元 %2").arg(n).arg(QString::fromUtf8(subject->units[n - 1])),
                subject, g, &kVersions[version], &kVolumes[volume], n};
}

// Builds the unit id from a subject and its four digits, adding the subject code only for subjects
// other than 数学.
QString unitId(const Subject *subject, const QString &digits)
{
    return (subject == &kSubjects[0] ? QString() : QLatin1String(subject->code)) + digits;
}

// Ids are mapped to indexes before building unit ids. For example, grade "7", version "13YW" and
// volume "41" give "YW7111" to "YW7114". Any unknown part gives an empty list.
QList<Unit> unitsOf(const QString &gradeId, const QString &versionText, const QString &volumeId)
{
    QList<Unit> out;
    const Grade *g = find(kGrades, gradeId);
    const std::optional<VersionChoice> choice = versionById(versionText);
    int version = -1, volume = -1;
    for (int i = 0; i < 2; ++i) {
        // The version is matched by pointer identity with the catalogue entry that versionById()
        // returned.
        if (choice && choice->version == &kVersions[i]) version = i;
        if (volumeId == QLatin1String(kVolumes[i].id)) volume = i;
    }
    if (!g || version < 0 || volume < 0)
        return out;
    for (int n = 1; n <= 4; ++n)
        if (auto u = unitById(unitId(choice->subject, QStringLiteral("%1%2%3%4").arg(QLatin1String(g->id)).arg(version).arg(volume).arg(n))))
            out.append(*u);
    return out;
}

// Content ids: the unit id and the content number, "7001" "2" → "70012".
QJsonObject content(const Unit &u, int k)
{
    // The version name carries the subject only for subjects other than 数学, for example "人教版·语文".
    const QString version = u.subject == &kSubjects[0]
                                ? QString::fromUtf8(u.version->name)
                                : QStringLiteral("%1·%2").arg(QString::fromUtf8(u.version->name),
                                                             QString::fromUtf8(u.subject->name));
    // A content says its unit's topic, but for 数学's (their names were there first).
    const QString topic = u.subject == &kSubjects[0]
                              ? QString()
                              : QString::fromUtf8(u.subject->units[u.number - 1]) + QStringLiteral("·");
    // courseId is the unit id plus k. The name is "1.2 例题精讲" for 数学, and "2.1 古诗文诵读·概念讲解" for 语文's
    // second unit. Every content counts two hours.
    return QJsonObject{{"courseId", u.id + QString::number(k)},
                       {"courseName", QStringLiteral("%1.%2 %3%4").arg(u.number).arg(k).arg(topic, QString::fromUtf8(kContentNames[k - 1]))},
                       {"courseHour", "2"},
                       {"unitId", u.id},
                       {"unitName", u.name},
                       {"gradeId", QLatin1String(u.grade->id)},
                       {"gradeName", QString::fromUtf8(u.grade->name)},
                       {"versionId", versionId(*u.version, u.subject)},
                       {"versionName", version},
                       {"volumeId", QLatin1String(u.volume->id)},
                       {"volumeName", QString::fromUtf8(u.volume->name)}};
}

// The last character is the content number: "70012" gives unit "7001", content 2. An empty id
// leaves the unit part empty, which unitById() refuses.
std::optional<QJsonObject> contentById(const QString &id)
{
    const auto u = unitById(id.left(id.size() - 1));
    const int k = id.right(1).toInt();
    if (!u || k < 1 || k > 3)
        return std::nullopt;
    return content(*u, k);
}

// Splits "7_12_40" into {"7", "12", "40"}. A bare number such as 7 becomes {"7"} through
// valueText().
QStringList parts(const QJsonValue &data) { return valueText(data).split(QLatin1Char('_')); }

// --- Plans -------------------------------------------------------------------------------------

QVariantMap docs(DevServer &server, QVariantMap &state)
{
    // Seeding happens once. After that the key stays even when the fixture gave no rows, so a
    // later fixture is not read again.
    if (!state.contains(QLatin1String(kDocsKey))) {
        QVariantMap byId;
        if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), teach("/teachplan/view")))
            for (const QJsonValue &v : QJsonDocument::fromJson(fixture->body).object().value("data").toArray())
                byId.insert(valueText(v.toObject().value("planId")),
                            QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        state[QLatin1String(kDocsKey)] = byId;
    }
    // Returns a copy of the map. Changes must go through planStore().
    return state.value(QLatin1String(kDocsKey)).toMap();
}

// An unknown id finds no bytes and gives an empty object. Callers read that as "no such plan".
QJsonObject docOf(const QVariantMap &docs, const QString &id)
{
    return QJsonDocument::fromJson(docs.value(id).toByteArray()).object();
}

// Replaces the whole map under kDocsKey. Without a docs() call before it, this would create the
// key and stop the fixture plans from ever being seeded.
void planStore(QVariantMap &state, const QString &id, const QJsonObject &doc)
{
    QVariantMap all = state.value(QLatin1String(kDocsKey)).toMap();
    all[id] = QJsonDocument(doc).toJson(QJsonDocument::Compact);
    state[QLatin1String(kDocsKey)] = all;
}

QString nextPlanId(QVariantMap &state)
{
    // The default 7500 applies only before the first plan. Each call moves the counter on, even
    // when the plan is then refused.
    const qint64 id = state.value(QLatin1String(kPlanNextIdKey), 7500).toLongLong();
    state[QLatin1String(kPlanNextIdKey)] = id + 1;
    return QString::number(id);
}

// The plan states of the course tab, first taken from the demo fixture as the courses group
// takes them, so that a plan made here does not hide the others.
QVariantMap orderPlans(DevServer &server, QVariantMap &state)
{
    // The fixture rows without an "orderId" are skipped. Rows are keyed by the order id as text.
    if (!state.contains(QLatin1String(kOrderPlansKey))) {
        QVariantMap byOrder;
        if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), teach("/teachplan/order/detail")))
            for (const QJsonValue &v : QJsonDocument::fromJson(fixture->body).object().value("data").toArray())
                if (v.toObject().contains("orderId"))
                    byOrder.insert(valueText(v.toObject().value("orderId")), v.toObject().toVariantMap());
        state[QLatin1String(kOrderPlansKey)] = byOrder;
    }
    return state.value(QLatin1String(kOrderPlansKey)).toMap();
}

void setOrderPlan(DevServer &server, QVariantMap &state, const QString &orderId, const QString &planId,
                  const char *status)
{
    // A plan made without an order adds no row to the course tab.
    if (orderId.isEmpty())
        return;
    QVariantMap byOrder = orderPlans(server, state);
    // The whole row is replaced, so an order that gets a new plan forgets its earlier plan id and
    // status.
    byOrder[orderId] = QVariantMap{{"orderId", orderId}, {"planStatus", QLatin1String(status)}, {"planId", planId}};
    state[QLatin1String(kOrderPlansKey)] = byOrder;
}

// Whether the plan is the teacher's: the plan of an order is the order's teacher's, whoever made
// it (an earlier stand-in let a teacher make one for another's pending order); else one they
// made here; a plan that neither names (the demo's, a test's) is the stand-in's own teachers'.
bool ownsPlan(DevServer &server, QVariantMap &state, const QString &teacher, const QString &planId)
{
    // A request that resolves to no teacher owns nothing.
    if (teacher.isEmpty())
        return false;
    bool named = false;
    // The first order row naming this plan that decides the case wins. An order that is neither
    // this teacher's nor another's only marks the plan as named, and the loop goes on.
    for (const QVariant &p : orderPlans(server, state)) {
        const QVariantMap m = p.toMap();
        if (valueText(QJsonValue::fromVariant(m.value(QStringLiteral("planId")))) != planId)
            continue;
        named = true;
        const QString order =
            valueText(QJsonValue::fromVariant(m.value(QStringLiteral("orderId"))));
        if (isCourseOrderOf(server, teacher, order))
            return true;
        if (isAnotherTeachersOrder(server, teacher, order))
            return false;
    }
    // Reached when no order decided. A plan made here belongs to its maker.
    const QString owner =
        state.value(QLatin1String(kPlanOwnersKey)).toMap().value(planId).toString();
    if (!owner.isEmpty())
        return owner == teacher;
    // A plan no order and no maker names (a fixture or test plan) belongs to every teacher that
    // isNewTeacher() does not report as new. A plan named only by undecided orders belongs to
    // nobody.
    return !named && !isNewTeacher(server, teacher);
}

// A new plan, the teacher's, for one of the teacher's orders (or none).
QJsonObject makePlan(DevServer &server, QVariantMap &state, const QString &teacher, const QString &orderId,
                     const QJsonValue &title, const QJsonArray &teaches)
{
    // Seeds the fixture plans first, so that planStore() below does not create the key without
    // them.
    docs(server, state);
    const QString id = nextPlanId(state);
    const QJsonObject doc{{"planId", id}, {"planTitle", title}, {"teaches", teaches}};
    planStore(state, id, doc);
    QVariantMap owners = state.value(QLatin1String(kPlanOwnersKey)).toMap();
    owners.insert(id, teacher);
    state[QLatin1String(kPlanOwnersKey)] = owners;
    // The order's tab row now points at the new plan, as not yet sent.
    setOrderPlan(server, state, orderId, id, "not_send");
    return doc;
}

// Used for both an unknown plan and another teacher's plan, so the two look the same to the
// client.
Reply noSuchPlan() { return Reply::missing(QStringLiteral("教学计划不存在")); }

// A demo plan for an order the course tab says has one but that nobody stored here: four
// lessons from the first unit of 七年级 人教版 上册.
QJsonObject madeUpPlan(const QString &id)
{
    // Three lessons, one per content of unit "7001". The teach ids are "<plan id>-1" to "-3", and
    // a fourth empty lesson "<plan id>-4" follows.
    QJsonArray teaches;
    const auto first = unitById(QStringLiteral("7001"));
    for (int k = 1; k <= 3; ++k)
        teaches.append(QJsonObject{{"teachId", QStringLiteral("%1-%2").arg(id).arg(k)},
                                   {"teachName", content(*first, k).value("courseName").toString()},
                                   {"courses", QJsonArray{content(*first, k)}}});
    teaches.append(QJsonObject{{"teachId", QStringLiteral("%1-4").arg(id)}, {"teachName", ""}, {"courses", QJsonArray()}});
    return QJsonObject{{"planId", id}, {"planTitle", QStringLiteral("初一数学提高计划")}, {"teaches", teaches}};
}

std::optional<Reply> forcedPlanAnswer(const QVariantMap &state, const char *name)
{
    // Reads the entry forcePlanAnswer() stored under this route's name.
    const QVariantMap f = state.value(QLatin1String(kPlanForcedKey)).toMap().value(QLatin1String(name)).toMap();
    // A stored code of 0 switches the forcing off, so forcePlanAnswer(name, 0, …) undoes an
    // earlier forcing.
    if (f.isEmpty() || f.value(QStringLiteral("code")).toInt() == 0)
        return std::nullopt;
    return Reply::failure(f.value(QStringLiteral("code")).toInt(), f.value(QStringLiteral("msg")).toString());
}

// The "null" list the plan server sends for no rows.
Reply planRows(const QJsonArray &all)
{
    // An empty result becomes a one-element array holding the string "null", not an empty array.
    return Reply::envelope(all.isEmpty() ? QJsonArray{QStringLiteral("null")} : all);
}

}  // namespace

// Seeds the fixture plans if needed. An unknown id gives an empty object. No ownership is checked
// here.
QJsonObject planDocument(DevServer &server, const QString &planId)
{
    QJsonObject out;
    server.withState([&](QVariantMap &state) { out = docOf(docs(server, state), planId); });
    return out;
}

// Replaces the plan under `planId` whole, with no owner recorded and no order row written.
void setPlanDocument(DevServer &server, const QString &planId, const QJsonObject &plan)
{
    // The docs() call comes first so that the fixture plans are kept alongside this one.
    server.withState([&](QVariantMap &state) {
        docs(server, state);
        planStore(state, planId, plan);
    });
}

// The forcing persists: the route keeps refusing with `code` and `msg` until it is forced again
// with code 0.
void forcePlanAnswer(DevServer &server, const QString &name, int code, const QString &msg)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap f = state.value(QLatin1String(kPlanForcedKey)).toMap();
        f[name] = QVariantMap{{"code", code}, {"msg", msg}};
        state[QLatin1String(kPlanForcedKey)] = f;
    });
}

// Each route first checks for a forced refusal, then runs its handler; everything is served as
// POST under teach() paths.
void installPlansHandlers(DevServer &server)
{
    // A handler that first honours a forced refusal under `name`.
    const auto route = [&server](const char *path, const char *name, std::function<Reply(const Request &)> h) {
        // `name` points to a string literal, so the stored pointer stays valid for the server's
        // life.
        server.route(QStringLiteral("POST"), teach(path), [&server, name, h](const Request &r) {
            std::optional<Reply> reply;
            // The forced check uses its own withState call, and h runs after it returns, outside
            // that call. Handlers take the state themselves.
            server.withState([&](QVariantMap &state) { reply = forcedPlanAnswer(state, name); });
            return reply ? *reply : h(r);
        });
    };

    // The grades need no request data: all three are listed.
    route("/teachplan/baseinfo/grade/list", "grade", [](const Request &) {
        QJsonArray all;
        for (const Grade &g : kGrades)
            all.append(QJsonObject{{"gradeId", QLatin1String(g.id)}, {"gradeName", QString::fromUtf8(g.name)}});
        return planRows(all);
    });
    // The teacher's own subject first (plain names), then every other subject of the
    // teacher's cards and order messages (named with the subject).
    route("/teachplan/baseinfo/version/ganged/list", "version", [&server](const Request &r) {
        QJsonArray all;
        // The request data must be a known grade id. Anything else gives the "null" list.
        if (!find(kGrades, valueText(r.data())))
            return planRows(all);
        const QString teacher = teacherOfRequest(server, r);
        const Subject *own = &kSubjects[0];
        // The teacher's subject field is split on commas, and the first code the catalogue knows
        // becomes the own subject. 数学 is used when none is known.
        const QString taught = teacherRecord(server, accountForUserId(server, teacher))
                                   .value("teacherDetail").toObject().value("subject").toString();
        for (const QString &code : taught.split(QLatin1Char(','))) {
            if (const Subject *s = subjectOf(code.trimmed())) {
                own = s;
                break;
            }
        }
        QList<const Subject *> subjects{own};
        // Subjects from the teacher's cards and orders follow in the order given, each once, and
        // unknown codes are dropped.
        for (const QString &code : courseSubjectsOf(server, teacher)) {
            const Subject *s = subjectOf(code);
            if (s && !subjects.contains(s))
                subjects.append(s);
        }
        for (const Subject *s : subjects) {
            for (const Version &v : kVersions) {
                // Worked example: for a 语文 teacher with a 数学 card, the list is "12YW" named "人教版",
                // "13YW" named "北师大版", then "12" named "人教版·数学" and "13" named "北师大版·数学".
                const QString name = s == own ? QString::fromUtf8(v.name)
                                              : QStringLiteral("%1·%2").arg(QString::fromUtf8(v.name),
                                                                           QString::fromUtf8(s->name));
                all.append(QJsonObject{{"versionId", versionId(v, s)}, {"versionName", name}});
            }
        }
        return planRows(all);
    });
    route("/teachplan/baseinfo/volume/ganged/list", "volume", [](const Request &r) {
        // The data is expected as "grade_version". A request with any other number of parts lists
        // no volumes.
        const QStringList p = parts(r.data());
        QJsonArray all;
        // Both volumes are listed for any valid grade and version.
        if (p.size() == 2 && find(kGrades, p[0]) && versionById(p[1]))
            for (const Volume &v : kVolumes)
                all.append(QJsonObject{{"volumeId", QLatin1String(v.id)}, {"volumeName", QString::fromUtf8(v.name)}});
        return planRows(all);
    });
    route("/teachplan/baseinfo/level/list", "level", [](const Request &) {
        QJsonArray all;
        for (const auto &l : kLevels)
            all.append(QJsonObject{{"studentLevelId", QLatin1String(l[0])}, {"studentLevelName", QString::fromUtf8(l[1])}});
        return planRows(all);
    });
    // "grade_version_volume_subject": the units of that textbook.
    route("/teachplan/detail/unit/ganged/list", "unit", [](const Request &r) {
        const QStringList p = parts(r.data());
        QJsonArray all;
        if (p.size() >= 3)
            for (const Unit &u : unitsOf(p[0], p[1], p[2]))
                all.append(QJsonObject{{"unitId", u.id}, {"unitName", u.name}});
        return planRows(all);
    });
    // "unit_subject": the contents of that unit.
    route("/teachplan/course/ganged/list", "course", [](const Request &r) {
        QJsonArray all;
        // Only the first part is read as a unit id. An unknown unit gives the "null" list.
        if (const auto u = unitById(parts(r.data()).value(0)))
            for (int k = 1; k <= 3; ++k) {
                const QJsonObject c = content(*u, k);
                all.append(QJsonObject{{"courseId", c.value("courseId")}, {"courseName", c.value("courseName")},
                                       {"courseHour", c.value("courseHour")}, {"url", ""}});
            }
        return planRows(all);
    });

    // A default plan: one lesson per content from the start unit on, as many as half the hours
    // (at least one, at most twelve).
    route("/teachplan/generate/addsave", "generate", [&server](const Request &r) {
        // startUnitId, coursecardHour, orderId and planTitle are all read from the request's data
        // object.
        const QJsonObject d = r.data().toObject();
        const auto start = unitById(valueText(d.value("startUnitId")));
        if (!start)
            return Reply::missing(QStringLiteral("起始单元不存在"));
        // Worked example: 7 hours give 3 lessons, 0 hours give 1, and 30 hours are capped at 12.
        const int lessons = qBound(1, valueText(d.value("coursecardHour")).toInt() / 2, 12);
        QJsonArray teaches;
        // Lessons never run past unit 4 of the start volume. Starting at unit 3 therefore gives at
        // most 6 lessons, whatever the hours.
        for (int n = start->number; n <= 4 && teaches.size() < lessons; ++n) {
            // Swapping the unit number into the start id always yields a valid unit, because n
            // stays between start->number and 4.
            const Unit u = *unitById(start->id.left(start->id.size() - 1) + QString::number(n));
            for (int k = 1; k <= 3 && teaches.size() < lessons; ++k) {
                const QJsonObject c = content(u, k);
                teaches.append(QJsonObject{{"teachId", QString::number(teaches.size() + 1)},
                                           {"teachName", c.value("courseName")},
                                           {"courses", QJsonArray{c}}});
            }
        }
        const QString teacher = teacherOfRequest(server, r);
        const QString order = valueText(d.value("orderId"));
        // The plan is refused only for another teacher's order. An empty or unknown order id still
        // makes a plan.
        if (isAnotherTeachersOrder(server, teacher, order))
            return Reply::missing(QStringLiteral("订单不存在"));
        QJsonObject doc;
        server.withState([&](QVariantMap &state) {
            doc = makePlan(server, state, teacher, order, d.value("planTitle"), teaches);
        });
        return Reply::envelope(QJsonArray{doc});
    });
    route("/teachplan/detail/custom", "custom", [&server](const Request &r) {
        const QJsonObject d = r.data().toObject();
        const QString teacher = teacherOfRequest(server, r);
        const QString order = valueText(d.value("orderId"));
        if (isAnotherTeachersOrder(server, teacher, order))
            return Reply::missing(QStringLiteral("订单不存在"));
        QJsonObject doc;
        server.withState([&](QVariantMap &state) {
            // The same checks as a generated plan, but with no lessons, for the teacher to fill
            // in.
            doc = makePlan(server, state, teacher, order, d.value("planTitle"), QJsonArray());
        });
        return Reply::envelope(QJsonArray{doc});
    });
    route("/teachplan/view", "view", [&server](const Request &r) {
        const QString id = valueText(r.data());
        const QString teacher = teacherOfRequest(server, r);
        QJsonObject doc;
        server.withState([&](QVariantMap &state) {
            // A plan the teacher does not own leaves doc empty and is answered as missing.
            if (!ownsPlan(server, state, teacher, id))
                return;
            doc = docOf(docs(server, state), id);
            // An order the course tab lists with a plan that was never stored here.
            bool known = false;
            for (const QVariant &p : orderPlans(server, state))
                known = known || valueText(QJsonValue::fromVariant(p.toMap().value(QStringLiteral("planId")))) == id;
            // A made-up plan is stored, so that later edits and sends find it like any other plan.
            if (doc.isEmpty() && !id.isEmpty() && known) {
                doc = madeUpPlan(id);
                planStore(state, id, doc);
            }
        });
        if (doc.isEmpty())
            return noSuchPlan();
        return Reply::envelope(QJsonArray{doc});
    });
    // The edited plan replaces the stored one as it was sent: every key and number type comes
    // back unchanged.
    route("/teachplan/edit/updatesave", "store", [&server](const Request &r) {
        // Top-level keys that were sent overwrite the stored ones, and keys that were not sent are
        // kept. The plan id is read as text to find the plan.
        const QJsonObject d = r.data().toObject();
        const QString id = valueText(d.value("planId"));
        const QString teacher = teacherOfRequest(server, r);
        QJsonObject doc;
        server.withState([&](QVariantMap &state) {
            const QVariantMap all = docs(server, state);
            // Unlike view, an edit of a plan that is listed by an order but was never stored is
            // refused.
            if (!all.contains(id) || !ownsPlan(server, state, teacher, id))
                return;
            doc = docOf(all, id);
            for (auto it = d.begin(); it != d.end(); ++it)
                doc.insert(it.key(), it.value());
            planStore(state, id, doc);
        });
        if (doc.isEmpty())
            return noSuchPlan();
        return Reply::envelope(QJsonArray{doc});
    });
    route("/teachplan/send", "send", [&server](const Request &r) {
        const QString id = valueText(r.data());
        const QString teacher = teacherOfRequest(server, r);
        bool found = false;
        server.withState([&](QVariantMap &state) {
            // Sending needs the plan both stored here and owned by the teacher.
            found = docs(server, state).contains(id) && ownsPlan(server, state, teacher, id);
            if (!found)
                return;
            QVariantList sent = state.value(QLatin1String(kSentKey)).toList();
            sent.append(id);
            state[QLatin1String(kSentKey)] = sent;
            QVariantMap byOrder = orderPlans(server, state);
            // Every order row pointing at this plan becomes "sended", not just the first.
            for (auto it = byOrder.begin(); it != byOrder.end(); ++it) {
                QVariantMap p = it->toMap();
                if (valueText(QJsonValue::fromVariant(p.value(QStringLiteral("planId")))) == id) {
                    p[QStringLiteral("planStatus")] = QStringLiteral("sended");
                    *it = p;
                }
            }
            state[QLatin1String(kOrderPlansKey)] = byOrder;
        });
        if (!found)
            return noSuchPlan();
        return Reply::envelope(QStringLiteral("success"));
    });

    // The handout of a content: a page of its own, not the API's envelope.
    route("/teachplan/view/coursecontent", "handout", [](const Request &r) {
        // The data is a content id such as "70012". An unknown one gives a missing reply instead
        // of a page.
        const auto c = contentById(valueText(r.data()));
        if (!c)
            return Reply::missing(QStringLiteral("讲义不存在"));
        const QString name = c->value("courseName").toString().toHtmlEscaped();
        const QString unit = c->value("unitName").toString().toHtmlEscaped();
        // unitById() cannot fail here, because contentById() already parsed the same unit id.
        const bool maths = unitById(c->value("unitId").toString())->subject == &kSubjects[0];
        const QString example = maths ? QStringLiteral("例1：计算 (−3) + 5 − (−2)。")
                                      : QStringLiteral("例1：结合课本中的例子，说出本节的要点。");
        const QString practice = maths ? QStringLiteral("1. 写出三个负数。<br>2. 比较 −2 与 −5 的大小。")
                                       : QStringLiteral("1. 用自己的话概括本节内容。<br>2. 完成课后练习第1、2题。");
        // The content and unit names are HTML-escaped above. The example and practice texts are
        // fixed strings.
        const QString html = QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
            "<style>body{font-family:sans-serif;margin:16px;color:#333}h1{font-size:20px}"
            "h2{font-size:16px;color:#50c291}p{line-height:1.6}</style></head><body>"
            "<h1>%1</h1><p>%2</p><h2>一、学习目标</h2><p>理解本节的基本概念，能用它解决简单问题。</p>"
            "<h2>二、例题</h2><p>%3</p><h2>三、练习</h2>"
            "<p>%4</p></body></html>").arg(name, unit, example, practice);
        return Reply::html(html.toUtf8());
    });
    route("/teachplan/sendmail", "mail", [&server](const Request &r) {
        // The mail is recorded before the answer is chosen, so a mail is recorded even when the
        // configured answer is empty.
        const QJsonObject d = r.data().toObject();
        QString word;
        server.withState([&](QVariantMap &state) {
            QVariantList mails = state.value(QLatin1String(kMailsKey)).toList();
            mails.append(QVariantMap{{"receiverMail", d.value("receiverMail").toString()},
                                     {"courseId", valueText(d.value("courseId"))}});
            state[QLatin1String(kMailsKey)] = mails;
            word = state.value(QLatin1String(kMailAnswerKey), QStringLiteral("success")).toString();
        });
        return Reply::envelope(word.isEmpty() ? QJsonArray() : QJsonArray{word});
    });
}

}  // namespace devserver
