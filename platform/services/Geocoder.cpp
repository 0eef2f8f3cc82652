/*
 * Asks the map service for the name of the place at a position and answers through the
 * reverseGeocoded signal. With no service address configured, it answers a not-ok placemark on the
 * next event-loop turn. Otherwise it sends a GET with the coordinates at six decimals and emits
 * once the reply finishes.
 */
#include "platform/services/Geocoder.h"

#include "platform/services/MapSearch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace platform {

Geocoder::Geocoder(QObject *parent) : QObject(parent), m_network(this)
{
}

void Geocoder::reverseGeocodeLocation(double latitude, double longitude)
{
    Placemark result;
    result.latitude = latitude;
    result.longitude = longitude;
    const QString base = MapSearch::serviceAddress();
    if (base.isEmpty()) {
        QPointer<Geocoder> self(this);
        // Deferred so the answer never arrives inside the call; the self check drops it if the
        // geocoder is gone by then.
        QTimer::singleShot(0, this, [self, result] {
            if (self)
                emit self->reverseGeocoded(result);
        });
        return;
    }
    QUrl url(base + QStringLiteral("/regeocode"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), QString::number(latitude, 'f', 6));
    query.addQueryItem(QStringLiteral("longitude"), QString::number(longitude, 'f', 6));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, result]() mutable {
        reply->deleteLater();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        result.name = answer.value(QStringLiteral("name")).toString();
        // ok needs error code 0 (a missing error reads as -1) and a non-empty name, so
        // {"error":0,"name":""} still gives ok false.
        result.ok = answer.value(QStringLiteral("error")).toInt(-1) == 0 && !result.name.isEmpty();
        emit reverseGeocoded(result);
    });
}

}  // namespace platform
