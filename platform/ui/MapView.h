#pragma once

// The platform's map view as the location screen uses it: a region (a centre and a span in
// degrees), one pin, and the phone's own position when asked to show it. There are no map
// tiles here: the view draws a street grid that moves with the region, the pin and the
// coordinates, which is enough to see where a place is.
//
// The phone's position is device state: the settings "location/latitude" and
// "location/longitude" (default a place in Beijing). With location services switched off or
// the permission refused, showing the user's position reports a failure instead; code 0
// ("position unknown") when the settings hold no position.
//
//   auto *map = new platform::MapView(this);
//   connect(map, &MapView::didUpdateUserLocation, this, [](double lat, double lon) { … });
//   map->setShowsUserLocation(true);           // the first update comes on a later turn
//   map->setRegion(lat, lon, 0.01, 0.01, true);
//   map->setPin(lat, lon);

#include <QWidget>
#include <optional>

namespace platform {

class MapView final : public QWidget
{
    Q_OBJECT
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };

    explicit MapView(QWidget *parent = nullptr);

    // The phone's position now, or nothing when it is unknown.
    static std::optional<Coordinate> devicePosition();

    void setShowsUserLocation(bool shows);
    bool showsUserLocation() const { return m_showsUser; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    bool isZoomEnabled() const { return m_zoomEnabled; }

    void setRegion(double latitude, double longitude, double latitudeSpan, double longitudeSpan,
                   bool animated);
    Coordinate centre() const { return m_centre; }
    double latitudeSpan() const { return m_latSpan; }
    double longitudeSpan() const { return m_lonSpan; }

    // The one pin (placed again on each call), or none.
    void setPin(double latitude, double longitude);
    void removePin();
    std::optional<Coordinate> pin() const { return m_pin; }
    int pinCount() const { return m_pin ? 1 : 0; }

    // The phone moved (tests, the demo): an update when the user's position is shown.
    void moveUser(double latitude, double longitude);

signals:
    void didUpdateUserLocation(double latitude, double longitude);
    // `code` 0: no position yet; 1: refused. `suggestion` is what the person can do about it.
    void didFailToLocateUser(int code, const QString &suggestion);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void locate();

    bool m_showsUser = false;
    bool m_zoomEnabled = true;
    Coordinate m_centre{39.9087, 116.3975};
    double m_latSpan = 0.01;
    double m_lonSpan = 0.01;
    std::optional<Coordinate> m_pin;
    std::optional<Coordinate> m_user;
};

}  // namespace platform
