// Identity certification on the loopback marketplace: the teacher-role registration of the
// main API, and the drawn life photos ("$/background/…") that the profile records name.
//
// Registration answers a flat object whose "status" says the outcome. By default a request
// with a valid token and a valid-looking identity number is taken: the teacher's account and
// profile records then carry status -1 (under review) and the form's answers, so the next token
// sign-in and the next teacher-detail reply show them. A test (or the demo, through the admin
// route) picks another answer with "certification/answer":
//   "ok" (default), "refused" ({"status": "fail"}), "missing" (no "status" at all).
// Every registration received is kept under "certification/registrations" (the bodies, without
// their tokens).
//
// Consultancy certification on the certification API ("*"): the service organisations matched
// by a part of their name ("/auth/agency/match"), the majors, titles and ranks of a title
// ("/auth/major/list", "/auth/title/list", "/auth/rank/ganged/list"), the skills tree
// ("/auth/good/list", "children" an array or "" as the marketplace sends it) and the submission
// ("/auth/addsave/"). The lists are demo data unless a test puts its own under
// "consultancy/organizations", "consultancy/majors", "consultancy/titles", "consultancy/skills"
// (each a list of records) or "consultancy/ranks" (a map from title id to its ranks); a list set
// to a text is answered as the refusal {"code": 5000, "msg": that text}. Submissions are kept
// under "consultancy/submissions" (the bodies, without their tokens); "consultancy/answer" picks
// the answer: "ok" (default; the consultancy certification of the token's teacher is then under
// review, Certification.h), "refused" (code 5000) or "garbage" (not JSON),
// "consultancy/answerDelayMs" how late it comes. The search for the text under
// "consultancy/slowMatch" is answered 500 ms late.
//
// Admin route (with the stand-in's admin token):
//   POST /admin/certification  {"account": "13800138000", "status": 0, "answer": "ok",
//                               "consultancy": "not_auth"}
// sets the teacher's certification status (0 not certified, 1 certified, -1 under review,
// other: failed) in both records, the registration's answer and the teacher's consultancy state
// ("not_auth", "in_auth", "authed", "not_passed"); each key is optional.
#include "devserver/handlers/Certification.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Profile.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace devserver {

