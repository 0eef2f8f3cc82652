#pragma once

// The device's location facility as far as the client asks it: whether location services are
// switched on, and what the user decided about the client's use of them. There is no position
// source here; both answers are device state kept as settings, so the demo (config.ini, or the
// environment: KW_LOCATION_SERVICESENABLED, KW_LOCATION_AUTHORIZATION) and tests choose them.
//
//   if (!platform::LocationServices::locationServicesEnabled()) ...
//   platform::LocationServices::setAuthorizationStatus(
//       platform::LocationServices::Authorization::Denied);        // a test
//
// Defaults: switched on, permission not yet decided, as on a freshly installed client.

#include <QString>

namespace platform {

class LocationServices final
{
public:
    enum class Authorization {
        NotDetermined,        // "notDetermined"
        Restricted,           // "restricted"
        Denied,               // "denied"
        AuthorizedAlways,     // "authorizedAlways"
        AuthorizedWhenInUse,  // "authorizedWhenInUse"
    };

    // Setting "location/servicesEnabled" (default true).
    static bool locationServicesEnabled();
    // Setting "location/authorization"; an unknown text counts as Denied.
    static Authorization authorizationStatus();

    // In-memory for this process, as a switch in the device's settings would be.
    static void setLocationServicesEnabled(bool enabled);
    static void setAuthorizationStatus(Authorization status);

    static QString authorizationName(Authorization status);
};

}  // namespace platform
