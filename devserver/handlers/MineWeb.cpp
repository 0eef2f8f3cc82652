// The in-app web pages of the loopback marketplace.
//
// Pages on the web-page base ("@"), as a teacher sees them, with the "kz" bridge behind their
// buttons (share links carry their link, callback and picture in Base64): the teacher's public
// page "do/jobteacher/teacherinfo/" (also "do/teacher/detail", where the QR code leads, and the
// shared "do/share/home"), the recommendation programme "do/weixin/recommend/index/" with its
// records ".../record/" and precise recommendations ".../accurate_recomment/", the summer
// activity "do/activity/summer" (its rules on the page itself), their second pages
// "do/page/next" (all evaluations, the programme's rules; only the teacher's page, shown
// without the client's bar, leads to one with its own way back "‹ 返回"), and the coupons' usage
// rules "userule.html". The bridge test page, a plain list of every bridge link, is "do/bridge/";
// any other path answers 404 with a page saying so. A share's callback lands on "@/share/callback"
// (recorded like every request).
//
// The teacher detail ("filterPrivacy") and the follow state ("getfollowTeacher"; state
// "web/following", "00" by default).
#include "devserver/DevServer.h"
#include "devserver/handlers/Profile.h"
#include "devserver/handlers/Students.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <cmath>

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

// The bridge's share of a page: the shared link is "do/share/<from>", its callback reports
// "from=<from>".
QString shareHref(DevServer &server, const QString &from, ShareValues values)
{
    const QString callback = server.wapUrl() + QStringLiteral("/share/callback?from=") + from;
    const QString shared = server.wapUrl() + QStringLiteral("/do/share/") + from;
    const QString picture = server.imageUrl() + QStringLiteral("/avatar/share.png");
    return values == ShareValues::Six
               ? QStringLiteral("kz:share:title=%1&text=%2&url=%3&id=7&callback=%4&img=%5")
                     .arg(pct(QStringLiteral("知屿好老师")), pct(QStringLiteral("名师一对一上门")), b64(shared),
                          b64(callback), b64(picture))
               : QStringLiteral("kz:share:title=%1&url=%2&id=7&callback=%3")
                     .arg(pct(QStringLiteral("知屿好老师")), b64(shared), b64(callback));
}

QStringList bridgeLinks(DevServer &server, const QString &from, ShareValues values)
{
    const QString shared = server.wapUrl() + QStringLiteral("/do/share/") + from;
    const QString share = shareHref(server, from, values);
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
        link(QStringLiteral("next"), server.wapUrl() + QStringLiteral("/do/page/next?show=rules"), QStringLiteral("下一页")),
    };
}

// --- The pages a teacher sees ---------------------------------------------------------------

QString esc(const QString &text) { return text.toHtmlEscaped(); }

QByteArray teacherPage(const QString &title, const QString &body)
{
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width\"><title>%1</title><style>"
               "body{font-family:sans-serif;margin:0;background:#f2f2f2;color:#333;font-size:14px}"
               ".hero{background:linear-gradient(#3fc9cb,#50c291);color:#fff;padding:18px 16px;position:relative}"
               ".hero h1{font-size:22px;margin:6px 0}.hero p{margin:4px 0;opacity:.95}"
               ".top{position:absolute;top:12px;color:#fff;text-decoration:none;font-size:14px}"
               ".back{left:12px}.more{right:12px}"
               ".face{width:72px;height:72px;border-radius:36px;border:3px solid #fff;display:block;margin:18px auto 6px}"
               ".center{text-align:center}"
               ".card{background:#fff;margin:10px 0;padding:12px 16px}.card h2{font-size:16px;margin:0 0 8px;color:#50c291}"
               ".stats{display:flex;background:#fff;text-align:center}.stats div{flex:1;padding:10px 0}"
               ".stats b{display:block;font-size:18px;color:#ff9000}"
               ".row{border-bottom:1px solid #eaeaea;padding:8px 0}.row:last-child{border:0}"
               ".tag{display:inline-block;border:1px solid #50c291;color:#50c291;border-radius:10px;padding:1px 8px;margin:2px}"
               ".btn{display:block;margin:14px 16px;padding:12px;border-radius:5px;background:#ff9000;color:#fff;"
               "text-align:center;text-decoration:none;font-size:16px}"
               ".plain{background:#fff;color:#50c291;border:1px solid #50c291}"
               ".step{display:flex;align-items:center;margin:8px 0}.step b{width:24px;height:24px;border-radius:12px;"
               "background:#50c291;color:#fff;text-align:center;line-height:24px;margin-right:10px}"
               "</style></head><body>%2</body></html>")
        .arg(esc(title), body)
        .toUtf8();
}

