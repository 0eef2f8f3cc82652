// The in-app web pages and the phone no-disturb periods of the loopback marketplace.
//
// Pages on the web-page base ("@"), each with "kz" bridge links (share links carry their link,
// callback and picture in Base64): the teacher home page "do/jobteacher/teacherinfo/", the
// recommendation pages "do/weixin/recommend/{record,accurate_recomment,index}/", activity pages
// "do/activity/<name>" and any other path (a plain page with the same links). A share's callback
// lands on "@/share/callback" (recorded like every request).
//
// The teacher detail ("filterPrivacy") and the follow state ("getfollowTeacher"; state
// "web/following", "00" by default).
//
// No-disturb (state "nodisturb/periods": the period records; "nodisturb/nextId";
// "nodisturb/trusteeship" "0" | "1"): the list answers "[]" as text when there is none, a save
// without weekdays is refused with 5001, a saved period's weekday comes back as "week"; the
// state switches and deletions change the records.
#include "devserver/DevServer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace devserver {

namespace {

QString b64(const QString &text) { return QString::fromLatin1(text.toUtf8().toBase64()); }
QString pct(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QByteArray mineWebPage(const QString &title, const QStringList &links)
{
    QString html = QStringLiteral(
                       "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width\"><title>%1</title>"
                       "<style>body{font-family:sans-serif;margin:0;padding:16px;background:#f2f2f2;color:#333}"
                       "h1{font-size:20px;color:#50c291}a{display:block;margin:10px 0;padding:12px;"
                       "background:#fff;border-radius:5px;color:#333;text-decoration:none}</style></head>"
                       "<body><h1>%1</h1>")
                       .arg(title.toHtmlEscaped());
    for (const QString &link : links)
        html += link;
    html += QStringLiteral("</body></html>");
    return html.toUtf8();
}

QString link(const QString &id, const QString &href, const QString &text)
{
    return QStringLiteral("<a id=\"%1\" href=\"%2\">%3</a>").arg(id, href.toHtmlEscaped(), text.toHtmlEscaped());
}

// The pages written for the teacher's home page and the recommendation pages share with six
// values (title, text, link, id, callback, picture); those for the general in-app web page with
// four (title, link, id, callback).
enum class ShareValues { Four, Six };

QStringList bridgeLinks(DevServer &server, const QString &from, ShareValues values)
{
    const QString callback = server.wapUrl() + QStringLiteral("/share/callback?from=") + from;
    const QString shared = server.wapUrl() + QStringLiteral("/do/share/") + from;
    const QString picture = server.imageUrl() + QStringLiteral("/avatar/share.png");
    const QString share =
        values == ShareValues::Six
            ? QStringLiteral("kz:share:title=%1&text=%2&url=%3&id=7&callback=%4&img=%5")
                  .arg(pct(QStringLiteral("知屿好老师")), pct(QStringLiteral("名师一对一上门")), b64(shared),
                       b64(callback), b64(picture))
            : QStringLiteral("kz:share:title=%1&url=%2&id=7&callback=%3")
                  .arg(pct(QStringLiteral("知屿好老师")), b64(shared), b64(callback));
    return {
        link(QStringLiteral("share"), share, QStringLiteral("分享")),
        link(QStringLiteral("shareThree"),
             QStringLiteral("kz:share:title=%1&url=%2&id=7").arg(pct(QStringLiteral("知屿好老师")), b64(shared)),
             QStringLiteral("分享（三项）")),
        link(QStringLiteral("shareOne"),
             QStringLiteral("kz:shareOne:title=%1&x=1&url=%2").arg(pct(QStringLiteral("分享有奖")), b64(shared)),
             QStringLiteral("分享有奖")),
        link(QStringLiteral("login"), QStringLiteral("kz:login:"), QStringLiteral("登录")),
        link(QStringLiteral("checkPurse"), QStringLiteral("kz:checkPurse:"), QStringLiteral("查看钱包")),
        link(QStringLiteral("close"), QStringLiteral("kz:close"), QStringLiteral("关闭")),
        link(QStringLiteral("next"), server.wapUrl() + QStringLiteral("/do/page/next"), QStringLiteral("下一页")),
    };
}

QJsonArray periods(DevServer &server)
{
    return QJsonValue::fromVariant(server.value(QStringLiteral("nodisturb/periods"))).toArray();
}

void setPeriods(DevServer &server, const QJsonArray &records)
{
    server.setValue(QStringLiteral("nodisturb/periods"), records.toVariantList());
}

Reply mineWebOk(const QJsonObject &extra = {})
{
    QJsonObject o{{QStringLiteral("code"), 2001}, {QStringLiteral("msg"), QStringLiteral("成功")},
                  {QStringLiteral("status"), QStringLiteral("ok")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return Reply::json(o);
}

}  // namespace

void installMineWebHandlers(DevServer &server)
{
    DevServer *s = &server;

    // --- Pages -----------------------------------------------------------------------------
    server.routePrefix(QStringLiteral("GET"), DevServer::path('@', QStringLiteral("/")),
                       [s](const Request &request) {
                           const QString path = request.path.mid(QLatin1String(DevServer::kWapPrefix).size());
                           if (path.startsWith(QLatin1String("/share/callback")))
                               return Reply::text("ok");
                           QString title = QStringLiteral("知屿");
                           QString from = QStringLiteral("page");
                           ShareValues values = ShareValues::Four;
                           if (path.startsWith(QLatin1String("/do/jobteacher/teacherinfo"))) {
                               title = QStringLiteral("老师主页");
                               from = QStringLiteral("home");
                               values = ShareValues::Six;
                           } else if (path.startsWith(QLatin1String("/do/weixin/recommend/record"))) {
                               title = QStringLiteral("推荐记录");
                               from = QStringLiteral("record");
                               values = ShareValues::Six;
                           } else if (path.startsWith(QLatin1String("/do/weixin/recommend/accurate_recomment"))) {
                               title = QStringLiteral("精准推荐");
                               from = QStringLiteral("accurate");
                               values = ShareValues::Six;
                           } else if (path.startsWith(QLatin1String("/do/weixin/recommend/index"))) {
                               title = QStringLiteral("推荐有奖");
                               from = QStringLiteral("gift");
                               values = ShareValues::Six;
                           } else if (path.startsWith(QLatin1String("/do/activity/"))) {
                               title = QStringLiteral("暑期名师活动");
                               from = QStringLiteral("activity");
                           } else if (path.startsWith(QLatin1String("/do/teacher/detail"))) {
                               title = QStringLiteral("老师详情");
                               from = QStringLiteral("detail");
                           }
                           return Reply::html(mineWebPage(title, bridgeLinks(*s, from, values)));
                       });

    // --- Teacher detail and follow state -----------------------------------------------------
    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("/api/teacher/profile/detail/filterPrivacy")),
                 [](const Request &request) {
                     const QJsonValue id = request.data().toObject().value(QStringLiteral("userId"));
                     return Reply::envelope(QJsonArray{QJsonObject{
                         {QStringLiteral("user_id"), id},
                         {QStringLiteral("nickname"), QStringLiteral("王老师")},
                         {QStringLiteral("gender"), QStringLiteral("M")},
                         {QStringLiteral("grade"), QStringLiteral("7,8,9")},
                         {QStringLiteral("subject"), QStringLiteral("2,3")},
                         {QStringLiteral("new_level"), QStringLiteral("3")},
                         {QStringLiteral("newLevel"), QStringLiteral("高级教师")},
                         {QStringLiteral("avatar"), QStringLiteral("/avatar/t.png")},
                         {QStringLiteral("avatar_new"), QStringLiteral("$/avatar/t.png")}}});
                 });
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/user/getfollowTeacher/")),
                 [s](const Request &) {
                     const QVariant v = s->value(QStringLiteral("web/following"));
                     return Reply::envelope(QJsonObject{
                         {QStringLiteral("status"), v.isValid() ? v.toString() : QStringLiteral("00")}});
                 });

