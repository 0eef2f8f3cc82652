/*
 * Reads and writes the location switch and the permission as settings, mapping the Authorization
 * enum to and from its text names through one table. Reading compares names ignoring case and
 * falls back to Denied for unrecognised text; writing stores the table's spelling.
 */
#include "platform/services/LocationServices.h"

#include "platform/core/Config.h"

#include <array>
#include <utility>

namespace platform {

namespace {

const QString kEnabledKey = QStringLiteral("location/servicesEnabled");
const QString kAuthorizationKey = QStringLiteral("location/authorization");

// Both directions use this table; an enum value without an entry here gets an empty name from
// authorizationName.
constexpr std::array<std::pair<LocationServices::Authorization, const char *>, 5> kNames{{
    {LocationServices::Authorization::NotDetermined, "notDetermined"},
    {LocationServices::Authorization::Restricted, "restricted"},
    {LocationServices::Authorization::Denied, "denied"},
    {LocationServices::Authorization::AuthorizedAlways, "authorizedAlways"},
    {LocationServices::Authorization::AuthorizedWhenInUse, "authorizedWhenInUse"},
}};

}  // namespace

bool LocationServices::locationServicesEnabled()
{
    return Config::value(kEnabledKey, true).toBool();
}

LocationServices::Authorization LocationServices::authorizationStatus()
{
    // An absent setting reads as "notDetermined"; case is ignored, so "DENIED" matches Denied.
    const QString text = Config::string(kAuthorizationKey, QStringLiteral("notDetermined"));
    for (const auto &[status, name] : kNames) {
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return status;
    }
    // A misspelt setting must not grant what the user never granted.
    return Authorization::Denied;
}

void LocationServices::setLocationServicesEnabled(bool enabled)
{
    Config::set(kEnabledKey, enabled);
}

void LocationServices::setAuthorizationStatus(Authorization status)
{
    Config::set(kAuthorizationKey, authorizationName(status));
}

QString LocationServices::authorizationName(Authorization status)
{
    for (const auto &[s, name] : kNames) {
        if (s == status)
            return QString::fromLatin1(name);
    }
    // Reached only for a value missing from kNames.
    return {};
}

}  // namespace platform
