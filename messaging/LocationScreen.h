#pragma once

// The map screen of the chat, in two modes. Send mode (made without a place): it finds the
// phone's position, names the place by reverse geocoding, and its "send" button hands the
// position and the name back through locationChosen() and leaves. Show mode (made with a
// place): the map centred on that place with a pin. Under the map a card names the place (its
// name as the message gave it, then its coordinates); the title is the bar title of every
// other screen.
//
//   auto *send = new LocationScreen;                              // send mode
//   connect(send, &LocationScreen::locationChosen, chat, &ChatScreen::sendLocation);
//   auto *show = new LocationScreen(39.98, 116.31, "中关村大厦"); // show mode

#include "messaging/ChatHud.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace platform {
class Geocoder;
class MapView;
}  // namespace platform

namespace messaging {

class LocationScreen : public platform::ViewController
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("LocationViewController"); }

    static constexpr double kSpan = 0.01;

    explicit LocationScreen(QWidget *parent = nullptr);
    LocationScreen(double latitude, double longitude, const QString &address,
                   QWidget *parent = nullptr);

    bool isSendMode() const { return m_sendMode; }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    QString addressString() const { return m_address; }

    platform::MapView *mapView() const { return m_map; }
    // Null in show mode.
    QPushButton *sendButton() const { return m_send; }
    // The card under the map: the place's name and its coordinates.
    QLabel *placeNameLabel() const { return m_placeName; }
    QLabel *coordinateLabel() const { return m_coordinates; }

    void startLocation();
    void removeToLocation(double latitude, double longitude);
    void sendLocation();

signals:
    void locationChosen(double latitude, double longitude, const QString &address);

protected:
    void viewDidLoad() override;

private:
    void userLocationUpdated(double latitude, double longitude);
    void locateFailed(int code, const QString &suggestion);
    void showPlace();

    bool m_sendMode = true;
    double m_latitude = 0;
    double m_longitude = 0;
    QString m_address;
    platform::MapView *m_map = nullptr;
    platform::Geocoder *m_geocoder = nullptr;
    QPushButton *m_send = nullptr;
    QLabel *m_placeName = nullptr;
    QLabel *m_coordinates = nullptr;
    chatHud::ProgressHud m_progress;
};

}  // namespace messaging
