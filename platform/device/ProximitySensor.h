#pragma once

// The phone's proximity sensor (is the phone held to the ear?). Desktops have none, so it is
// unsupported unless the setting "device/proximitySensor" or a test says otherwise. As on the
// phone, monitoring cannot be switched on without a sensor, and while monitoring is on every
// change of the state is posted as "UIDeviceProximityStateDidChangeNotification" (no object).

#include <optional>

namespace platform {

class ProximitySensor final
{
public:
    static ProximitySensor &shared();

    bool isSupported() const;
    void setMonitoringEnabled(bool enabled);
    bool isMonitoringEnabled() const { return m_monitoring; }
    // Whether something is close; false while monitoring is off.
    bool proximityState() const { return m_monitoring && m_near; }

    void setSupportedForTesting(std::optional<bool> supported) { m_supported = supported; }
    // What the sensor would report: posts the notification when monitoring is on and the state
    // changes.
    void setNearForTesting(bool near);
    void reset();

private:
    ProximitySensor() = default;

    std::optional<bool> m_supported;
    bool m_monitoring = false;
    bool m_near = false;
};

}  // namespace platform