namespace {

constexpr const char *kAnswerKey = "certification/answer";
constexpr const char *kRegistrationsKey = "certification/registrations";
constexpr const char *kSubmissionsKey = "consultancy/submissions";
constexpr const char *kConsultancyStateKey = "mine/authResult";

// A request as it is kept: without the token that signs its teacher in.
void keepRequest(DevServer &server, const char *key, QJsonObject body)
{
    body.remove(QStringLiteral("token"));
    server.withState([&](QVariantMap &state) {
        QVariantList all = state.value(QLatin1String(key)).toList();
        all.append(body.toVariantMap());
        state[QLatin1String(key)] = all;
    });
}

QString userIdOf(DevServer &server, const QString &account)
{
    const QJsonObject record = teacherRecord(server, account);
    return record.isEmpty() ? QString() : QString::number(record.value(QStringLiteral("user_id")).toInteger());
}

void setStatus(DevServer &server, const QString &account, int status, const QJsonObject &fields = {})
{
    QJsonObject profile = fields;
    profile.insert(QStringLiteral("status"), status);
    setProfileFields(server, userIdOf(server, account), profile);
    updateTeacherRecord(server, account, {{QStringLiteral("status"), status}});
}

// A life photo: hills under a sky with the sun, drawn (no name or number on it: a photo shows a
// place, not the file it came from).
QByteArray drawnLifePhoto()
{
    QImage image(1242, 621, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(QStringLiteral("#8fd3f4")));
    sky.setColorAt(1, QColor(QStringLiteral("#e0f4fb")));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(QStringLiteral("#ffd56b")));
    p.drawEllipse(QPointF(960, 150), 70, 70);
    const auto hill = [&](const QColor &colour, qreal top, qreal left, qreal right) {
        QPainterPath path;
        path.moveTo(left, image.height());
        path.quadTo((left + right) / 2, top, right, image.height());
        path.closeSubpath();
        p.setBrush(colour);
        p.drawPath(path);
    };
    hill(QColor(QStringLiteral("#3fc9cb")), 180, -300, 900);
    hill(QColor(QStringLiteral("#50c291")), 260, 400, 1600);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

QJsonArray organizationsDemo()
{
    const char *names[] = {"北京新东方学校", "北京学而思教育", "北京四中网校", "石家庄博学教育咨询中心",
                           "石家庄育才家教服务中心", "河北师大家教中心", "天津学大教育", "上海精锐教育",
                           "广州卓越教育", "杭州思源教育咨询"};
    QJsonArray out;
    int id = 101;
    for (const char *name : names)
        out.append(QJsonObject{{QStringLiteral("agencyId"), id++}, {QStringLiteral("agencyName"), QString::fromUtf8(name)}});
    return out;
}

QJsonArray namedList(const char *idKey, const char *nameKey, std::initializer_list<std::pair<int, const char *>> rows)
{
    QJsonArray out;
    for (const auto &[id, name] : rows)
        out.append(QJsonObject{{QLatin1String(idKey), id}, {QLatin1String(nameKey), QString::fromUtf8(name)}});
    return out;
}

QJsonArray majorsDemo()
{
    return namedList("majorId", "majorName",
                     {{1, "数学"}, {2, "语文"}, {3, "英语"}, {4, "物理"}, {5, "化学"}, {6, "心理咨询"}, {7, "学业规划"}});
}

QJsonArray titlesDemo()
{
    return namedList("titleId", "titleName", {{1, "初级职称"}, {2, "中级职称"}, {3, "副高级职称"}, {4, "正高级职称"}});
}

QJsonObject ranksDemo()
{
    return {{QStringLiteral("1"), namedList("rankId", "rankName", {{11, "三级教师"}, {12, "二级教师"}})},
            {QStringLiteral("2"), namedList("rankId", "rankName", {{21, "一级教师"}})},
            {QStringLiteral("3"), namedList("rankId", "rankName", {{31, "高级教师"}})},
            {QStringLiteral("4"), namedList("rankId", "rankName", {{41, "正高级教师"}})}};
}

QJsonObject skill(int id, const char *name, const QJsonValue &children = QString())
{
    return {{QStringLiteral("goodId"), id}, {QStringLiteral("goodName"), QString::fromUtf8(name)},
            {QStringLiteral("children"), children}};
}

QJsonArray skillsDemo()
{
    auto leaves = [](int first, std::initializer_list<const char *> names) {
        QJsonArray out;
        for (const char *name : names)
            out.append(skill(first++, name));
        return out;
    };
    return QJsonArray{
        skill(1, "学科辅导",
              QJsonArray{skill(11, "小学", leaves(111, {"语文", "数学", "英语", "奥数"})),
                         skill(12, "初中", leaves(121, {"数学", "物理", "化学", "英语", "语文"})),
                         skill(13, "高中", leaves(131, {"数学", "物理", "化学", "生物", "英语"}))}),
        skill(2, "升学规划", leaves(21, {"小升初", "中考志愿填报", "高考志愿填报", "自主招生", "出国留学"})),
        skill(3, "心理辅导", leaves(31, {"学习动力", "考试焦虑", "亲子沟通", "青春期心理"})),
        skill(4, "学习方法", QJsonArray{skill(41, "习惯养成", leaves(411, {"预习复习", "时间管理", "错题整理"})),
                                         skill(42, "记忆方法")}),
    };
}

// A list a test put under `key`, else the demo list; a text there is a refusal.
Reply listReply(DevServer &server, const char *key, const QJsonValue &demo)
{
    const QVariant set = server.value(QLatin1String(key));
    if (set.typeId() == QMetaType::QString)
        return Reply::failure(5000, set.toString());
    return Reply::envelope(set.isValid() ? QJsonValue::fromVariant(set) : demo);
}

}  // namespace

QString consultancyState(DevServer &server, const QString &userId)
{
    const QVariant set = server.value(teacherKey(server, QLatin1String(kConsultancyStateKey), userId));
    if (set.isValid())
        return set.toString();
    return isNewTeacher(server, userId) ? QStringLiteral("not_auth") : QStringLiteral("authed");
}

void setConsultancyState(DevServer &server, const QString &userId, const QString &state)
{
    if (!userId.isEmpty())
        server.setValue(teacherKey(server, QLatin1String(kConsultancyStateKey), userId), state);
}

