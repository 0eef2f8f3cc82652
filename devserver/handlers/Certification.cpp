// Identity certification on the loopback marketplace: the teacher-role registration of the
// main API, and the drawn life photos ("$/background/…") that the profile records name.
//
// Registration answers a flat object whose "status" says the outcome. By default a request
// with a valid token and a valid-looking identity number is taken: the teacher's account and
// profile records then carry status -1 (under review) and the form's answers, so the next token
// sign-in and the next teacher-detail reply show them. A test (or the demo, through the admin
// route) picks another answer with "certification/answer":
//   "ok" (default), "refused" ({"status": "fail"}), "missing" (no "status" at all).
// Every registration received is kept under "certification/registrations" (the bodies).
//
// Admin route (with the stand-in's admin token):
//   POST /admin/certification  {"account": "13800138000", "status": 0, "answer": "ok"}
// sets the teacher's certification status (0 not certified, 1 certified, -1 under review,
// other: failed) in both records and the registration's answer; each key is optional.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Profile.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>

namespace devserver {

namespace {

constexpr const char *kAnswerKey = "certification/answer";
constexpr const char *kRegistrationsKey = "certification/registrations";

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

QByteArray drawnLifePhoto(const QString &seed)
{
    QImage image(1242, 621, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, image.width(), image.height());
    g.setColorAt(0, QColor(QStringLiteral("#3fc9cb")));
    g.setColorAt(1, QColor(QStringLiteral("#50c291")));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(80);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("生活照 %1").arg(seed));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

}  // namespace

void installCertificationHandlers(DevServer &server)
{
    DevServer *s = &server;

    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("/second/ubus/services/userinfo/registerForTeacherRole")),
                 [s](const Request &request) {
        const QJsonObject body = request.jsonObject();
        s->withState([&](QVariantMap &state) {
            QVariantList all = state.value(QLatin1String(kRegistrationsKey)).toList();
            all.append(body.toVariantMap());
            state[QLatin1String(kRegistrationsKey)] = all;
        });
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
                       [](const Request &request) {
        const QString seed = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        return Reply::text(drawnLifePhoto(seed), "image/jpeg");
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
        return Reply::json(QJsonObject{{QStringLiteral("account"), account}});
    });
}

}  // namespace devserver
