#pragma once

// The platform's reverse geocoder: the name of the place at a position, answered by the
// marketplace stand-in ("<map service>/regeocode?latitude=…&longitude=…", the nearest known
// place within a few kilometres). Each question answers once, later, on the main thread.
//
//   auto *geocoder = new platform::Geocoder(this);
//   connect(geocoder, &platform::Geocoder::reverseGeocoded, this, [](const auto &r) { … });
//   geocoder->reverseGeocodeLocation(39.98, 116.31);

#include "platform/core/NetworkAccess.h"

#include <QObject>
#include <QString>

namespace platform {

class Geocoder final : public QObject
{
    Q_OBJECT
public:
    struct Placemark {
        bool ok = false;  // false: an error, or no place found
        double latitude = 0;
        double longitude = 0;
        QString name;
    };

    explicit Geocoder(QObject *parent = nullptr);
    void reverseGeocodeLocation(double latitude, double longitude);

signals:
    void reverseGeocoded(const platform::Geocoder::Placemark &placemark);

private:
    NetworkAccess m_network;
};

}  // namespace platform
