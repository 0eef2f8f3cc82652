/*
 * Models a proximity sensor as flags on a singleton. Support comes from a test override or the
 * "device/proximitySensor" setting. Monitoring needs support, and a notification is posted
 * whenever the reported state changes.
 */
#include "platform/device/ProximitySensor.h"

#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"

namespace platform {

ProximitySensor &ProximitySensor::shared()
{
    static ProximitySensor instance;
    return instance;
}

bool ProximitySensor::isSupported() const
{
    // A test's choice wins over the setting. The setting defaults to unsupported.
    if (m_supported)
        return *m_supported;
    return Config::value(QStringLiteral("device/proximitySensor"), false).toBool();
}

void ProximitySensor::setMonitoringEnabled(bool enabled)
{
    const bool was = proximityState();
    // Asking for monitoring without support leaves it off.
    m_monitoring = enabled && isSupported();
    // m_near is cleared while off, so switching monitoring on always starts "far" and posts
    // nothing. Switching it off while near posts one change.
    if (!m_monitoring)
        m_near = false;
    if (was != proximityState())
        NotificationCenter::defaultCenter().post(
            QStringLiteral("UIDeviceProximityStateDidChangeNotification"));
}

void ProximitySensor::setNearForTesting(bool near)
{
    // Ignored while monitoring is off, and repeats of the same state post nothing.
    if (!m_monitoring || near == m_near)
        return;
    m_near = near;
    NotificationCenter::defaultCenter().post(
        QStringLiteral("UIDeviceProximityStateDidChangeNotification"));
}

void ProximitySensor::reset()
{
    m_supported.reset();
    m_monitoring = false;
    m_near = false;
}

}  // namespace platform
