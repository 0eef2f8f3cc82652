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

// A banner picture. The names the demo uses have their own words; any other name gets the
// marketplace's general banner (the name itself is never drawn: it is a file name).
QByteArray bannerPicture(const QString &name)
{
    struct Words { const char *name, *title, *subtitle; };
    static const Words known[] = {
        {"summer", "暑期名师一对一", "七月至八月上课 · 报名立减"},
        {"r", "推荐有奖", "推荐好老师 · 双方得奖励"},
    };
    QString title = QStringLiteral("名师一对一");
    QString subtitle = QStringLiteral("知屿好老师 · 上门辅导");
    for (const Words &w : known) {
        if (name == QLatin1String(w.name)) {
            title = QString::fromUtf8(w.title);
            subtitle = QString::fromUtf8(w.subtitle);
        }
    }
    QImage image(600, 900, QImage::Format_RGB32);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, QColor(0x3f, 0xc9, 0xcb));
    gradient.setColorAt(1, QColor(0x50, 0xc2, 0x91));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), gradient);
    // A sun and an open book, drawn.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xce, 0x44));
    p.drawEllipse(QPointF(470, 150), 70, 70);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(150, 640), QPointF(300, 670), QPointF(300, 790), QPointF(150, 760)}));
    p.drawPolygon(QPolygonF({QPointF(450, 640), QPointF(300, 670), QPointF(300, 790), QPointF(450, 760)}));
    p.setPen(QPen(QColor(0x50, 0xc2, 0x91), 3));
    for (int i = 0; i < 4; ++i) {
        p.drawLine(QPointF(170, 675 + i * 22), QPointF(285, 698 + i * 22));
        p.drawLine(QPointF(430, 675 + i * 22), QPointF(315, 698 + i * 22));
    }
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(54);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 260, image.width(), 100), Qt::AlignCenter, title);
    font.setPixelSize(30);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(0, 380, image.width(), 60), Qt::AlignCenter, subtitle);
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
