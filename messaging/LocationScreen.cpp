#include "messaging/LocationScreen.h"

#include "foundation/ui/Kit.h"
#include "messaging/Localized.h"
#include "platform/services/Geocoder.h"
#include "platform/services/LocationServices.h"
#include "platform/ui/Alert.h"
#include "platform/ui/MapView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "shell/LocalizedString.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace messaging {

namespace kit = foundation::ui::kit;

LocationScreen::LocationScreen(QWidget *parent) : platform::ViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

LocationScreen::LocationScreen(double latitude, double longitude, QWidget *parent)
    : LocationScreen(parent)
{
    m_sendMode = false;
    m_latitude = latitude;
    m_longitude = longitude;
}

void LocationScreen::viewDidLoad()
{
    setTitle(localized("location.messageType"));
    auto *back = kit::iconButton(QStringLiteral("icon_back@3x.png"), QStringLiteral("返回"),
                                 QSize(24, 21));
    back->setFixedSize(44, 44);
    connect(back, &QPushButton::clicked, this, [this] {
        if (auto *nav = navigationController())
            nav->popViewController(true);
    });
    navigationItem()->setLeftBarItem(back);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_map = new platform::MapView(this);
    m_map->setZoomEnabled(true);
    column->addWidget(m_map);

    if (m_sendMode) {
        m_geocoder = new platform::Geocoder(this);
        connect(m_geocoder, &platform::Geocoder::reverseGeocoded, this,
                [this](const platform::Geocoder::Placemark &place) {
                    // A failed or empty answer leaves the pin and the button as they were.
                    if (!place.ok)
                        return;
                    m_address = place.name;
                    removeToLocation(place.latitude, place.longitude);
                });
        connect(m_map, &platform::MapView::didUpdateUserLocation, this,
                &LocationScreen::userLocationUpdated);
        connect(m_map, &platform::MapView::didFailToLocateUser, this,
                &LocationScreen::locateFailed);
        // White on the coloured bar like every bar button; grey while there is no place to send.
        m_send = kit::button(localized("send"), kit::ButtonRole::Light);
        m_send->setFixedSize(60, 44);
        connect(m_send, &QPushButton::clicked, this, &LocationScreen::sendLocation);
        m_send->setEnabled(false);
        navigationItem()->setRightBarItem(m_send);
        m_map->setShowsUserLocation(true);
        startLocation();
    } else {
        removeToLocation(m_latitude, m_longitude);
    }
}

void LocationScreen::startLocation()
{
    // The position comes from the map's own updates; the permission is what the device says.
    if (m_send)
        m_send->setEnabled(false);
    m_progress.showHudInView(this, localized("location.ongoning"));
}

void LocationScreen::userLocationUpdated(double latitude, double longitude)
{
    // Every update asks again, so the pin follows the phone.
    m_geocoder->reverseGeocodeLocation(latitude, longitude);
}

void LocationScreen::locateFailed(int code, const QString &suggestion)
{
    m_progress.hideHud();
    if (code == 0)
        platform::AlertController::showMessage(QString(), suggestion, localized("ok"));
}

void LocationScreen::removeToLocation(double latitude, double longitude)
{
    m_progress.hideHud();
    m_latitude = latitude;
    m_longitude = longitude;
    m_map->setRegion(latitude, longitude, kSpan, kSpan, true);
    if (m_send)
        m_send->setEnabled(true);
    m_map->setPin(latitude, longitude);
}

void LocationScreen::sendLocation()
{
    emit locationChosen(m_latitude, m_longitude, m_address);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

KW_REGISTER_SCREEN("LocationViewController", "the chat's map in send mode, located and named",
                   [](platform::ScreenStage &stage) {
                       stage.push(new LocationScreen);
                       stage.settle(800);
                   })

KW_REGISTER_SCREEN("LocationViewController.show", "the chat's map showing a received place",
                   [](platform::ScreenStage &stage) {
                       stage.push(new LocationScreen(31.2397, 121.4998));
                       stage.settle(100);
                   })

}  // namespace messaging
