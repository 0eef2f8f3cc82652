// The map search service's stand-in (GET, not part of the marketplace's API): place-name
// suggestions and geocoding over a small table of demo places.
//
//   GET /map/suggestion?city=石家庄&keyword=万达
//     → {"error": 0, "keys": [...], "cities": [...], "districts": [...]}   (4: nothing found)
//   GET /map/geocode?city=石家庄&address=万达广场
//     → {"error": 0, "latitude": 38.04, "longitude": 114.51}               (4: not found)
//   GET /map/regeocode?latitude=39.98&longitude=116.31
//     → {"error": 0, "name": "中关村大厦"}       (the nearest place within 5 km; 4: none)
//
// A city is matched without its "市"; an empty city searches everywhere. An empty keyword or
// address answers 1 (ambiguous).
//
// State: "map/error" (a number) forces that error code on every answer; "map/delays" keyword or
// address → milliseconds by which its answer is held back (an older answer can arrive last).
#include "devserver/DevServer.h"

#include <QJsonArray>

namespace devserver {

namespace {

struct Place {
    const char *city;
    const char *district;
    const char *name;
    double latitude;
    double longitude;
};

constexpr Place kPlaces[] = {
    {"石家庄市", "长安区", "万达广场", 38.0486, 114.5495},
    {"石家庄市", "长安区", "万达公寓", 38.0479, 114.5512},
    {"石家庄市", "裕华区", "裕华万达广场", 38.0148, 114.5321},
    {"石家庄市", "长安区", "北国商城", 38.0449, 114.5213},
    {"石家庄市", "桥西区", "怀特商城", 38.0347, 114.4962},
    {"石家庄市", "桥西区", "石家庄火车站", 38.0093, 114.4802},
    {"石家庄市", "裕华区", "河北师范大学", 37.9962, 114.5213},
    {"石家庄市", "长安区", "勒泰中心", 38.0440, 114.5172},
    {"石家庄市", "新华区", "新华公园小区", 38.0619, 114.4580},
    {"北京市", "朝阳区", "望京花园", 39.9972, 116.4703},
    {"北京市", "朝阳区", "望京SOHO", 39.9962, 116.4810},
    {"北京市", "朝阳区", "国贸大厦", 39.9087, 116.4605},
    {"北京市", "海淀区", "中关村大厦", 39.9837, 116.3164},
    {"北京市", "海淀区", "北京大学", 39.9869, 116.3059},
    {"北京市", "西城区", "西单大悦城", 39.9107, 116.3728},
    {"上海市", "浦东新区", "陆家嘴中心", 31.2397, 121.4998},
    {"上海市", "徐汇区", "徐家汇公园", 31.1967, 121.4375},
    {"深圳市", "福田区", "福田中心区", 22.5431, 114.0579},
    {"深圳市", "南山区", "深圳湾公园", 22.5105, 113.9515},
};

QString bare(const QString &city)
{
    QString c = city.trimmed();
    if (c.endsWith(QStringLiteral("市")))
        c.chop(1);
    return c;
}

bool inCity(const Place &p, const QString &city)
{
    return city.isEmpty() || bare(QString::fromUtf8(p.city)) == bare(city);
}

Reply mapSearchAnswer(DevServer &server, const QString &asked, QJsonObject body)
{
    const QVariant forced = server.value(QStringLiteral("map/error"));
    if (forced.isValid() && forced.toInt() != 0)
        body = QJsonObject{{QStringLiteral("error"), forced.toInt()}};
    Reply reply = Reply::json(body);
    const int delay = server.value(QStringLiteral("map/delays")).toMap().value(asked).toInt();
    if (delay > 0)
        reply.after(delay);
    return reply;
}

}  // namespace

void installMapSearchHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.route(QStringLiteral("GET"), QStringLiteral("/map/suggestion"), [s](const Request &r) {
        const QString city = r.query.queryItemValue(QStringLiteral("city"), QUrl::FullyDecoded);
        const QString keyword =
            r.query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded).trimmed();
        if (keyword.isEmpty())
            return mapSearchAnswer(*s, keyword, QJsonObject{{QStringLiteral("error"), 1}});
        QJsonArray keys, cities, districts;
        for (const Place &p : kPlaces) {
            if (inCity(p, city) && QString::fromUtf8(p.name).contains(keyword, Qt::CaseInsensitive)) {
                keys.append(QString::fromUtf8(p.name));
                cities.append(QString::fromUtf8(p.city));
                districts.append(QString::fromUtf8(p.district));
            }
        }
        return mapSearchAnswer(*s, keyword,
                      QJsonObject{{QStringLiteral("error"), keys.isEmpty() ? 4 : 0},
                                  {QStringLiteral("keys"), keys},
                                  {QStringLiteral("cities"), cities},
                                  {QStringLiteral("districts"), districts}});
    });

    server.route(QStringLiteral("GET"), QStringLiteral("/map/geocode"), [s](const Request &r) {
        const QString city = r.query.queryItemValue(QStringLiteral("city"), QUrl::FullyDecoded);
        const QString address =
            r.query.queryItemValue(QStringLiteral("address"), QUrl::FullyDecoded).trimmed();
        if (address.isEmpty())
            return mapSearchAnswer(*s, address, QJsonObject{{QStringLiteral("error"), 1}});
        // A typed address names a place when it contains the place's name ("万达广场3号楼");
        // the longest name found wins ("裕华万达广场" over "万达广场").
        const Place *best = nullptr;
        for (const Place &p : kPlaces) {
            const QString name = QString::fromUtf8(p.name);
            if (inCity(p, city) && address.contains(name) &&
                (!best || name.size() > QString::fromUtf8(best->name).size()))
                best = &p;
        }
        if (best)
            return mapSearchAnswer(*s, address,
                          QJsonObject{{QStringLiteral("error"), 0},
                                      {QStringLiteral("latitude"), best->latitude},
                                      {QStringLiteral("longitude"), best->longitude}});
        return mapSearchAnswer(*s, address, QJsonObject{{QStringLiteral("error"), 4}});
    });

    server.route(QStringLiteral("GET"), QStringLiteral("/map/regeocode"), [s](const Request &r) {
        bool okLat = false, okLon = false;
        const double lat = r.query.queryItemValue(QStringLiteral("latitude")).toDouble(&okLat);
        const double lon = r.query.queryItemValue(QStringLiteral("longitude")).toDouble(&okLon);
        if (!okLat || !okLon)
            return mapSearchAnswer(*s, QString(), QJsonObject{{QStringLiteral("error"), 1}});
        // Degrees are close enough to kilometres at this scale: 0.05° is about 5 km.
        const Place *best = nullptr;
        double bestDistance = 0.05 * 0.05;
        for (const Place &p : kPlaces) {
            const double d = (p.latitude - lat) * (p.latitude - lat) +
                             (p.longitude - lon) * (p.longitude - lon);
            if (d <= bestDistance) {
                best = &p;
                bestDistance = d;
            }
        }
        if (!best)
            return mapSearchAnswer(*s, QString(), QJsonObject{{QStringLiteral("error"), 4}});
        return mapSearchAnswer(*s, QString(),
                      QJsonObject{{QStringLiteral("error"), 0},
                                  {QStringLiteral("name"), QString::fromUtf8(best->name)}});
    });
}

}  // namespace devserver
