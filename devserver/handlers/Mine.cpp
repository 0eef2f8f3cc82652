// The me tab and what hangs from it: the certification state, the share texts, the article
// count, the feedback form, the teacher's QR code picture (a real QR code of the teacher's page),
// avatars, and the configurable me page's function list, pushes and new-item count. The teacher
// record and the account record that the me tab also asks for are the profile's and the
// wallet's (Profile.cpp, Wallet.cpp: one answer per path, set with their functions).
//
// State (every value falls back to a default that suits the demo teacher, or to what the
// stand-in holds):
//   "mine/authResult"   "authed" | "in_auth" | "not_auth" | "not_passed": the consultancy state
//                       of the token's teacher (Certification.h)
//   "mine/share"        the share texts
//   "mine/articleCount" the article count (else how many articles the stand-in holds for the
//                       teacher the request names)
//   "mine/feedbackCode" the code of the feedback reply (2001)
//   "mine/functions"    the function records of the configurable page; "mine/pushes" its pushes
//   "mine/newCount"     "my_count" of the new-item count
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Articles.h"
#include "devserver/handlers/Certification.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <qrencode.h>

namespace devserver {

namespace {

QByteArray minePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The QR code of `text`, 8 pixels a module with a quiet zone of four modules.
QImage qrCode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    constexpr int kModule = 8;
    constexpr int kQuiet = 4;
    const int side = (code->width + 2 * kQuiet) * kModule;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect((x + kQuiet) * kModule, (y + kQuiet) * kModule, kModule, kModule, Qt::black);
    p.end();
    QRcode_free(code);
    return image;
}

// A person's picture: a white head and shoulders on a soft colour that the name chooses, so
// that the demo's people look apart (no number or text on it).
QImage avatar(const QString &seed)
{
    static const QColor colours[] = {QColor(0x3f, 0xc9, 0xcb), QColor(0x50, 0xc2, 0x91),
                                     QColor(0xf3, 0x98, 0x00), QColor(0x6a, 0x8c, 0xd6),
                                     QColor(0xe6, 0x87, 0x6b), QColor(0x9b, 0x7b, 0xc8)};
    const QColor colour = colours[qHash(seed) % (sizeof colours / sizeof colours[0])];
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 230));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(50, 30, 60, 60));
    p.drawEllipse(QRect(22, 100, 116, 100));
    return image;
}

// The icon of a function of the configurable me page ("func<appid>"): a rounded square with
// the function's first character.
QImage functionIcon(const QString &appId)
{
    static const QHash<QString, QString> glyphs{{QStringLiteral("1001"), QStringLiteral("钱")},
                                                {QStringLiteral("1002"), QStringLiteral("生")},
                                                {QStringLiteral("1005"), QStringLiteral("享")},
                                                {QStringLiteral("2001"), QStringLiteral("活")}};
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0xc2, 0x91));
    p.drawRoundedRect(QRectF(4, 4, 112, 112), 26, 26);
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(60);
    font.setBold(true);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, glyphs.value(appId, QStringLiteral("知")));
    return image;
}

QJsonValue stateOr(DevServer &server, const QString &key, const QJsonValue &fallback)
{
    const QVariant v = server.value(key);
    return v.isValid() ? QJsonValue::fromVariant(v) : fallback;
}

// A record, or an empty list when the state is an empty list.
Reply records(const QJsonValue &value)
{
    if (value.isArray())
        return Reply::envelope(value);
    return Reply::envelope(QJsonArray{value});
}

