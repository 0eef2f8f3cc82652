#pragma once

#include <QSize>
#include <QString>

namespace platform {

// What the client reads about the device it runs on.
class Device final
{
public:
    static QString vendorId();         // a UUID generated once and kept under the root
    static QString advertisingId();    // likewise, kept apart from the vendor id
    static QString macAddress();       // first non-loopback interface, "02:00:00:00:00:00" if none
    static QString systemName();       // the platform's product name
    static QString systemVersion();    // its version text
    static QString model();            // the kind of device
    static QSize screenSizePoints();   // 375 × 667 unless the setting "device/screen" says "WxH"
    static double screenScale();       // device pixels per point
};

}  // namespace platform
