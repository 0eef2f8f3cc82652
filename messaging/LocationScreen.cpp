/*
 * Shows a place on a map, in one of two modes. The send mode, made by the default constructor,
 * locates the phone, names each position by reverse geocoding, then pins it and enables the send
 * button. Sending emits locationChosen and pops the screen. The show mode pins the coordinates and
 * address it was given. removeToLocation is the one step that pins, moves the map and enables
 * sending; showPlace then redraws the card under the map.
 */
#include "messaging/LocationScreen.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "messaging/Localized.h"
#include "platform/services/Geocoder.h"
#include "platform/services/LocationServices.h"
#include "platform/ui/Alert.h"
#include "platform/ui/MapView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "shell/BaseScreen.h"
#include "shell/LocalizedString.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace messaging {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

LocationScreen::LocationScreen(QWidget *parent) : platform::ViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

LocationScreen::LocationScreen(double latitude, double longitude, const QString &address,
                               QWidget *parent)
    : LocationScreen(parent)
{
    // A screen made with a place only shows it: no geocoder, no locating and no send button.
    m_sendMode = false;
    m_latitude = latitude;
    m_longitude = longitude;
    m_address = address;
}

void LocationScreen::viewDidLoad()
{
    setTitle(localized("location.messageType"));
    shell::BaseScreen::setNavTitle(this, localized("location.messageType"));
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
    column->setSpacing(0);
    m_map = new platform::MapView(this);
    m_map->setZoomEnabled(true);
    // The map takes all the height the place card under it leaves.
    column->addWidget(m_map, 1);

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("placeCard"));
    kit::fill(card, style::white());
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(15, 12, 15, 12);
    lines->setSpacing(4);
    m_placeName = kit::label(QString(), kit::TextRole::Title, card);
    m_placeName->setObjectName(QStringLiteral("placeName"));
    m_placeName->setWordWrap(true);
    m_coordinates = kit::label(QString(), kit::TextRole::Caption, card);
    m_coordinates->setObjectName(QStringLiteral("placeCoordinates"));
    lines->addWidget(m_placeName);
    lines->addWidget(m_coordinates);
    column->addWidget(card);

    // In send mode the send button stays disabled until a geocoded place arrives, and locating
    // starts as soon as the view loads.
    if (m_sendMode) {
        m_geocoder = new platform::Geocoder(this);
        connect(m_geocoder, &platform::Geocoder::reverseGeocoded, this,
                [this](const platform::Geocoder::Placemark &place) {
                    // A failed or empty answer leaves the pin and the button as they were.
                    if (!place.ok)
                        return;
                    m_address = place.name;
                    // The pin goes to the coordinates the geocoder answered with, not to the raw
                    // position it was asked about.
                    removeToLocation(place.latitude, place.longitude);
                    showPlace();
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
        // Show mode pins the given place at once; m_send stays null there.
        removeToLocation(m_latitude, m_longitude);
    }
    showPlace();
}

void LocationScreen::showPlace()
{
    // A place with no name (a message that gave none, or the phone not located yet) shows its
    // coordinates alone; in send mode nothing shows until there is a place.
    const bool located = !m_sendMode || m_send->isEnabled();
    m_placeName->setText(m_address);
    m_placeName->setVisible(!m_address.isEmpty());
    // Five decimals, e.g. 39.98370 and 116.31640; until a place is located, the text that locating
    // is under way shows instead.
    m_coordinates->setText(located ? QStringLiteral("纬度 %1，经度 %2")
                                         .arg(m_latitude, 0, 'f', 5)
                                         .arg(m_longitude, 0, 'f', 5)
                                   : localized("location.ongoning"));
}

void LocationScreen::startLocation()
{
    // The position comes from the map's own updates; the permission is what the device says.
    if (m_send)
        m_send->setEnabled(false);
    // The progress display stays up until a place is pinned or locating fails.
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
    // Only code 0 shows the suggestion in an alert; any other failure just hides the progress.
    if (code == 0)
        platform::AlertController::showMessage(QString(), suggestion, localized("ok"));
}

void LocationScreen::removeToLocation(double latitude, double longitude)
{
    m_progress.hideHud();
    m_latitude = latitude;
    m_longitude = longitude;
    // The map region is kSpan by kSpan around the place, so every pin moves the view along with
    // it.
    m_map->setRegion(latitude, longitude, kSpan, kSpan, true);
    if (m_send)
        m_send->setEnabled(true);
    m_map->setPin(latitude, longitude);
}

void LocationScreen::sendLocation()
{
    // Sends the last pinned place and the name the last successful geocoding gave it.
    emit locationChosen(m_latitude, m_longitude, m_address);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

KW_REGISTER_SCREEN("LocationViewController", "the chat's map in send mode, located and named",
                   [](platform::ScreenStage &stage) {
                       stage.push(new LocationScreen);
                       // The longer settle gives locating and geocoding time to name a place
                       // before the sample is shown.
                       stage.settle(800);
                   })

KW_REGISTER_SCREEN("LocationViewController.show", "the chat's map showing a received place",
                   [](platform::ScreenStage &stage) {
                       stage.push(new LocationScreen(39.9837, 116.3164,
                                                     QStringLiteral("中关村大厦")));
                       stage.settle(100);
                   })

}  // namespace messaging
