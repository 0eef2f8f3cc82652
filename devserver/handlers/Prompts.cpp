// The main screen's prompts: the version check, the full-screen banner list (with its pictures on
// the image server) and the recommendation prompt with its "立即推荐".
//
// State (each falls back to a fixture of the same path, then to the default):
//   "prompts/versions"        list of {"exist", "compel", "path", "description"}; none by default
//   "prompts/banners"         list of {"title", "url", "image_new", "remark"}; none by default
//   "prompts/recommendation"  the lists request's "data" ({"style", "content", "id"});
//                             {"style": "0"} by default (no prompt)
//   "prompts/recommendNowCode" the code of "立即推荐"'s reply (2001 by default)
// Banner pictures: GET "$/banner/<name>.png", drawn here.
#include "devserver/DevServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

namespace devserver {

namespace {

// The state's value, else the newest fixture's reply, else the default data.
Reply stateOrFixture(DevServer &server, const QString &key, const QString &path,
                     const QJsonValue &fallback)
{
    const QVariant value = server.value(key);
    if (value.isValid())
        return Reply::envelope(QJsonValue::fromVariant(value));
    if (auto fixture = server.fixtureReply(QStringLiteral("POST"), path))
        return *fixture;
    return Reply::envelope(fallback);
}

QByteArray bannerPicture(const QString &name)
{
    QImage image(600, 900, QImage::Format_RGB32);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, QColor(0x3f, 0xc9, 0xcb));
    gradient.setColorAt(1, QColor(0x50, 0xc2, 0x91));
    QPainter p(&image);
    p.fillRect(image.rect(), gradient);
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(54);
    font.setBold(true);
    p.setFont(font);
    p.drawText(image.rect().adjusted(0, 0, 0, -200), Qt::AlignCenter, QStringLiteral("名师一对一"));
    font.setPixelSize(32);
    font.setBold(false);
    p.setFont(font);
    p.drawText(image.rect().adjusted(0, 200, 0, 0), Qt::AlignCenter,
               QStringLiteral("知屿 · %1").arg(name));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

void installPromptsHandlers(DevServer &server)
{
    DevServer *s = &server;
    const QString versions = DevServer::path('~', QStringLiteral("/api/user/app/getNewversions/"));
    server.route(QStringLiteral("POST"), versions, [s, versions](const Request &) {
        return stateOrFixture(*s, QStringLiteral("prompts/versions"), versions, QJsonArray());
    });

    const QString banners = DevServer::path('~', QStringLiteral("/api/teacherindex/banners/"));
    server.route(QStringLiteral("POST"), banners, [s, banners](const Request &) {
        return stateOrFixture(*s, QStringLiteral("prompts/banners"), banners, QJsonArray());
    });

    server.routePrefix(QStringLiteral("GET"), DevServer::path('$', QStringLiteral("/banner/")),
                       [](const Request &request) {
                           const QString name =
                               request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
                           return Reply::text(bannerPicture(name), "image/png");
                       });

    const QString lists = DevServer::path('~', QStringLiteral("easemob/msg/lists"));
    server.route(QStringLiteral("POST"), lists, [s, lists](const Request &) {
        return stateOrFixture(*s, QStringLiteral("prompts/recommendation"), lists,
                              QJsonObject{{QStringLiteral("style"), QStringLiteral("0")}});
    });

    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("easemob/msg/update")),
                 [s](const Request &) {
                     const int code = s->value(QStringLiteral("prompts/recommendNowCode")).isValid()
                                          ? s->value(QStringLiteral("prompts/recommendNowCode")).toInt()
                                          : 2001;
                     return code == 2001 ? Reply::envelope(QJsonValue(QJsonValue::Undefined))
                                         : Reply::failure(code, QStringLiteral("推荐失败，请稍后再试"));
                 });
}

}  // namespace devserver
