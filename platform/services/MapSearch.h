#pragma once

// The map search SDK's place-name suggestions and geocoding, answered by the marketplace
// stand-in (setting "map/server", default the server directory's host + "/map").
//
//   auto *search = new platform::MapSearch(this);
//   connect(search, &platform::MapSearch::suggestionsFound, this, [](const auto &r) { ... });
//   search->suggestions(QStringLiteral("石家庄"), QStringLiteral("万达"));
//   search->geocode(QStringLiteral("石家庄"), QStringLiteral("万达广场"));
//
// Every request answers exactly once, later, on the main thread, with an error code (0 is
// success) as the SDK numbers them. Nothing is searched until a MapManager has started: the
// call then answers PermissionUnfinished.

#include "platform/core/NetworkAccess.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkReply;

namespace platform {

class MapSearch final : public QObject
{
    Q_OBJECT
public:
    // The SDK's error codes.
    enum Error {
        NoError = 0,
        AmbiguousKeyword = 1,
        AmbiguousAddress = 2,
        NotFound = 4,
        PermissionUnfinished = 5,
        NetworkError = 6,
        NetworkTimeout = 7,
    };

    // One suggestion answer: three lists, one entry per suggestion (the place names, their
    // cities, their districts), as the service sent them.
    struct Suggestions
    {
        int error = NoError;
        QString city;
        QString keyword;  // the keyword this answers
        QStringList keys;
        QStringList cities;
        QStringList districts;
    };
    struct Geocode
    {
        int error = NoError;
        QString city;
        QString address;  // the address this answers
        double latitude = 0;
        double longitude = 0;
    };

    explicit MapSearch(QObject *parent = nullptr);

    // The distance in metres between two coordinates (decimal degrees) along the earth's
    // surface, as the map SDK measures it between two map points; answered at once, offline.
    static double metersBetween(double latitude1, double longitude1, double latitude2,
                                double longitude2);
    ~MapSearch() override;

    void suggestions(const QString &city, const QString &keyword);
    void geocode(const QString &city, const QString &address);

    // The service's address now (the setting, or its default).
    static QString serviceAddress();

signals:
    void suggestionsFound(const platform::MapSearch::Suggestions &result);
    void geocoded(const platform::MapSearch::Geocode &result);

private:
    QNetworkReply *ask(const QString &operation, const QList<QPair<QString, QString>> &query);

    NetworkAccess m_network;
};

}  // namespace platform