    // --- No-disturb --------------------------------------------------------------------------
    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("/ubus/services/userinfo/getNoDisturbHour/")),
                 [s](const Request &) {
                     const QJsonArray records = periods(*s);
                     if (records.isEmpty())
                         return mineWebOk({{QStringLiteral("data"), QStringLiteral("[]")}});
                     return mineWebOk({{QStringLiteral("data"), records}});
                 });
    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("/ubus/services/userinfo/getMdrStatus/")),
                 [s](const Request &) {
                     const QVariant v = s->value(QStringLiteral("nodisturb/trusteeship"));
                     return Reply::envelope(QJsonObject{
                         {QStringLiteral("status"), v.isValid() ? v.toString() : QStringLiteral("0")}});
                 });
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/user/app/trusteeshipPhone/")),
                 [s](const Request &request) {
                     s->setValue(QStringLiteral("nodisturb/trusteeship"),
                                 request.data().toObject().value(QStringLiteral("type")).toString());
                     return Reply::envelope(QJsonValue(QJsonValue::Undefined));
                 });
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/ubus/services/userinfo/status/")),
                 [s](const Request &request) {
                     const QJsonObject data = request.data().toObject();
                     const QStringList ids = data.value(QStringLiteral("ids")).toString().split(QLatin1Char(','));
                     QJsonArray records = periods(*s);
                     for (qsizetype i = 0; i < records.size(); ++i) {
                         QJsonObject r = records.at(i).toObject();
                         if (ids.contains(QString::number(r.value(QStringLiteral("id")).toInteger()))) {
                             r.insert(QStringLiteral("status"), data.value(QStringLiteral("status")));
                             records.replace(i, r);
                         }
                     }
                     setPeriods(*s, records);
                     return Reply::envelope(QJsonValue(QJsonValue::Undefined));
                 });
    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("/ubus/services/userinfo/delNoDisturbHour/")),
                 [s](const Request &request) {
                     const QStringList ids =
                         request.jsonObject().value(QStringLiteral("id")).toString().split(QLatin1Char(','));
                     QJsonArray kept;
                     for (const QJsonValue &v : periods(*s))
                         if (!ids.contains(QString::number(v.toObject().value(QStringLiteral("id")).toInteger())))
                             kept.append(v);
                     setPeriods(*s, kept);
                     return mineWebOk();
                 });
    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("/ubus/services/userinfo/setNoDisturbHour/")),
                 [s](const Request &request) {
                     const QJsonObject body = request.jsonObject();
                     const QJsonArray entries = body.value(QStringLiteral("data")).toArray();
                     if (entries.isEmpty())
                         return Reply::json(QJsonObject{{QStringLiteral("code"), 5001},
                                                        {QStringLiteral("msg"), QStringLiteral("请选择日期")},
                                                        {QStringLiteral("status"), QStringLiteral("error")}});
                     QJsonArray records = periods(*s);
                     QJsonArray saved;
                     qint64 next = s->value(QStringLiteral("nodisturb/nextId")).isValid()
                                       ? s->value(QStringLiteral("nodisturb/nextId")).toLongLong()
                                       : 100;
                     for (const QJsonValue &v : entries) {
                         const QJsonObject e = v.toObject();
                         const QJsonObject r{{QStringLiteral("id"), next++},
                                             {QStringLiteral("week"), e.value(QStringLiteral("week")).toInt()},
                                             {QStringLiteral("start_dt"), e.value(QStringLiteral("startdt"))},
                                             {QStringLiteral("finish_dt"), e.value(QStringLiteral("finishdt"))},
                                             {QStringLiteral("status"), e.value(QStringLiteral("status"))},
                                             {QStringLiteral("teacher_id"), body.value(QStringLiteral("teacherid"))},
                                             {QStringLiteral("remark"), QString()}};
                         records.append(r);
                         saved.append(r);
                     }
                     s->setValue(QStringLiteral("nodisturb/nextId"), next);
                     setPeriods(*s, records);
                     return mineWebOk({{QStringLiteral("echo"), QJsonObject{{QStringLiteral("data"), saved}}}});
                 });
}

}  // namespace devserver