QJsonArray defaultFunctions()
{
    const auto f = [](const char *appid, const char *event, const char *title, const char *subtitle,
                      const char *mode, const char *url, const char *pushId) {
        QJsonObject ui{{QStringLiteral("title"), QString::fromUtf8(title)},
                       {QStringLiteral("imagessrc"), QStringLiteral("/avatar/func%1.png").arg(QLatin1String(appid))}};
        if (subtitle)
            ui.insert(QStringLiteral("subtitle"), QString::fromUtf8(subtitle));
        return QJsonObject{
            {QStringLiteral("appid"), QString::fromLatin1(appid)},
            {QStringLiteral("appname"), QString::fromUtf8(title)},
            {QStringLiteral("umeng_eventid"), QString::fromLatin1(event)},
            {QStringLiteral("click"), QJsonObject{{QStringLiteral("link_mode"), QString::fromLatin1(mode)},
                                                  {QStringLiteral("url"), QString::fromLatin1(url)}}},
            {QStringLiteral("push"), pushId ? QJsonValue(QJsonObject{{QStringLiteral("push_id"),
                                                                      QString::fromLatin1(pushId)}})
                                            : QJsonValue(QString())},
            {QStringLiteral("ui"), ui}};
    };
    return QJsonArray{f("1001", "mywallet", "我的钱包", nullptr, "native", "", "p1"),
                      f("1002", "mystudent", "我的学生", nullptr, "native", "", nullptr),
                      f("1005", "myShare", "分享", "推荐好友拿奖励", "native", "", nullptr),
                      f("2001", "myActivity", "暑期活动", "名师一对一", "html", "@do/activity/summer", "p2")};
}

}  // namespace

void installMineHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.route(QStringLiteral("POST"), DevServer::path('*', QStringLiteral("/auth/status")),
                 [s](const Request &request) {
                     return Reply::envelope(QJsonArray{QJsonObject{
                         {QStringLiteral("authResult"), consultancyState(*s, teacherOfRequest(*s, request))}}});
                 });
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/share/info")),
                 [s](const Request &) {
                     return records(stateOr(
                         *s, QStringLiteral("mine/share"),
                         QJsonObject{{QStringLiteral("share_info"), QStringLiteral("知屿名师一对一上门，快来体验吧！")},
                                     {QStringLiteral("share_title"), QStringLiteral("知屿老师")},
                                     {QStringLiteral("share_url"), s->wapUrl() + QStringLiteral("/do/share/app")}}));
                 });
    server.route(QStringLiteral("POST"), DevServer::path('*', QStringLiteral("/article/count")),
                 [s](const Request &request) {
                     const QJsonValue teacher = request.data();
                     const QString id = teacher.isDouble() ? QString::number(teacher.toInteger())
                                                           : teacher.toString();
                     return Reply::envelope(QJsonArray{
                         stateOr(*s, QStringLiteral("mine/articleCount"), articleCount(*s, id))});
                 });
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/info/yijian")),
                 [s](const Request &) {
                     const int code = stateOr(*s, QStringLiteral("mine/feedbackCode"), 2001).toInt();
                     return code == 2001 ? Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001,
                                                           QStringLiteral("提交成功"))
                                         : Reply::failure(code, QStringLiteral("提交失败"));
                 });

    // Pictures on the image server.
    server.routePrefix(QStringLiteral("GET"), DevServer::path('$', QStringLiteral("/qrcode/teacher/")),
                       [s](const Request &request) {
                           const QString id = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
                           const QImage image = qrCode(s->wapUrl() + QStringLiteral("/do/teacher/detail/?teacher_id=") + id);
                           if (image.isNull())
                               return Reply::notFound();
                           return Reply::text(minePng(image), "image/png");
                       });
    server.routePrefix(QStringLiteral("GET"), DevServer::path('$', QStringLiteral("/avatar/")),
                       [](const Request &request) {
                           const QString name = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
                           if (name.startsWith(QLatin1String("func")))
                               return Reply::text(minePng(functionIcon(name.mid(4))), "image/png");
                           return Reply::text(minePng(avatar(name)), "image/png");
                       });

    // The configurable me page.
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/get/count")),
                 [s](const Request &) {
                     return Reply::envelope(QJsonArray{QJsonObject{
                         {QStringLiteral("my_count"), stateOr(*s, QStringLiteral("mine/newCount"), 2)}}});
                 });
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/app/func/")),
                 [s](const Request &) {
                     return Reply::envelope(QJsonArray{QJsonObject{
                         {QStringLiteral("data"), stateOr(*s, QStringLiteral("mine/functions"), defaultFunctions())}}});
                 });
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/app/push/")),
                 [s](const Request &) {
                     return Reply::envelope(stateOr(
                         *s, QStringLiteral("mine/pushes"),
                         QJsonArray{QJsonObject{{QStringLiteral("push_id"), QStringLiteral("p1")},
                                                {QStringLiteral("subtitle"), QStringLiteral("有新收入")}}}));
                 });
}

}  // namespace devserver