QString button(const QString &id, const QString &href, const QString &text, bool plain = false)
{
    return QStringLiteral("<a id=\"%1\" class=\"btn%2\" href=\"%3\">%4</a>")
        .arg(id, plain ? QStringLiteral(" plain") : QString(), esc(href), esc(text));
}

QString subjectNames(const QString &codes)
{
    static const QHash<QString, QString> names{
        {"YW", "语文"}, {"SX", "数学"}, {"YY", "英语"}, {"WL", "物理"}, {"HX", "化学"},
        {"SW", "生物"}, {"LS", "历史"}, {"DL", "地理"}, {"ZZ", "政治"}, {"KX", "科学"}};
    QStringList out;
    for (const QString &code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (names.contains(code.trimmed()))
            out.append(names.value(code.trimmed()));
    return out.join(QStringLiteral("、"));
}

QString stageNames(const QString &groups)
{
    QStringList out;
    for (const QString &g : groups.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString stage = g.startsWith(QLatin1Char('1'))   ? QStringLiteral("小学")
                              : g.startsWith(QLatin1Char('2')) ? QStringLiteral("初中")
                              : g.startsWith(QLatin1Char('3')) ? QStringLiteral("高中")
                                                               : QString();
        if (!stage.isEmpty() && !out.contains(stage))
            out.append(stage);
    }
    return out.join(QStringLiteral("、"));
}

// A score of the marketplace's ten-point scale as its pages show it: out of five, one decimal,
// a half tenth up ("9" → "4.5"), as the teacher's client shows it too.
QString outOfFive(const QJsonValue &score)
{
    const double points = qBound(0.0, score.toVariant().toString().toDouble(), 10.0);
    return QString::number(std::floor(points * 5 + 0.5) / 10, 'f', 1);
}

// The evaluations on a teacher's page: the teacher's own; none for an id that names no teacher.
QJsonArray pageEvaluations(DevServer &server, const QString &teacherId)
{
    return teacherProfile(server, teacherId).isEmpty() ? QJsonArray()
                                                       : evaluations(server, teacherId);
}

// The rows of the first `count` evaluations (all when negative).
QString evaluationRows(const QJsonArray &all, int count)
{
    QString rows;
    for (int i = 0; i < all.size() && (count < 0 || i < count); ++i) {
        const QJsonObject e = all.at(i).toObject();
        rows += QStringLiteral("<div class=\"row\"><b>%1</b> · %2分<br>%3</div>")
                    .arg(esc(e.value("nickname").toString()), outOfFive(e.value("avg_score")),
                         esc(e.value("msg_content").toString()));
    }
    return rows.isEmpty() ? QStringLiteral("<div class=\"row\">还没有评价</div>") : rows;
}

// The teacher's public page: what parents see of the teacher, with the teacher's share.
// `share` empty: a page someone else opened (no share button).
QByteArray teacherHome(DevServer &server, const QString &teacherId, const QString &share)
{
    const QJsonObject profile = teacherProfile(server, teacherId);
    const QJsonArray rated = pageEvaluations(server, teacherId);
    const QString name = profile.value("nickname").toString(QStringLiteral("知屿老师"));
    const QString level = profile.value("famous_tag").toString();
    const QString subjects = subjectNames(profile.value("subject").toString());
    const QString stages = stageNames(profile.value("grade").toString());
    QString tags;
    for (const QString &t : profile.value("tag").toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        tags += QStringLiteral("<span class=\"tag\">%1</span>").arg(esc(t));
    const QString body =
        QStringLiteral(
            "<div class=\"hero center\">"
            "<a id=\"close\" class=\"top back\" href=\"kz:close\">‹ 返回</a>"
            "<img class=\"face\" src=\"%1\"><h1>%2</h1><p>%3</p><p>%4</p></div>"
            "<div class=\"stats\"><div><b>%5</b>学生</div><div><b>%6</b>评价</div>"
            "<div><b>%7</b>评分</div></div>"
            "<div class=\"card\"><h2>个人简介</h2>%8</div>"
            "<div class=\"card\"><h2>教学特点</h2>%9</div>"
            "<div class=\"card\"><h2>学生评价</h2>%10"
            "<a id=\"next\" href=\"%11\" style=\"color:#50c291;text-decoration:none\">"
            "查看全部评价 ›</a></div>")
            .arg(esc(server.imageUrl() + QStringLiteral("/avatar/%1.png").arg(teacherId)),
                 esc(name), esc(level.isEmpty() ? QStringLiteral("知屿认证老师") : level),
                 esc(QStringList{stages, subjects}.join(QLatin1Char(' ')).trimmed()))
            .arg(profile.isEmpty() ? 0 : studentCount(server, teacherId))
            .arg(rated.size())
            // Out of five, as the me tab shows it (the record's score is out of ten).
            .arg(profile.value("avgScore").toVariant().toString().isEmpty()
                     ? QStringLiteral("—")
                     : outOfFive(profile.value("avgScore")),
                 esc(profile.value("adContent").toString(QStringLiteral("这位老师还没有写简介。"))),
                 tags.isEmpty() ? QStringLiteral("—") : tags, evaluationRows(rated, 3),
                 esc(server.wapUrl() +
                     QStringLiteral("/do/page/next?show=evaluations&teacher_id=") + teacherId)) +
        (share.isEmpty() ? QString()
                         : button(QStringLiteral("share"), share, QStringLiteral("分享我的主页")));
    return teacherPage(name + QStringLiteral("的主页"), body);
}

// The recommendation programme: what it gives, how it goes, and the teacher's own share.
QByteArray recommendationHome(DevServer &server, const QString &share)
{
    const QString body =
        QStringLiteral("<div class=\"hero\"><a id=\"next\" class=\"top more\" href=\"%1\">活动规则 ›</a>"
                       "<h1>推荐有奖</h1><p>推荐好老师加入知屿，TA 完成首次上课，你得 100 元现金奖励</p></div>"
                       "<div class=\"card\"><h2>怎么推荐</h2>"
                       "<div class=\"step\"><b>1</b>点“立即推荐”，把邀请发给身边的好老师</div>"
                       "<div class=\"step\"><b>2</b>TA 通过邀请注册并完成认证</div>"
                       "<div class=\"step\"><b>3</b>TA 完成首次上课，奖励自动进入你的钱包</div></div>")
            .arg(esc(server.wapUrl() + QStringLiteral("/do/page/next?show=rules"))) +
        button(QStringLiteral("share"), share, QStringLiteral("立即推荐")) +
        button(QStringLiteral("records"), server.wapUrl() + QStringLiteral("/do/weixin/recommend/record/"),
               QStringLiteral("我的推荐记录"), true);
    return teacherPage(QStringLiteral("推荐有奖"), body);
}

QByteArray recommendationRecords(const QString &share)
{
    struct Row { const char *name, *state, *reward; };
    static const Row rows[] = {{"李老师（初中英语）", "已完成首次上课", "+100元"},
                               {"陈老师（高中物理）", "已注册，待认证", "—"},
                               {"赵老师（小学语文）", "已邀请，未注册", "—"}};
    QString list;
    for (const Row &r : rows)
        list += QStringLiteral("<div class=\"row\">%1<span style=\"float:right;color:#ff9000\">%2</span>"
                               "<br><small>%3</small></div>")
                    .arg(QString::fromUtf8(r.name), QString::fromUtf8(r.reward), QString::fromUtf8(r.state));
    const QString body = QStringLiteral("<div class=\"hero\"><h1>推荐记录</h1><p>已推荐 3 位老师，累计奖励 100 元</p></div>"
                                        "<div class=\"card\">%1</div>")
                             .arg(list) +
                         button(QStringLiteral("share"), share, QStringLiteral("继续推荐"));
    return teacherPage(QStringLiteral("推荐记录"), body);
}

QByteArray preciseRecommendation(const QString &share)
{
    struct Row { const char *who, *need; };
    static const Row rows[] = {{"初二 · 数学", "朝阳区望京 · 每周两次 · 希望老师有耐心"},
                               {"高一 · 英语", "海淀区中关村 · 周末上课 · 提高阅读与写作"},
                               {"五年级 · 语文", "西城区金融街 · 每周一次 · 作文辅导"}};
    QString list;
    for (const Row &r : rows)
        list += QStringLiteral("<div class=\"row\"><b>%1</b><br><small>%2</small></div>")
                    .arg(QString::fromUtf8(r.who), QString::fromUtf8(r.need));
    const QString body = QStringLiteral("<div class=\"hero\"><h1>精准推荐</h1><p>这些学生正在找老师，推荐合适的老师给他们</p></div>"
                                        "<div class=\"card\"><h2>正在找老师的学生</h2>%1</div>")
                             .arg(list) +
                         button(QStringLiteral("share"), share, QStringLiteral("推荐老师"));
    return teacherPage(QStringLiteral("精准推荐"), body);
}

// The way back of a page that the client may show without its bar (the teacher's home page and
// the pages it leads to): back in the page's own history, or, on the first page, the bridge's
// close.
QString backLink()
{
    return QStringLiteral("<a id=\"back\" class=\"top back\" href=\"kz:close\""
                          " onclick=\"if(1<history.length){history.back();return false;}\">‹ 返回</a>");
}

// A second page: a title over one card of rows. Only a page the client shows without its bar
// carries its own way back; over the client's bar it would be a second "返回".
enum class WayBack { Bar, Own };
QByteArray secondPage(const QString &title, const QString &rows, WayBack back = WayBack::Bar)
{
    return teacherPage(title, QStringLiteral("<div class=\"hero center\">%1<h1>%2</h1></div>"
                                             "<div class=\"card\">%3</div>")
                                  .arg(back == WayBack::Own ? backLink() : QString(), esc(title), rows));
}

QString ruleRows(const QStringList &rules)
{
    QString rows;
    for (int i = 0; i < rules.size(); ++i)
        rows += QStringLiteral("<div class=\"row\">%1. %2</div>").arg(i + 1).arg(esc(rules.at(i)));
    return rows;
}

// The summer activity, with its rules on the same page: the screens that open it (the activity
// card, the banner) title every page they show with the activity's name, so rules on a page of
// their own would be shown under that name.
QByteArray summerActivity(const QString &share)
{
    const QString name = QStringLiteral("暑期名师一对一");
    const QString body =
        QStringLiteral(
            "<div class=\"hero\">"
            "<a id=\"rulesLink\" class=\"top more\" href=\"#rules\">活动规则 ›</a>"
            "<h1>%1</h1><p>七月至八月 · 名师上门 · 报名立减</p></div>"
            "<div class=\"card\"><h2>活动内容</h2>"
            "<div class=\"row\">暑期报名 20 课时以上，每课时奖励提高 5 元</div>"
            "<div class=\"row\">新学生首次上课满意，再得 50 元奖励</div>"
            "<div class=\"row\">活动时间：7 月 1 日至 8 月 31 日</div></div>"
            "<div class=\"card\" id=\"rules\"><h2>活动规则</h2>%2</div>")
            .arg(esc(name),
                 ruleRows(
                     {QStringLiteral("活动时间为 7 月 1 日至 8 月 31 日，以课时确认的日期为准。"),
                      QStringLiteral("同一张课时卡暑期确认满 20 课时，其后每课时的报酬提高 5 元。"),
                      QStringLiteral("新学生的首次课获家长评价满意的，另得 50 元奖励。"),
                      QStringLiteral("奖励在活动结束后 7 日内发放到钱包。"),
                      QStringLiteral("活动最终解释权归知屿所有。")})) +
        button(QStringLiteral("share"), share, QStringLiteral("分享活动"));
    return teacherPage(name, body);
}

// The second pages ("do/page/next"): all evaluations of a teacher ("show=evaluations"), else
// the rules of the recommendation programme.
QByteArray secondPage(DevServer &server, const QUrlQuery &query)
{
    const QString show = query.queryItemValue(QStringLiteral("show"));
    if (show == QLatin1String("evaluations"))
        return secondPage(
            QStringLiteral("全部评价"),
            evaluationRows(
                pageEvaluations(server, query.queryItemValue(QStringLiteral("teacher_id"))), -1),
            WayBack::Own);
    return secondPage(QStringLiteral("活动规则"),
                      ruleRows({QStringLiteral("被推荐的老师须通过知屿的身份认证。"),
                                QStringLiteral("奖励在被推荐的老师完成首次上课后 7 日内发放到钱包。"),
                                QStringLiteral("同一位老师只计一次推荐。"),
                                QStringLiteral("活动最终解释权归知屿所有。")}));
}

// The usage rules of coupons ("userule.html", "使用规则" of the wallet's "我的代金券").
QByteArray couponRules()
{
    return secondPage(QStringLiteral("代金券使用规则"),
                      ruleRows({QStringLiteral("代金券须在有效期内使用，过期作废。"),
                                QStringLiteral("每次结算只能使用一张代金券，不与其他优惠同享。"),
                                QStringLiteral("代金券不能兑换现金，也不找零。"),
                                QStringLiteral("试听卡的课时只用于第一次上课。")}));
}

// What a path the marketplace has no page for shows.
QByteArray missingPage()
{
    return secondPage(QStringLiteral("页面不存在"),
                      QStringLiteral("<div class=\"row\">你要找的页面不存在或已下线。</div>"));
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
                           const auto starts = [&path](const char *p) { return path.startsWith(QLatin1String(p)); };
                           const auto six = [s](const char *from) {
                               return shareHref(*s, QLatin1String(from), ShareValues::Six);
                           };
                           const QString teacher = request.query.queryItemValue(QStringLiteral("teacher_id"));
                           if (starts("/do/jobteacher/teacherinfo"))
                               return Reply::html(teacherHome(*s, teacher, six("home")));
                           if (starts("/do/teacher/detail") || starts("/do/share/home"))
                               return Reply::html(teacherHome(*s, teacher, {}));
                           if (starts("/do/weixin/recommend/record"))
                               return Reply::html(recommendationRecords(six("record")));
                           if (starts("/do/weixin/recommend/accurate_recomment"))
                               return Reply::html(preciseRecommendation(six("accurate")));
                           if (starts("/do/weixin/recommend/index"))
                               return Reply::html(recommendationHome(*s, six("gift")));
                           if (starts("/do/activity/summer"))
                               return Reply::html(summerActivity(
                                   shareHref(*s, QStringLiteral("activity"), ShareValues::Four)));
                           if (starts("/do/page/next") && request.query.hasQueryItem(QStringLiteral("show")))
                               return Reply::html(secondPage(*s, request.query));
                           if (path == QLatin1String("/userule.html"))
                               return Reply::html(couponRules());
                           // The bridge test page: every bridge link, plainly.
                           if (starts("/do/bridge"))
                               return Reply::html(mineWebPage(
                                   QStringLiteral("桥接测试"),
                                   bridgeLinks(*s, QStringLiteral("page"), ShareValues::Four)));
                           return Reply::html(missingPage(), 404);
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
}

}  // namespace devserver