void installCertificationHandlers(DevServer &server)
{
    DevServer *s = &server;
    const auto cms = [](const char *p) { return DevServer::path('*', QString::fromLatin1(p)); };

    server.route(QStringLiteral("POST"), cms("/auth/agency/match"), [s](const Request &request) {
        const QString text = request.data().toString();
        const QVariant set = s->value(QStringLiteral("consultancy/organizations"));
        if (set.typeId() == QMetaType::QString)
            return Reply::failure(5000, set.toString());
        const QJsonArray all = set.isValid() ? QJsonArray::fromVariantList(set.toList()) : organizationsDemo();
        QJsonArray matched;
        for (const QJsonValue &o : all)
            if (o.toObject().value(QStringLiteral("agencyName")).toString().contains(text, Qt::CaseInsensitive))
                matched.append(o);
        Reply reply = Reply::envelope(matched);
        if (text == s->value(QStringLiteral("consultancy/slowMatch")).toString())
            reply.after(500);
        return reply;
    });
    server.route(QStringLiteral("POST"), cms("/auth/major/list"),
                 [s](const Request &) { return listReply(*s, "consultancy/majors", majorsDemo()); });
    server.route(QStringLiteral("POST"), cms("/auth/title/list"),
                 [s](const Request &) { return listReply(*s, "consultancy/titles", titlesDemo()); });
    server.route(QStringLiteral("POST"), cms("/auth/rank/ganged/list"), [s](const Request &request) {
        const QString titleId = request.data().toVariant().toString();
        const QVariant set = s->value(QStringLiteral("consultancy/ranks"));
        if (set.typeId() == QMetaType::QString)
            return Reply::failure(5000, set.toString());
        const QJsonObject byTitle = set.isValid() ? QJsonObject::fromVariantMap(set.toMap()) : ranksDemo();
        return Reply::envelope(byTitle.value(titleId).toArray());
    });
    server.route(QStringLiteral("POST"), cms("/auth/good/list"),
                 [s](const Request &) { return listReply(*s, "consultancy/skills", skillsDemo()); });
    server.route(QStringLiteral("POST"), cms("/auth/addsave/"), [s](const Request &request) {
        keepRequest(*s, kSubmissionsKey, request.jsonObject());
        const QString answer = s->value(QStringLiteral("consultancy/answer")).toString();
        const int delay = s->value(QStringLiteral("consultancy/answerDelayMs")).toInt();
        if (answer == QLatin1String("refused"))
            return Reply::failure(5000, QStringLiteral("机构信息有误")).after(delay);
        if (answer == QLatin1String("garbage"))
            return Reply::html("<html>502 Bad Gateway</html>").after(delay);
        setConsultancyState(*s, teacherOfRequest(*s, request), QStringLiteral("in_auth"));
        return Reply::envelope().after(delay);
    });

    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("/second/ubus/services/userinfo/registerForTeacherRole")),
                 [s](const Request &request) {
        const QJsonObject body = request.jsonObject();
        keepRequest(*s, kRegistrationsKey, body);
        const QString answer = s->value(QLatin1String(kAnswerKey)).toString();
        if (answer == QLatin1String("missing"))
            return Reply::json(QJsonObject{{QStringLiteral("msg"), QStringLiteral("处理中")}});
        if (answer == QLatin1String("refused"))
            return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("fail")},
                                           {QStringLiteral("Error_msg"), QStringLiteral("信息提交失败")}});
        const QString account = accountForToken(*s, body.value(QStringLiteral("token")).toString());
        if (account.isEmpty())
            return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                                           {QStringLiteral("Error_msg"), QStringLiteral("用户未登录")}});
        const QString idCard = body.value(QStringLiteral("id_card")).toString();
        if (idCard.size() != 15 && idCard.size() != 18)
            return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                                           {QStringLiteral("Error_msg"), QStringLiteral("身份证号格式不正确")}});
        auto text = [&](const char *key) { return body.value(QLatin1String(key)).toVariant().toString(); };
        setStatus(*s, account, -1,
                  {{QStringLiteral("cName"), text("cname")},
                   {QStringLiteral("grade"), text("grade")},
                   {QStringLiteral("subject"), text("subject")},
                   {QStringLiteral("area_id"), text("area_id")},
                   {QStringLiteral("city_id"), text("city_id")},
                   {QStringLiteral("province_id"), text("province_id")},
                   {QStringLiteral("techRangeId"), text("tech_range_id").toInt()},
                   {QStringLiteral("famous_tag"), text("famous_tag")},
                   {QStringLiteral("displayAddr"), text("lecture_addr")},
                   {QStringLiteral("is_finish_class"), text("is_finish_class")}});
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
    });

    // Life photos of the demo records, drawn.
    server.routePrefix(QStringLiteral("GET"), DevServer::path('$', QStringLiteral("/background/")),
                       [](const Request &) {
        return Reply::text(drawnLifePhoto(), "image/jpeg");
    });

    server.route(QStringLiteral("POST"), QStringLiteral("/admin/certification"), [s](const Request &request) {
        const QJsonObject body = request.jsonObject();
        const QString account = body.value(QStringLiteral("account")).toString(QString::fromLatin1(kDemoAccount));
        if (teacherRecord(*s, account).isEmpty())
            return Reply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("no such teacher")}}, 404);
        if (body.contains(QStringLiteral("status")))
            setStatus(*s, account, body.value(QStringLiteral("status")).toInt());
        if (body.contains(QStringLiteral("answer")))
            s->setValue(QLatin1String(kAnswerKey), body.value(QStringLiteral("answer")).toString());
        if (body.contains(QStringLiteral("consultancy")))
            setConsultancyState(*s, userIdOf(*s, account), body.value(QStringLiteral("consultancy")).toString());
        return Reply::json(QJsonObject{{QStringLiteral("account"), account}});
    });
}

}  // namespace devserver
