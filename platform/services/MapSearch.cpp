/*
 * Sends place-name suggestion and geocoding requests as GETs to the map service and reports each
 * through one signal per request kind. A request is refused before sending when no manager has
 * started (PermissionUnfinished) or no address is configured (NetworkError), and that answer is
 * queued to the next event-loop turn. A reply whose body is not a non-empty JSON object counts as
 * a transport error. Otherwise the service's error code and fields are copied as sent.
 * metersBetween is a standalone haversine distance.
 */
#include "platform/services/MapSearch.h"

#include <cmath>

#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/services/MapManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace platform {

namespace {

constexpr int kTimeoutMs = 15000;

// A non-array value gives an empty list; a non-string element becomes an empty string, so the
// three suggestion lists keep their positions aligned.
QStringList texts(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out.append(v.toString());
    return out;
}

// The outcome of an exchange that did not bring an answer of the service.
int transportError(QNetworkReply *reply)
{
    // Timeouts and cancellations, as an expired transfer timeout produces, answer NetworkTimeout;
    // every other failure answers NetworkError.
    return reply->error() == QNetworkReply::TimeoutError ||
                   reply->error() == QNetworkReply::OperationCanceledError
               ? MapSearch::NetworkTimeout
               : MapSearch::NetworkError;
}

}  // namespace

MapSearch::MapSearch(QObject *parent) : QObject(parent), m_network(this)
{}

MapSearch::~MapSearch() = default;

QString MapSearch::serviceAddress()
{
    const QString set = Config::string(QStringLiteral("map/server"));
    if (!set.isEmpty())
        return set;
    const QString host = Config::string(QStringLiteral("server/directoryHost"));
    return host.isEmpty() ? QString() : host + QStringLiteral("/map");
}

QNetworkReply *MapSearch::ask(const QString &operation,
                              const QList<QPair<QString, QString>> &query)
{
    const QString base = serviceAddress();
    // A null reply tells callers that no request was sent.
    if (base.isEmpty())
        return nullptr;
    QUrl url(base + QLatin1Char('/') + operation);
    QUrlQuery q;
    q.setQueryItems(query);
    url.setQuery(q);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    return m_network->get(request);
}

void MapSearch::suggestions(const QString &city, const QString &keyword)
{
    Suggestions result;
    result.city = city;
    result.keyword = keyword;
    QNetworkReply *reply = nullptr;
    if (!MapManager::serviceStarted())
        result.error = PermissionUnfinished;
    else
        reply = ask(QStringLiteral("suggestion"), {{QStringLiteral("city"), city},
                                                   {QStringLiteral("keyword"), keyword}});
    // The reply is null either because no manager has started (error already PermissionUnfinished)
    // or because no address is set (error still NoError, turned into NetworkError below).
    if (!reply) {
        if (result.error == NoError)
            result.error = NetworkError;
        QPointer<MapSearch> self(this);
        // Deferred so the answer never arrives inside the call; the self check drops it if the
        // search object is gone by then.
        QTimer::singleShot(0, this, [self, result] {
            if (self)
                emit self->suggestionsFound(result);
        });
        return;
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply, result]() mutable {
        // deleteLater frees the reply only after this slot returns, so reading it below stays
        // valid.
        reply->deleteLater();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // An empty object covers an empty body, unparseable JSON, a non-object document and a
        // literal {} from the service.
        if (answer.isEmpty()) {
            result.error = transportError(reply);
        } else {
            // A missing error field reads as 0, so an object without one counts as success.
            result.error = answer.value(QStringLiteral("error")).toInt();
            result.keys = texts(answer.value(QStringLiteral("keys")));
            result.cities = texts(answer.value(QStringLiteral("cities")));
            result.districts = texts(answer.value(QStringLiteral("districts")));
        }
        qCDebug(lcApp) << "map suggestions for" << result.keyword << "error" << result.error
                       << result.keys.size();
        emit suggestionsFound(result);
    });
}

void MapSearch::geocode(const QString &city, const QString &address)
{
    Geocode result;
    result.city = city;
    result.address = address;
    QNetworkReply *reply = nullptr;
    if (!MapManager::serviceStarted())
        result.error = PermissionUnfinished;
    else
        reply = ask(QStringLiteral("geocode"), {{QStringLiteral("city"), city},
                                                {QStringLiteral("address"), address}});
    if (!reply) {
        if (result.error == NoError)
            result.error = NetworkError;
        QPointer<MapSearch> self(this);
        QTimer::singleShot(0, this, [self, result] {
            if (self)
                emit self->geocoded(result);
        });
        return;
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply, result]() mutable {
        reply->deleteLater();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (answer.isEmpty()) {
            result.error = transportError(reply);
        } else {
            result.error = answer.value(QStringLiteral("error")).toInt();
            // Missing coordinates read as 0.
            result.latitude = answer.value(QStringLiteral("latitude")).toDouble();
            result.longitude = answer.value(QStringLiteral("longitude")).toDouble();
        }
        qCDebug(lcApp) << "map geocode of" << result.address << "error" << result.error;
        emit geocoded(result);
    });
}

double MapSearch::metersBetween(double latitude1, double longitude1, double latitude2,
                                double longitude2)
{
    // Haversine on a sphere of the earth's mean radius.
    constexpr double kEarthRadius = 6371008.8;
    const double toRadians = M_PI / 180.0;
    const double dLat = (latitude2 - latitude1) * toRadians;
    const double dLon = (longitude2 - longitude1) * toRadians;
    // a is the haversine of the central angle; for example, one degree of latitude along a
    // meridian gives about 111,195 m.
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(latitude1 * toRadians) * std::cos(latitude2 * toRadians) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

}  // namespace platform
